/*
 * Opens help at the file and command set beforehand.
 */
#include "CommonDialog.h"

#include "HelpViewer.h"

namespace kinfile {

void CommonDialog::ShowHelp()
{
    HelpViewer::open(HelpFile, HelpCommand);
}

} // namespace kinfile
