#include "ProgramIcon.h"

namespace kinfile {

QIcon programIcon()
{
    // Decoding the picture costs more than building a small window, so it is done once.
    static const QIcon icon(QStringLiteral(":/kinfile/kinfile.png"));
    return icon;
}

} // namespace kinfile
