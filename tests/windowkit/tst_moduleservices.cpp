// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The services that modules bring, held by type: each type finds its own, a replacement is
// found under the class its window asks for, and the lookup holds across a library loaded as
// the program loads a module.

#include "support/ServiceLibrary.h"
#include "windowkit/ModuleServices.h"

#include <QLibrary>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

class OtherService
{
public:
    virtual ~OtherService() = default;
};

class Replacement final : public ProbeService
{
public:
    int mark() const override { return 1; }
};

} // namespace

class TestModuleServices final : public QObject
{
    Q_OBJECT

private slots:
    void eachTypeFindsItsOwn();
    void replacementIsFoundUnderItsService();
    void lookupCrossesALibrary();
};

void TestModuleServices::eachTypeFindsItsOwn()
{
    ModuleServices services;
    QCOMPARE(services.get<ProbeService>(), nullptr);
    QCOMPARE(services.get<OtherService>(), nullptr);

    ProbeService probe;
    services.set<ProbeService>(&probe);
    QCOMPARE(services.get<ProbeService>(), &probe);
    QCOMPARE(services.get<OtherService>(), nullptr);

    OtherService other;
    services.set<OtherService>(&other);
    QCOMPARE(services.get<ProbeService>(), &probe);
    QCOMPARE(services.get<OtherService>(), &other);

    services.set<ProbeService>(nullptr);
    QCOMPARE(services.get<ProbeService>(), nullptr);
    QCOMPARE(services.get<OtherService>(), &other);
}

void TestModuleServices::replacementIsFoundUnderItsService()
{
    // A test's recording printer is set as the PrinterService the report window asks for;
    // under its own class nobody would look for it.
    ModuleServices services;
    Replacement replacement;
    services.set<ProbeService>(&replacement);
    ProbeService* found = services.get<ProbeService>();
    QCOMPARE(found, &replacement);
    QCOMPARE(found->mark(), 1);
    QCOMPARE(services.get<Replacement>(), nullptr);
}

void TestModuleServices::lookupCrossesALibrary()
{
    // Loaded as the shell loads kinfile-dialer.so: the library's type information for the
    // service is its own object, not this program's.
    QLibrary library(QStringLiteral(KINFILE_SERVICE_LIBRARY));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const auto put =
        reinterpret_cast<PutLibraryServiceFn>(library.resolve("kinfile_test_put_service"));
    const auto find = reinterpret_cast<FindServiceFn>(library.resolve("kinfile_test_find_service"));
    QVERIFY(put);
    QVERIFY(find);

    // What this program sets, the library finds (a test's replacement, read by a module's
    // window).
    ModuleServices services;
    ProbeService mine;
    services.set<ProbeService>(&mine);
    QCOMPARE(find(services), &mine);

    // What the library sets, this program finds (a module's own service in the program's
    // environment).
    services.set<ProbeService>(nullptr);
    QCOMPARE(find(services), nullptr);
    put(services);
    ProbeService* fromLibrary = services.get<ProbeService>();
    QVERIFY(fromLibrary);
    QCOMPARE(fromLibrary->mark(), 7);
    QCOMPARE(find(services), fromLibrary);
}

QTEST_MAIN(TestModuleServices)
#include "tst_moduleservices.moc"
