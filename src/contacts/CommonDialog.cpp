// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommonDialog.h"

#include "windowkit/Environment.h"
#include "windowkit/HelpService.h"

namespace kinfile {

CommonDialog::CommonDialog(const Environment& env, QObject* parent) : QObject(parent), m_env(env) {}

void CommonDialog::ShowHelp()
{
    m_env.help->showHelp(HelpFile, HelpCommand);
}

} // namespace kinfile
