// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModelessWindows.h"
#include "contacts/frmKinfile.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"
#include "windowkit/HelpService.h"
#include "windowkit/WindowModule.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

namespace kinfile {

class frmKinfile;
class ModuleLibraries;

// Starts the program and owns the state that its windows share. It is the help service of
// the environment it hands on: help opens in a viewer among the other windows. The windows
// that live in modules come from the environment's modules, or else from those beside the
// program.
class Shell final : public QObject, private HelpService
{
    Q_OBJECT
public:
    explicit Shell(const Environment& env, QObject* parent = nullptr);
    ~Shell() override;

    // Fixes the database path, shows the splash screen while it makes sure the file exists,
    // and opens the contact window. False when the run cannot go on (no book could be made).
    bool Main();

    AppState& state() { return m_state; }
    frmKinfile* contactWindow() const { return m_contacts; }
    ModelessWindows& windows() { return m_windows; }

private:
    // Connects the contact window's requests to the windows that answer them.
    void wireWindows();
    void showHelp(const QString& helpFile, int command) override;
    // The module, loaded on first use; nullptr, once the user has been told why, when it
    // cannot be loaded.
    WindowModule* loadModule(ModuleId id);
    // Shows the module's window of that name, made when it is not open.
    QWidget* showModuleWindow(WindowModule& module, const QString& name);
    // A module window changed the book: the contact window reads it again.
    void bookChanged();
    // The contact window's slots for the current-record printout.
    std::optional<ContactFields> currentContact() const;

    Environment m_env;
    std::unique_ptr<ModuleLibraries> m_ownModules; // when the environment brings none
    AppState m_state;
    ModelessWindows m_windows;
    QPointer<frmKinfile> m_contacts;
};

} // namespace kinfile
