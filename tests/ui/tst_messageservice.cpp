// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box behind the message service: a box with details shows the plain text
// as its text and keeps the details in its details part, shown only on request.

#include "support/Utf8.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kinfile;
using namespace kinfile::test;

class TestMessageService final : public QObject
{
    Q_OBJECT

private slots:
    void detailsGoToTheDetailsPart_data();
    void detailsGoToTheDetailsPart();
};

void TestMessageService::detailsGoToTheDetailsPart_data()
{
    QTest::addColumn<QString>("details");
    QTest::newRow("with details") << s("UNIQUE constraint failed: Person.LName, Person.FName");
    QTest::newRow("without details") << QString();
}

void TestMessageService::detailsGoToTheDetailsPart()
{
    QFETCH(QString, details);
    const QString text = s("The contact \"Ash, Ann\" was not saved.");
    struct Seen
    {
        bool box = false;
        QString text;
        QString details;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {true, box->text(), box->detailedText(), box->windowTitle(), box->icon()};
        box->button(QMessageBox::Ok)->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(5000);

    DialogMessageService service;
    QCOMPARE(service.showDetailed(text, details, MessageStyle::Critical), MessageAnswer::Ok);
    QVERIFY(seen.box);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.details, details);
    QCOMPARE(seen.title, s("Kinfile"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
}

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
