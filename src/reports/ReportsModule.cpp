// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportsModule.h"

#include "PrinterService.h"
#include "frmReport.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"
#include "windowkit/WindowModule.h"

namespace kinfile {

namespace {

// Hands out the report dialog by name and puts a printer into the environment, keeping one that is
// already registered there. The dialog fetches that printer only when it prints.
class ReportsModule final : public WindowModule
{
public:
    void addServices(Environment& env) override
    {
        if (!env.moduleServices.get<PrinterService>())
            env.moduleServices.set<PrinterService>(&m_printers);
    }

    QWidget* createWindow(const QString& name, const WindowRequest& request) override
    {
        if (name == QLatin1String("frmReport"))
            return new frmReport(request.env, request.state, request.currentContact);
        return nullptr;
    }

private:
    PrinterService m_printers;
};

} // namespace

WindowModule& reportsModule()
{
    return moduleInstance<ReportsModule>();
}

} // namespace kinfile

// The exported name has to be the one that ModuleLibraries lists for kinfile-reports.so, or its
// lookup of the entry fails.
KINFILE_WINDOW_MODULE_ENTRY(kinfile_reports_module, reportsModule)
