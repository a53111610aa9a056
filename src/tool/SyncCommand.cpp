// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncCommand.h"

#include "BookFailure.h"
#include "store/SyncState.h"
#include "sync/AddressBookChoice.h"
#include "sync/HttpClient.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslCertificate>

#include <atomic>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace kinfile {

namespace {

// requestSyncStop only ever sets this to true, and nothing here sets it back, so one request holds
// for the rest of the process. It is atomic because the request may come while the sync is
// running.
std::atomic<bool> stopSync{false};

// The context of this file's texts in the translations.
struct SyncTexts
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::SyncCommand)
};

void say(std::FILE* err, const QString& text)
{
    // The temporary byte array lives until fprintf returns, so its pointer is good for the whole
    // call. Flushing brings each line out at once even where the stream is buffered.
    std::fprintf(err, "%s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

// A line that says why the sync stops, after the program's name.
void fail(std::FILE* err, const QString& text)
{
    say(err, QStringLiteral("kinfile-tool: ") + text);
}

bool isLoopback(const QUrl& url)
{
    return url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(url.host()).isLoopback();
}

// A line of standard input, without echo when it is a terminal.
QString readPassword(bool prompt, std::FILE* err)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        if (prompt) {
            std::fputs(SyncTexts::tr("Password: ").toLocal8Bit().constData(), err);
            std::fflush(err);
        }
        // The settings are saved before echo is switched off, because line 's end must put back
        // exactly what the user had. Echo goes off at a terminal even without a prompt, as with
        // --password-stdin typed by hand.
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // With echo off the user's Enter does not show, so the line break is written here;
        // otherwise the next message would continue the prompt's line.
        if (prompt)
            std::fputs("\n", err);
    }
    // getline drops the line feed only, so input ending in "\r\n" would otherwise leave a carriage
    // return as the password's last character.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString password = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

} // namespace

void requestSyncStop()
{
    stopSync = true;
}

