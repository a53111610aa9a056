#include "ReportsModule.h"

#include "PrinterService.h"
#include "common/AppState.h"
#include "common/Environment.h"
#include "common/WindowModule.h"
#include "frmReport.h"

namespace kinfile {

namespace {

class ReportsModule final : public WindowModule
{
public:
    void addServices(Environment& env) override
    {
        if (!env.printers)
            env.printers = &m_printers;
    }

    QWidget* createWindow(const QString& name, const WindowRequest& request) override
    {
        if (name == QLatin1String("frmReport"))
            return new frmReport(request.env, request.state, request.currentSlots);
        return nullptr;
    }

private:
    PrinterService m_printers;
};

} // namespace

WindowModule& reportsModule()
{
    static ReportsModule module;
    return module;
}

} // namespace kinfile

extern "C" Q_DECL_EXPORT kinfile::WindowModule* kinfile_reports_module(int version)
{
    return version == kinfile::WindowModuleVersion ? &kinfile::reportsModule() : nullptr;
}
