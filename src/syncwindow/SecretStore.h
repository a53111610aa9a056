// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>

#include <functional>

namespace kinfile {

// The desktop's secret store, where a password may be kept instead of being asked for.
// Answers come back through the callbacks, on the caller's thread, once each.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // The password kept under `key`; a failure when none is kept or no secret store runs.
    virtual void read(const QString& key, std::function<void(Result<QString>)> done) = 0;
    // A failure, with the reason, when it could not be kept.
    virtual void write(const QString& key, const QString& password,
                       std::function<void(Result<void>)> done) = 0;
    virtual void remove(const QString& key) = 0;
};

// QtKeychain: the Secret Service (GNOME Keyring, KWallet) on Linux.
class KeychainSecretStore final : public SecretStore
{
public:
    void read(const QString& key, std::function<void(Result<QString>)> done) override;
    void write(const QString& key, const QString& password,
               std::function<void(Result<void>)> done) override;
    void remove(const QString& key) override;
};

} // namespace kinfile
