// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace kinfile {

struct AppState;
struct ContactFields;
struct Environment;

// What a window made by a module is given by the program around it.
struct WindowRequest
{
    const Environment& env;
    AppState& state;
    // The contact as the contact window's boxes show it (windowkit/ContactBoxes.h), or nothing
    // once that window has closed.
    std::function<std::optional<ContactFields>()> currentContact;
    // The book may have changed under the contact window's record set: it is to be read again.
    std::function<void()> bookChanged;
};

// The windows that need libraries the contact window does not (help, printing, the serial
// port, the network) live in modules of their own, which the program loads on first use, so
// that its start does not pay for those libraries.
class WindowModule
{
public:
    virtual ~WindowModule() = default;
    // Puts the services only this module has into the environment, where none is given yet.
    virtual void addServices(Environment& env) { (void)env; }
    // Makes the window of that name (its class name); nullptr when this module has none.
    virtual QWidget* createWindow(const QString& name, const WindowRequest& request) = 0;
    // Shows a help file in a viewer this module made. Only the help module has one.
    virtual void showHelp(QWidget* viewer, const QString& helpFile, int command)
    {
        (void)viewer;
        (void)helpFile;
        (void)command;
    }
};

enum class ModuleId
{
    Help,
    Reports,
    Dialer,
    Sync
};

// Raised whenever WindowModule, WindowRequest or the Environment they hand over changes, so
// that a module of another build is refused rather than called.
inline constexpr int WindowModuleVersion = 3;

// The one instance of a module's class, made on first use.
template <typename Module> WindowModule& moduleInstance()
{
    static Module module;
    return module;
}

// Hands out the modules, each loaded the first time it is asked for.
class WindowModules
{
public:
    virtual ~WindowModules() = default;
    // The module, or why it cannot be had, in words for the user.
    virtual Result<WindowModule*> module(ModuleId id) = 0;
};

} // namespace kinfile

// The C entry point a module's library exports and the program resolves by name: the module
// that `accessor` gives, to a program built against the same interface only.
#define KINFILE_WINDOW_MODULE_ENTRY(entry, accessor)                                               \
    extern "C" Q_DECL_EXPORT kinfile::WindowModule* entry(int version)                             \
    {                                                                                              \
        return version == kinfile::WindowModuleVersion ? &kinfile::accessor() : nullptr;           \
    }
