// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures sync with a real Radicale on 127.0.0.1: a first sync of generated contacts into
// an empty address book and from it back into an empty book, a first sync of an address book
// of 10,000 cards into an empty book, and a sync with nothing changed, which must send and fetch no
// card and stay within twice the time of a single PROPFIND of the address book's ETags (its floor,
// measured in the same run).

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/SyncState.h"
#include "sync/CardMapping.h"
#include "sync/HttpClient.h"
#include "sync/SyncEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace kinfile;
using namespace kinfile::bench;

namespace {

struct Radicale
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;

    void start()
    {
        QFile users(dir.filePath(QStringLiteral("users")));
        users.open(QIODevice::WriteOnly);
        users.write("alice:secret\n");
        users.close();
        QDir().mkpath(dir.filePath(QStringLiteral("storage/collection-root/alice")));
        {
            QTcpServer probe;
            probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
            port = probe.serverPort();
        }
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(dir.filePath(QStringLiteral("server.log")));
        process.start(
            QStringLiteral("radicale"),
            {QStringLiteral("--storage-filesystem-folder=") +
                 dir.filePath(QStringLiteral("storage")),
             QStringLiteral("--server-hosts=127.0.0.1:%1").arg(port),
             QStringLiteral("--auth-type=htpasswd"),
             QStringLiteral("--auth-htpasswd-filename=") + dir.filePath(QStringLiteral("users")),
             QStringLiteral("--auth-htpasswd-encryption=plain"),
             QStringLiteral("--logging-level=warning")});
        if (!process.waitForStarted(10000))
            fail("radicale did not start");
        for (int i = 0; i < 300; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
            if (socket.waitForConnected(200))
                return;
            QThread::msleep(100);
        }
        fail("radicale did not answer");
    }
    ~Radicale()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }
};

const char* const firstNames[] = {"Ann", "Bob", "Cy",   "Dee", "Eve", "Fay", "Gus",
                                  "Hal", "Ida", "Jon",  "Kim", "Lou", "Max", "Ned",
                                  "Oli", "Pia", "Quin", "Rae", "Sam", "Tia"};
const char* const cities[] = {"Toronto", "Ottawa", "Montréal", "Québec",   "Halifax",
                              "Calgary", "Regina", "Winnipeg", "Victoria", "İzmir"};

void fillBook(const QString& path, int count)
{
    SyncStore store(path);
    Random random(15);
    store.begin();
    for (int i = 0; i < count; ++i) {
        RowFields f;
        f[0] = QString::fromUtf8(firstNames[random.below(20)]);
        f[2] = QStringLiteral("Person%1").arg(i);
        f[3] = QStringLiteral("%1 Main Street").arg(random.below(9000) + 1);
        f[4] = QString::fromUtf8(cities[random.below(10)]);
        f[5] = QStringLiteral("ON");
        f[6] = QStringLiteral("K1A 0B%1").arg(random.below(10));
        f[7] = QStringLiteral("person%1@example.org").arg(i);
        f[8] = QString::number(200 + random.below(800));
        f[10] = QStringLiteral("555-%1").arg(1000 + random.below(9000));
        if (random.chance(30))
            f[11] = QStringLiteral("Met at the fair, line one\nline two");
        store.insertPerson(f);
    }
    store.commit();
}

struct Timed
{
    double ms;
    SyncReport report;
};

// Radicale reads a large address book it has not seen before for minutes before it answers,
// and on a busy machine a listing of 10,000 ETags outlasts the default stall timeout: the
// syncs and the floor's single request wait alike.
HttpOptions patient()
{
    HttpOptions options;
    options.stallTimeoutMs = 30 * 60 * 1000;
    options.requestTimeoutMs = 60 * 60 * 1000;
    return options;
}

Timed timedSync(const QString& book, const QUrl& url)
{
    SyncStore store(book);
    HttpClient http(patient(), QStringLiteral("alice"), QStringLiteral("secret"));
    SyncEngine engine(store, http);
    const auto start = Clock::now();
    SyncReport report = engine.run(url);
    const double ms = msSince(start);
    if (!report.complete())
        fail("sync failed: " + report.failure.text.toStdString());
    return {ms, report};
}

void print(const char* what, const Timed& t)
{
    std::printf("%s %9.0f ms %7lld requests %10.1f KB sent %10.1f KB received  (%d cards sent, "
                "%d fetched)\n",
                what, t.ms, static_cast<long long>(t.report.requests),
                double(t.report.bytesSent) / 1024.0, double(t.report.bytesReceived) / 1024.0,
                t.report.cardsSent, t.report.cardsFetched);
}

void makeAddressBook(const QUrl& url)
{
    HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
    const Result<HttpResponse> made = http.send(
        "MKCOL", url, {{"Content-Type", "application/xml"}},
        "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
        "xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set><prop>"
        "<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>");
    if (!made || made->status != 201)
        fail("the address book could not be made");
}

