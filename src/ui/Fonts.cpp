#include "Fonts.h"

#include <QStringList>

namespace kinfile {

QFont msSansSerif(double pointSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(false);
    return f;
}

QFont arial(double pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(pointSize);
    // Set outright, so that a box on the bold window does not inherit bold.
    f.setBold(false);
    f.setItalic(false);
    return f;
}

QFont forPrint(QFont font)
{
    QStringList families = font.families();
    families.append(QStringLiteral("Symbola"));
    font.setFamilies(families);
    return font;
}

} // namespace kinfile
