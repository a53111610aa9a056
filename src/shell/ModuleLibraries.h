// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "windowkit/WindowModule.h"

#include <QCoreApplication>
#include <QString>

#include <array>

namespace kinfile {

// The modules as shared libraries in the program's folder, each loaded the first time it is
// asked for and kept until the program ends. A module that is missing, cannot be loaded or is
// of another build is not loaded; each later request tries again.
class ModuleLibraries final : public WindowModules
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::ModuleLibraries)
public:
    explicit ModuleLibraries(QString dir);

    Result<WindowModule*> module(ModuleId id) override;

    // The file of a module and the function it exports, which takes WindowModuleVersion and
    // gives back the module, or nullptr when it was built for another version.
    static QString fileName(ModuleId id);
    static const char* entryName(ModuleId id);

private:
    QString m_dir;
    std::array<WindowModule*, 4> m_loaded{};
};

} // namespace kinfile
