// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows that live in modules, when their module cannot be loaded: one clear message
// for each request, no window and no crash, and the next request tries again.

#include "contacts/frmKinfile.h"
#include "shell/ModuleLibraries.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/VisibleWindows.h"
#include "windowkit/WindowModule.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

// Checks what happens when a window's module cannot be loaded, first at ModuleLibraries itself and
// then through the menus of a running Shell. Both tests point the library loader at a temporary
// directory that holds either no module or a file that will not do as one. Each request is made
// twice on the same objects, to show that a failure leaves them fit for the next. init gives every
// row a new directory and an empty list of messages, and cleanup closes the windows before that
// directory goes.
class TestModules final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unloadableModule_data();
    void unloadableModule();
    void menuItemWithoutItsModule_data();
    void menuItemWithoutItsModule();

private:
    std::unique_ptr<TempProgramDir> m_dir;
    ScriptedMessages m_messages;
};

void TestModules::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
}

void TestModules::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Deletions asked for with deleteLater wait for the event loop, which is not running here, so
    // they are carried out by hand before the directory is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

void TestModules::unloadableModule_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("why");

    // The expected words are part of the system's own error text, which the message must pass on.
    QTest::newRow("missing") << int(ModuleId::Help) << QByteArray()
                             << QStringLiteral("No such file");
    QTest::newRow("not a library") << int(ModuleId::Sync) << QByteArray("not a shared object\n")
                                   << QStringLiteral("kinfile-sync.so");
    // A real module, read once and then written under two different file names by the rows below.
    QFile other(QStringLiteral(KINFILE_OTHER_BUILD_MODULE));
    QVERIFY(other.open(QIODevice::ReadOnly));
    const QByteArray otherBuild = other.readAll();
    QTest::newRow("another version")
        << int(ModuleId::Reports) << otherBuild << QStringLiteral("another version of Kinfile");
    // The same bytes as in the row above, but under the dialer's name. The library has no entry
    // called kinfile_dialer_module, so the missing entry is reported and not the version.
    QTest::newRow("no entry") << int(ModuleId::Dialer) << otherBuild
                              << QStringLiteral("kinfile_dialer_module");
}

void TestModules::unloadableModule()
{
    QFETCH(int, module);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const auto id = static_cast<ModuleId>(module);
    const QString file = ModuleLibraries::fileName(id);
    // Empty content writes nothing, so the loader finds no file at all.
    if (!content.isEmpty()) {
        // The file is closed at the end of this block, which puts its bytes on disk before the
        // loader looks for them.
        QFile f(m_dir->file(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }

    ModuleLibraries modules(m_dir->path());
    // The second round uses the same ModuleLibraries and must give the full message again, not a
    // success or a shorter text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<WindowModule*> loaded = modules.module(id);
        QVERIFY(!loaded);
        const QString text = loaded.errorText();
        QVERIFY2(text.startsWith(QStringLiteral("Kinfile could not load the part that")),
                 qPrintable(text));
        // Besides its fixed beginning and end, the message has to name the full path of the file
        // and the cause.
        QVERIFY2(text.contains(m_dir->file(file)), qPrintable(text));
        QVERIFY2(text.contains(why), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("Install Kinfile again to put it back.")),
                 qPrintable(text));
    }
}

void TestModules::menuItemWithoutItsModule_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("file");

    // Only the file name is compared, so the items that share a module, such as both dialer items,
    // expect the same one.
    QTest::newRow("Print Reports")
        << QByteArray("mnuFileRpt") << QStringLiteral("kinfile-reports.so");
    QTest::newRow("Dialer Setup") << QByteArray("mnuToolDialSetup")
                                  << QStringLiteral("kinfile-dialer.so");
    QTest::newRow("Dial") << QByteArray("mnuToolDial") << QStringLiteral("kinfile-dialer.so");
    QTest::newRow("Synchronize") << QByteArray("mnuToolsSync") << QStringLiteral("kinfile-sync.so");
    QTest::newRow("Help Contents")
        << QByteArray("mnuHelpContents") << QStringLiteral("kinfile-help.so");
    QTest::newRow("Search for Help")
        << QByteArray("mnuHelpSearch") << QStringLiteral("kinfile-help.so");
}

void TestModules::menuItemWithoutItsModule()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, file);
    // With a contact book in place Main can succeed, and the only messages to come are those about
    // modules.
    orThrow(createContactBook(m_dir->databasePath()));
    TestEnvironment env(m_dir->path(), m_messages);
    // The environment keeps a pointer to this object, so it is declared before the Shell and
    // destroyed after it.
    ModuleLibraries none(m_dir->path());
    env.modules = &none;
    Shell shell(env);
    QVERIFY(shell.Main());
    frmKinfile* contacts = shell.contactWindow();
    QVERIFY(contacts);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        menuItem(contacts, item.constData())->trigger();
        // The count starts at 1 and the messages add up, so the total equals the attempt only if
        // each trigger shows exactly one.
        QCOMPARE(m_messages.shown().size(), attempt);
        const auto& shown = m_messages.shown().last();
        QCOMPARE(shown.style, int(MessageStyle::Critical));
        QVERIFY2(shown.text.contains(file), qPrintable(shown.text));
        // The contact window must be the only one visible: a failed request leaves no empty window
        // behind.
        QCOMPARE(visibleWindows(), QList<QWidget*>{contacts});
    }
    QVERIFY(contacts->isVisible());
    contacts->close();
}

QTEST_MAIN(TestModules)
#include "tst_modules.moc"
