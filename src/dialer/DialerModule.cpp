// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialerModule.h"

#include "SerialPortFactory.h"
#include "frmDialSet.h"
#include "frmDialer.h"
#include "windowkit/Environment.h"
#include "windowkit/WindowModule.h"

namespace kinfile {

namespace {

class DialerModule final : public WindowModule
{
public:
    void addServices(Environment& env) override
    {
        if (!env.moduleServices.get<SerialPortFactory>())
            env.moduleServices.set<SerialPortFactory>(&m_serialPorts);
    }

    QWidget* createWindow(const QString& name, const WindowRequest& request) override
    {
        if (name == QLatin1String("frmDialSet"))
            return new frmDialSet(request.env, request.state);
        if (name == QLatin1String("frmDialer"))
            return new frmDialer(request.env, request.state);
        return nullptr;
    }

private:
    SerialPortFactory m_serialPorts;
};

} // namespace

WindowModule& dialerModule()
{
    return moduleInstance<DialerModule>();
}

} // namespace kinfile

KINFILE_WINDOW_MODULE_ENTRY(kinfile_dialer_module, dialerModule)
