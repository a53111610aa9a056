// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/Result.h"

#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kinfile;

// Reading the value of a failure ends the program with the failure named, in every build.
class TestResult final : public QObject
{
    Q_OBJECT

private:
    // Runs `read` in a child process; its exit status and what it wrote to standard error.
    template <typename Read> static std::pair<int, QByteArray> inChild(Read read)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            qFatal("pipe failed");
        const pid_t pid = fork();
        if (pid == 0) {
            // The child ends as the program would, without the test's own log and crash report.
            qInstallMessageHandler(nullptr);
            std::signal(SIGABRT, SIG_DFL);
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[0]);
            read();
            _exit(0);
        }
        close(pipeFds[1]);
        QByteArray err;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            err.append(buffer, n);
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return {status, err};
    }

private slots:
    void readingAFailureEndsTheProgram_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("value()") << 0;
        QTest::newRow("operator*") << 1;
        QTest::newRow("operator->") << 2;
        QTest::newRow("const value()") << 3;
    }

    void readingAFailureEndsTheProgram()
    {
        QFETCH(int, how);
        const auto [status, err] = inChild([how] {
            Result<QString> r = Failure{3024, QStringLiteral("The book was not found.")};
            const Result<QString>& c = r;
            // Only the address is taken: the storage of a failure holds no QString to read.
            const void* volatile sink = nullptr;
            switch (how) {
            case 0:
                sink = &r.value();
                break;
            case 1:
                sink = &*r;
                break;
            case 2:
                sink = r.operator->();
                break;
            default:
                sink = &c.value();
                break;
            }
            (void)sink;
        });
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT, err.constData());
        QVERIFY2(err.contains("3024: The book was not found."), err.constData());
    }

    void aValueReadsAsStored()
    {
        Result<QString> r = QStringLiteral("kinfile.mdb");
        QVERIFY(r.ok());
        QCOMPARE(r.value(), QStringLiteral("kinfile.mdb"));
        QCOMPARE(r->size(), 11);
        Result<void> failed = failure(QStringLiteral("no"));
        QVERIFY(!failed.ok());
        QCOMPARE(failed.errorText(), QStringLiteral("no"));
    }
};

QTEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
