#pragma once

#include <QIcon>

namespace kinfile {

// The program's icon, as every window shows it in its title bar.
QIcon programIcon();

} // namespace kinfile
