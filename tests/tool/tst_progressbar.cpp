// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bar kinfile-tool draws on standard error: only on a terminal, only once a run has
// lasted, redrawn in place, and blanked before a message takes its line.

#include "tool/ProgressBar.h"

#include <QTest>

#include <cstdio>
#include <pty.h>
#include <unistd.h>

using namespace kinfile;

namespace {

// What the bar writes, through a stream in memory.
class Captured final
{
public:
    Captured() : m_stream(open_memstream(&m_data, &m_size)) {}
    ~Captured()
    {
        std::fclose(m_stream);
        std::free(m_data);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::FILE* stream() const { return m_stream; }
    QByteArray text()
    {
        std::fflush(m_stream);
        return QByteArray(m_data, qsizetype(m_size));
    }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_stream;
};

const QByteArray blank = "\r" + QByteArray(ProgressBar::Width + 8, ' ') + "\r";

} // namespace

class TestProgressBar final : public QObject
{
    Q_OBJECT

private slots:
    void draws_data();
    void draws();
    void waitsBeforeDrawing();
    void terminalOnly();
};

void TestProgressBar::draws_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QByteArray>("drawn");

    QTest::newRow("start") << true << qint64(0) << qint64(200)
                           << QByteArray("\r[" + QByteArray(40, '.') + "]   0%");
    QTest::newRow("a quarter") << true << qint64(50) << qint64(200)
                               << QByteArray("\r[" + QByteArray(10, '#') + QByteArray(30, '.') +
                                             "]  25%");
    QTest::newRow("done") << true << qint64(200) << qint64(200)
                          << QByteArray("\r[" + QByteArray(40, '#') + "] 100%");
    QTest::newRow("more than the total")
        << true << qint64(300) << qint64(200) << QByteArray("\r[" + QByteArray(40, '#') + "] 100%");
    QTest::newRow("no total known") << true << qint64(5) << qint64(0) << QByteArray();
    QTest::newRow("not a terminal") << false << qint64(50) << qint64(200) << QByteArray();
}

void TestProgressBar::draws()
{
    QFETCH(bool, terminal);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QByteArray, drawn);

    Captured out;
    ProgressBar bar(out.stream(), terminal, 0);
    bar.show(done, total);
    QCOMPARE(out.text(), drawn);
    // Blanked once, and only when something was drawn.
    bar.clear();
    bar.clear();
    QCOMPARE(out.text(), drawn.isEmpty() ? QByteArray() : drawn + blank);
}

void TestProgressBar::waitsBeforeDrawing()
{
    Captured out;
    ProgressBar bar(out.stream(), true, 60 * 60 * 1000);
    bar.show(1, 2);
    bar.clear();
    QCOMPARE(out.text(), QByteArray());
}

void TestProgressBar::terminalOnly()
{
    // The tool decides by its standard error: a terminal draws, a pipe does not.
    int master = -1;
    int slave = -1;
    QCOMPARE(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* terminal = fdopen(slave, "w");
    QVERIFY(terminal);
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    std::FILE* piped = fdopen(ends[1], "w");
    QVERIFY(piped);
    const bool onTerminal = ProgressBar::forStream(terminal).isTerminal();
    const bool onPipe = ProgressBar::forStream(piped).isTerminal();
    std::fclose(piped);
    std::fclose(terminal);
    ::close(ends[0]);
    ::close(master);
    QVERIFY(onTerminal);
    QVERIFY(!onPipe);
}

QTEST_GUILESS_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