// Cards put straight into Radicale's storage, as another client would have left them: a
// server holding many cards without waiting for as many uploads.
void preload(const Radicale& radicale, const QString& name, const QString& fromBook)
{
    const QString folder =
        radicale.dir.filePath(QStringLiteral("storage/collection-root/alice/") + name);
    QDir().mkpath(folder);
    QFile props(folder + QStringLiteral("/.Radicale.props"));
    props.open(QIODevice::WriteOnly);
    props.write("{\"tag\": \"VADDRESSBOOK\"}");
    props.close();
    SyncStore store(fromBook);
    int n = 0;
    for (const PersonRow& row : store.persons()) {
        const QString uid = QStringLiteral("preloaded-%1").arg(++n);
        QFile card(folder + QLatin1Char('/') + uid + QStringLiteral(".vcf"));
        card.open(QIODevice::WriteOnly);
        card.write(CardMapping::newCard(row.fields, uid));
    }
}

// The contacts of a book as a sorted list, to compare two books whatever their row order.
QList<RowFields> contents(const QString& book)
{
    SyncStore store(book);
    QList<RowFields> rows;
    for (const PersonRow& row : store.persons())
        rows.append(row.fields);
    std::sort(rows.begin(), rows.end());
    return rows;
}

int run(int uploads, int count)
{
    Radicale radicale;
    radicale.start();
    QTemporaryDir dir;
    const auto bookAt = [&](const char* name) {
        return createBook(dir.filePath(QString::fromLatin1(name)));
    };
    const QString a = bookAt("a"), back = bookAt("back");

    // Radicale reads every card of the address book for each card it creates (no other card
    // may have the new one's UID), so a first upload grows with the square of its size and
    // is measured on fewer contacts than the rest unless asked for more.
    const QUrl up = radicale.url(QStringLiteral("/alice/up/"));
    makeAddressBook(up);
    fillBook(a, uploads);
    std::printf("Sync with Radicale on 127.0.0.1\n");
    const Timed sent = timedSync(a, up);
    std::printf("first sync, %5d contacts to an empty address book ", uploads);
    print("", sent);
    if (sent.report.addedThere != uploads)
        fail("not every contact reached the server");

    const Timed returned = timedSync(back, up);
    std::printf("and back from it into an empty book             ");
    print("", returned);
    if (returned.report.addedHere != uploads || contents(back) != contents(a))
        fail("the book that came back differs from the one sent");

    // A large address book that another client filled, when the upload was smaller.
    QUrl down = up;
    QString b = back;
    if (count != uploads) {
        const QString source = bookAt("source");
        b = bookAt("b");
        fillBook(source, count);
        preload(radicale, QStringLiteral("down"), source);
        down = radicale.url(QStringLiteral("/alice/down/"));
        const Timed fetched = timedSync(b, down);
        std::printf("first sync, %5d cards into an empty book         ", count);
        print("", fetched);
        if (fetched.report.addedHere != count)
            fail("not every card reached the book");
    }

    std::vector<double> nochange, floor;
    Timed last{};
    for (int i = 0; i < 5; ++i) {
        last = timedSync(b, down);
        if (last.report.cardsSent != 0 || last.report.cardsFetched != 0)
            fail("a sync with nothing changed moved cards");
        nochange.push_back(last.ms);
        HttpClient http(patient(), QStringLiteral("alice"), QStringLiteral("secret"));
        const auto start = Clock::now();
        const Result<HttpResponse> listing = http.send(
            "PROPFIND", down, {{"Depth", "1"}, {"Content-Type", "application/xml"}},
            "<?xml version=\"1.0\"?><propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>");
        floor.push_back(msSince(start));
        if (!listing)
            fail("the PROPFIND failed: " + listing.errorText().toStdString());
        if (listing->status != 207)
            fail("the PROPFIND was answered " + std::to_string(listing->status));
    }
    std::printf("no-change sync of %5d contacts (last of 5)     ", count);
    print("", last);
    const double ratio = median(nochange) / median(floor);
    std::printf("no-change sync median %.0f ms, PROPFIND of the %d ETags median %.0f ms: %.2fx "
                "(limit 2x)\n",
                median(nochange), count, median(floor), ratio);
    if (ratio > 2.0)
        fail("a no-change sync takes more than twice a PROPFIND of the ETags");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures sync with Radicale."));
    parser.addHelpOption();
    QCommandLineOption contacts(QStringLiteral("contacts"),
                                QStringLiteral("How many cards come into an empty book, and how "
                                               "many a no-change sync looks at (10000)."),
                                QStringLiteral("n"), QStringLiteral("10000"));
    QCommandLineOption uploads(
        QStringLiteral("uploads"),
        QStringLiteral("How many contacts go to an empty address book and come back (1000); "
                       "as many as --contacts makes that address book the one measured."),
        QStringLiteral("n"), QStringLiteral("1000"));
    parser.addOption(contacts);
    parser.addOption(uploads);
    parser.process(app);
    try {
        return run(parser.value(uploads).toInt(), parser.value(contacts).toInt());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinfile_sync_bench: %s\n", e.what());
        return 1;
    }
}