int runSyncCommand(const QStringList& options, const QString& bookPath, std::FILE* err)
{
    QString url, user, certificate, fingerprint;
    bool passwordStdin = false;
    bool switchBook = false;
    // The client's own default, in seconds, holds unless --timeout replaces it.
    int timeout = HttpOptions{}.stallTimeoutMs / 1000;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& o = options[i];
        // The lambda moves the loop's index on to the value, so the next round starts after it. A
        // missing value and an empty one are both refused.
        auto value = [&](QString& into) {
            if (i + 1 >= options.size())
                return false;
            into = options[++i];
            return !into.isEmpty();
        };
        QString text;
        // Only the branch of the matching option calls value(), so at most one argument is
        // consumed. `o` still refers to the option afterwards, although i may have moved on.
        if (o == u"--url"                 ? !value(url)
            : o == u"--user"              ? !value(user)
            : o == u"--trust-certificate" ? !value(certificate)
            : o == u"--trust-fingerprint" ? !value(fingerprint)
            : o == u"--timeout"           ? !value(text)
                                          : false) {
            fail(err, SyncTexts::tr("%1 needs a value").arg(o));
            return 2;
        }
        if (o == u"--timeout") {
            bool ok = false;
            timeout = text.toInt(&ok);
            // The upper bound also keeps the millisecond sums below within an int: 86400 * 5000 is
            // 432,000,000.
            if (!ok || timeout <= 0 || timeout > 86400) {
                fail(err, SyncTexts::tr("--timeout needs a number of seconds"));
                return 2;
            }
        } else if (o == u"--password-stdin") {
            passwordStdin = true;
        } else if (o == u"--switch-address-book") {
            switchBook = true;
        } else if (o != u"--url" && o != u"--user" && o != u"--trust-certificate" &&
                   o != u"--trust-fingerprint") {
            fail(err, SyncTexts::tr("unknown option for sync: %1").arg(o));
            return 2;
        }
    }
    const QUrl address(url, QUrl::StrictMode);
    if (url.isEmpty() || !address.isValid() || address.host().isEmpty() ||
        (address.scheme() != u"https" && address.scheme() != u"http")) {
        fail(err, SyncTexts::tr("sync needs --url with the https:// (or http://) address of the "
                                "address book or of its server"));
        return 2;
    }
    if (!address.userInfo().isEmpty()) {
        fail(err, SyncTexts::tr("leave the user name and password out of the address; "
                                "use --user and --password-stdin"));
        return 2;
    }
    if (!user.isEmpty() && address.scheme() == u"http" && !isLoopback(address)) {
        fail(err, SyncTexts::tr("the address begins with http://, which would send the password "
                                "unprotected; use https://"));
        return 2;
    }
    HttpOptions http;
    // Silence is bounded by --timeout, and a request's whole time by five times that, so that
    // a server sending a byte now and then cannot hold the sync either.
    http.stallTimeoutMs = timeout * 1000;
    http.requestTimeoutMs = timeout * 5000;
    if (!certificate.isEmpty()) {
        http.trustedCertificates = QSslCertificate::fromPath(certificate);
        if (http.trustedCertificates.isEmpty()) {
            fail(err, SyncTexts::tr("%1 holds no certificate").arg(certificate));
            return 2;
        }
    }
    http.trustedFingerprint = fingerprint.toLatin1();

    QString password;
    if (!user.isEmpty()) {
        // Piped input is not taken for a password unless --password-stdin says so. All option
        // checks come before this point, so a mistyped command fails before the user is asked for
        // anything.
        if (!passwordStdin && isatty(STDIN_FILENO) != 1) {
            fail(err, SyncTexts::tr("a password is needed: give it on standard input with "
                                    "--password-stdin"));
            return 2;
        }
        password = readPassword(!passwordStdin, err);
    }

    // A failure of the book is told with the book's name, the store's words and its details.
    const auto bookFailed = [&](const Failure& f) {
        fail(err, bookFailureText(bookPath, f));
        return 2;
    };
    Result<SyncStore> store = SyncStore::open(bookPath);
    if (!store)
        return bookFailed(store.failure());
    const Result<QStringList> synced = store->syncedCollections();
    if (!synced)
        return bookFailed(synced.failure());
    HttpClient client(http, user, password);
    // The client gets the flag's address, not its value, so a stop requested later reaches it, and
    // one requested during the password prompt is already set.
    client.setCancelFlag(&stopSync);
    const Result<AddressBookChoice> choice = chooseAddressBook(*synced, client, address);
    if (!choice) {
        say(err, choice.errorText());
        if (failedWith(choice.failure(), HttpFailure::Network) ||
            failedWith(choice.failure(), HttpFailure::Timeout) ||
            failedWith(choice.failure(), HttpFailure::Server))
            fail(err, SyncTexts::tr("the sync did not start"));
        return 2;
    }
    say(err, SyncTexts::tr("Address book: %1").arg(HttpClient::shown(choice->book)));
    if (!choice->previous.isEmpty()) {
        if (!switchBook) {
            // Both addresses go into one arg() call, which replaces the markers in a single pass.
            // With chained calls a "%20" in the first address would be taken for the marker %2.
            fail(err, SyncTexts::tr("this book is synchronized with the address book %1, not "
                                    "with %2; add --switch-address-book to synchronize it with "
                                    "%2 from now on")
                          .arg(choice->previous, HttpClient::shown(choice->book)));
            return 2;
        }
        // Without the option the function has returned above, so the book keeps its old tie; the
        // switch must succeed before the engine runs on the new address book.
        if (const Result<void> switched = switchAddressBook(*store, choice->book); !switched)
            return bookFailed(switched.failure());
    }
    SyncEngine engine(*store, client);
    const SyncReport report = engine.run(choice->book);
    // The summary comes before the completeness test, so a sync that broke off also tells what it
    // did.
    for (const QString& line : report.summary())
        say(err, line);
    if (!report.complete()) {
        // The four kinds named here get no promise that the next sync completes the work. The exit
        // status is 2 either way.
        if (!failedWith(report.failure, HttpFailure::Auth) &&
            !failedWith(report.failure, HttpFailure::Tls) &&
            !failedWith(report.failure, HttpFailure::Address) &&
            !failedWith(report.failure, HttpFailure::Redirects))
            fail(err, SyncTexts::tr("the sync did not finish; the next sync completes it"));
        return 2;
    }
    // A finished sync still returns 1 when something is left to look at: a single conflict is
    // enough, and 0 needs all four lists empty.
    return report.conflicts.isEmpty() && report.duplicates.isEmpty() && report.skipped.isEmpty() &&
                   report.refused.isEmpty()
               ? 0
               : 1;
}

} // namespace kinfile
