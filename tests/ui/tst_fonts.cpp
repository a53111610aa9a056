// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's faces while the font configuration is read on a thread of its own, as at
// start-up: the first faces of the run are asked for during the reading, on every processor
// or on one, and nothing of the reading is left once it has gone.

#include "ui/Fonts.h"

#include <QDir>
#include <QFontInfo>
#include <QTest>

#include <sched.h>

using namespace kinfile;

class TestFonts final : public QObject
{
    Q_OBJECT

private slots:
    void facesWhileTheConfigurationIsRead_data();
    void facesWhileTheConfigurationIsRead();
};

namespace {

int threadCount()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

} // namespace

void TestFonts::facesWhileTheConfigurationIsRead_data()
{
    QTest::addColumn<bool>("oneProcessor");
    // The first row is the first use of fonts in this process: the reading has work to do.
    QTest::newRow("every processor") << false;
    QTest::newRow("one processor") << true;
}

void TestFonts::facesWhileTheConfigurationIsRead()
{
    QFETCH(bool, oneProcessor);
    cpu_set_t all;
    QCOMPARE(sched_getaffinity(0, sizeof all, &all), 0);
    if (oneProcessor) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
    }
    const int threadsBefore = threadCount();
    {
        const FontConfigReading reading;
        if (oneProcessor)
            QCOMPARE(threadCount(), threadsBefore); // nothing to read beside
        QCOMPARE(QFontInfo(msSansSerif(9.75, true)).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontInfo(msSansSerif(9.75, true)).bold());
        QCOMPARE(QFontInfo(arial(9)).family(), QStringLiteral("Liberation Sans"));
    }
    QCOMPARE(threadCount(), threadsBefore);
    QCOMPARE(sched_setaffinity(0, sizeof all, &all), 0);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
