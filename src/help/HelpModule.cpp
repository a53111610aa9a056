// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpModule.h"

#include "HelpViewer.h"
#include "windowkit/WindowModule.h"

namespace kinfile {

namespace {

class HelpModule final : public WindowModule
{
public:
    QWidget* createWindow(const QString& name, const WindowRequest& request) override
    {
        (void)request;
        if (name == QLatin1String("HelpViewer"))
            return new HelpViewer;
        return nullptr;
    }

    void showHelp(QWidget* viewer, const QString& helpFile, int command) override
    {
        // Null or a widget of another class gives a null cast, and the request is ignored.
        if (auto* help = qobject_cast<HelpViewer*>(viewer))
            help->run(helpFile, command);
    }
};

} // namespace

WindowModule& helpModule()
{
    return moduleInstance<HelpModule>();
}

} // namespace kinfile

KINFILE_WINDOW_MODULE_ENTRY(kinfile_help_module, helpModule)
