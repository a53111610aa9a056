#pragma once

#include <QString>

namespace kinfile {

class MessageService;

// Everything that touches the outside world. The program builds the real one in main();
// tests build their own around a temporary program directory.
struct Environment
{
    QString programDir;               // the program's own directory, no trailing separator
    MessageService* messages = nullptr; // every message box
    int busyTimeoutMs = 2000;         // how long the store waits on a lock held elsewhere
};

} // namespace kinfile
