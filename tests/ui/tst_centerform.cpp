// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Centring a window on its screen: the rule in twips, and the placement of a real widget.

#include "support/Centring.h"
#include "ui/CenterForm.h"

#include <QTest>
#include <QWidget>

using namespace kinfile;
using namespace kinfile::test;

class TestCenterForm final : public QObject
{
    Q_OBJECT

private slots:
    void centerPosition_data();
    void centerPosition();
    void centersRealWidget_data();
    void centersRealWidget();
};

void TestCenterForm::centerPosition_data()
{
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<double>("screenHeight");
    QTest::addColumn<double>("windowWidth");
    QTest::addColumn<double>("windowHeight");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");

    QTest::newRow("smaller window") << 9600.0 << 7200.0 << 4000.0 << 3000.0 << 2800.0f << 2100.0f;
    QTest::newRow("same size") << 9600.0 << 7200.0 << 9600.0 << 7200.0 << 0.0f << 0.0f;
    QTest::newRow("larger window, not clamped")
        << 9600.0 << 7200.0 << 12000.0 << 9000.0 << -1200.0f << -900.0f;
    QTest::newRow("odd sizes keep the half")
        << 9601.0 << 7200.0 << 4000.0 << 2999.0 << 2800.5f << 2100.5f;
}

void TestCenterForm::centerPosition()
{
    QFETCH(double, screenWidth);
    QFETCH(double, screenHeight);
    QFETCH(double, windowWidth);
    QFETCH(double, windowHeight);
    QFETCH(float, left);
    QFETCH(float, top);

    const CenterPosition p =
        kinfile::centerPosition(screenWidth, screenHeight, windowWidth, windowHeight);
    QCOMPARE(p.left, left);
    QCOMPARE(p.top, top);
}

void TestCenterForm::centersRealWidget_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shownFirst");

    QTest::newRow("before show") << QSize(300, 200) << false;
    QTest::newRow("after show") << QSize(301, 199) << true;
}

void TestCenterForm::centersRealWidget()
{
    QFETCH(QSize, size);
    QFETCH(bool, shownFirst);

    QWidget w;
    w.setFixedSize(size);
    if (shownFirst) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    CenterForm(w);
    if (!shownFirst) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    // The frame counts: the offscreen platform gives windows a small one, so a centring that
    // leaves it out shows here as an offset of a pixel or two. Rounding alone stays within one.
    const QString fault = centringFault(w);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestCenterForm)
#include "tst_centerform.moc"
