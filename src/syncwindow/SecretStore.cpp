// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SecretStore.h"

#include <qt6keychain/keychain.h>

namespace kinfile {

namespace {
// Reads, keeps and deletes passwords in the desktop's keychain through QtKeychain, with all
// entries under one service name and told apart by key. Each call sets up a job, starts it and
// returns; the outcome of a read or write reaches the caller's callback later, through the job's
// finished signal.
const QString service = QStringLiteral("Kinfile");
}

void KeychainSecretStore::read(const QString& key, std::function<void(Result<QString>)> done)
{
    // The job deletes itself once it has finished, QtKeychain's default, so nothing here does.
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* j) {
                         auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
                         if (r->error() == QKeychain::NoError)
                             done(r->textData());
                         else
                             done(failure(r->errorString()));
                     });
    job->start();
}

void KeychainSecretStore::write(const QString& key, const QString& password,
                                std::function<void(Result<void>)> done)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(password);
    // Connected before start() so that the result can't be missed; with the job as context, the
    // connection and the callback it holds go when the job does.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job* j) {
                         if (j->error() == QKeychain::NoError)
                             done(Result<void>());
                         else
                             done(failure(j->errorString()));
                     });
    job->start();
}

void KeychainSecretStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    job->start();
}

} // namespace kinfile
