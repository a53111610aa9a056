#pragma once

#include <QObject>
#include <QString>

namespace kinfile {

// The command values that a help item hands to ShowHelp, as the Windows help engine numbers them.
namespace HelpCommands {
inline constexpr int Contents = 3;       // the file's contents topic
inline constexpr int HelpOnHelp = 4;     // the viewer's own page on using help
inline constexpr int PartialKey = 0x105; // the keyword search, with the keyword box left empty
} // namespace HelpCommands

// The contact window's invisible common-dialog control, as far as help goes: set the file and
// the command, then ShowHelp opens the help viewer there. Nothing is read back.
class CommonDialog final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString HelpFile;
    int HelpCommand = 0;

    void ShowHelp();
};

} // namespace kinfile
