// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The password through QtKeychain to a real secret service: gnome-keyring-daemon, unlocked,
// on a session bus of the test's own (dbus-run-session), with its keyrings in a temporary
// folder. Skipped where either program is missing.
#include "syncwindow/SecretStore.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <unistd.h>
#include <vector>

using namespace kinfile;

namespace {

const char* const PrivateBus = "KINFILE_TEST_PRIVATE_BUS";

// Waits for the store's answer, which comes through the event loop.
template <typename T, typename Call> std::optional<T> answer(Call call)
{
    std::optional<T> got;
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    call([&](T value) {
        got.emplace(std::move(value));
        loop.quit();
    });
    if (!got)
        loop.exec();
    return got;
}

std::optional<Result<QString>> readBack(SecretStore& store, const QString& key)
{
    return answer<Result<QString>>(
        [&](auto done) { store.read(key, std::function<void(Result<QString>)>(done)); });
}

} // namespace

class TestSecretStore final : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QProcess m_keyring;

private slots:
    void initTestCase()
    {
        if (qgetenv(PrivateBus) != "1" || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("dbus-run-session is not available: no session bus of the test's own");
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            QSKIP("gnome-keyring-daemon is not installed");
        QVERIFY(m_home.isValid());
        // The daemon keeps its keyrings and socket below these folders, none of the user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(10000))
            QSKIP("gnome-keyring-daemon does not start here");
        // --unlock reads the login keyring's password from standard input.
        m_keyring.write("keyring password of the test");
        m_keyring.closeWriteChannel();
        // Ready once it holds its name on the bus. (Asked of the bus itself: a call to the
        // name would have the bus start a daemon of its own.)
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            QProcess probe;
            probe.start(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                         QStringLiteral("string:org.freedesktop.secrets")});
            ready = probe.waitForFinished(5000) && probe.readAllStandardOutput().contains("true");
            if (!ready)
                QTest::qWait(100);
        }
        if (!ready)
            QSKIP("gnome-keyring-daemon did not come up on the session bus");
    }

    void cleanupTestCase()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.terminate();
            if (!m_keyring.waitForFinished(5000))
                m_keyring.kill();
            m_keyring.waitForFinished(5000);
        }
    }

    void keptReadBackAndRemoved()
    {
        KeychainSecretStore store;
        const QString key = QStringLiteral("carddav ann https://dav.example.org/");
        const QString password = QStringLiteral("pässwörd with spaces and ☃");

        const auto kept = answer<Result<void>>([&](auto done) {
            store.write(key, password, std::function<void(Result<void>)>(done));
        });
        QVERIFY(kept);
        QVERIFY2(*kept, qPrintable(kept->errorText()));

        const auto read = readBack(store, key);
        QVERIFY(read);
        QVERIFY2(*read, qPrintable(read->errorText()));
        QCOMPARE(read->value(), password);
        // Another server's key holds nothing.
        const auto other = readBack(store, QStringLiteral("carddav ann https://other.example/"));
        QVERIFY(other && !*other);

        // On disk only inside the keyring, never as readable text.
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            if (f.open(QIODevice::ReadOnly))
                QVERIFY2(!f.readAll().contains(password.toUtf8()), qPrintable(f.fileName()));
        }

        store.remove(key);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto gone = readBack(store, key);
                return gone && !*gone;
            }(),
            10000);
    }
};

int main(int argc, char* argv[])
{
    // Runs again inside a session bus of its own, so that no secret of this machine's
    // desktop is read or written.
    if (qgetenv(PrivateBus).isEmpty()) {
        qputenv(PrivateBus, "1");
        std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        qputenv(PrivateBus, "missing");
    }
    QCoreApplication app(argc, argv);
    TestSecretStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secretstore.moc"
