// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real message box behind the message service: a box with details shows the plain text
// as its text and keeps the details in its details part, shown only on request.

#include "support/Utf8.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using namespace kinfile;
using namespace kinfile::test;

class TestMessageService final : public QObject
{
    Q_OBJECT

private slots:
    void detailsGoToTheDetailsPart_data();
    void detailsGoToTheDetailsPart();
    void aShortTextLeavesRoomForTheTitle();
    void boxesInARowStandOverTheirWindow();
    void buttonsSpeakTheLanguageWithoutQtsOwnTexts();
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
    // A zero timer waits for an event loop to run, and the next one is the box's own. By then the
    // box is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a message box `seen` keeps its defaults, and the check of seen.box reports it.
        if (!box)
            return;
        seen = {true, box->text(), box->detailedText(), box->windowTitle(), box->icon()};
        box->button(QMessageBox::Ok)->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If the box is still open after five seconds it is closed, so a failure does not hang the
    // run.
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

// "NO Matches!" alone made a box so narrow that its title bar showed "..." for "Kinfile".
void TestMessageService::aShortTextLeavesRoomForTheTitle()
{
    int width = 0;
    int needed = 0;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        // The title's text, and the window icon and three buttons of a title bar.
        needed = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) +
                 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    DialogMessageService service;
    service.show(s("NO Matches!"), MessageStyle::OkOnly);
    QVERIFY(needed > 0);
    QVERIFY2(width >= needed, qPrintable(s("%1 wide, %2 needed").arg(width).arg(needed)));
}

// A failed move gave a box over the contact window and then a second one in the middle of the
// screen, as no window was active once the first had closed.
void TestMessageService::boxesInARowStandOverTheirWindow()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QList<QWidget*> owners;
    const auto answer = [&] {
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            owners.append(box->parentWidget());
            box->button(QMessageBox::Ok)->click();
        });
    };
    DialogMessageService service;
    answer();
    service.show(s("Data error event hit err:The record has been deleted."), MessageStyle::OkOnly);
    QApplication::setActiveWindow(nullptr);
    answer();
    service.showDetailed(s("The contact was not saved."), QString(), MessageStyle::Critical);
    QCOMPARE(owners, (QList<QWidget*>{&window, &window}));
}

// Without Qt's own translations installed, a German box said "Wollen Sie ... löschen?" over
// the buttons Yes and No.
void TestMessageService::buttonsSpeakTheLanguageWithoutQtsOwnTexts()
{
    QTranslator german;
    QVERIFY(german.load(QCoreApplication::applicationDirPath() +
                        s("/../bin/translations/kinfile_de.qm")));
    QCoreApplication::installTranslator(&german);
    QStringList buttons;
    const auto answer = [&] {
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* button : box->buttons())
                buttons.append(button->text());
            box->buttons().constLast()->click();
        });
    };
    DialogMessageService service;
    answer();
    service.show(s("Wollen Sie diesen Datensatz WIRKLICH löschen?"),
                 MessageStyle::YesNo | MessageStyle::Critical);
    answer();
    service.show(s("KEINE Treffer!"), MessageStyle::OkOnly);
    QCoreApplication::removeTranslator(&german);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{s("&Ja"), s("&Nein"), s("OK")}));
}

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
