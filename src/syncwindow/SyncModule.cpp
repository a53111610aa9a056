// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncModule.h"

#include "SecretStore.h"
#include "frmSync.h"
#include "windowkit/WindowModule.h"

namespace kinfile {

namespace {

// Makes the sync window when asked for it by name, and returns null for other names. The module
// also owns the password store, which its windows share by pointer, so it has to outlive them.
class SyncModule final : public WindowModule
{
public:
    QWidget* createWindow(const QString& name, const WindowRequest& request) override
    {
        if (name != QLatin1String("frmSync"))
            return nullptr;
        auto* window = new frmSync(request.env, request.state, &m_secrets);
        // bookChanged may be empty, and is then left unconnected; with the window as context, the
        // connection ends when the window is destroyed.
        if (request.bookChanged)
            QObject::connect(window, &frmSync::synchronized, window, request.bookChanged);
        return window;
    }

private:
    KeychainSecretStore m_secrets;
};

} // namespace

WindowModule& syncModule()
{
    return moduleInstance<SyncModule>();
}

} // namespace kinfile

KINFILE_WINDOW_MODULE_ENTRY(kinfile_sync_module, syncModule)
