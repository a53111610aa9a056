// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures sync with a real Radicale on 127.0.0.1: a first sync of generated contacts into
// an empty address book and from it back into an empty book, a first sync of an address book
// of 10,000 cards into an empty book, and a sync with nothing changed, which must send and fetch no
// card and stay within 0.05x the time of a single PROPFIND of the address book's ETags (its floor,
// measured in the same run), all with the default timeouts. Beside them: vdirsyncer's first
// upload of the same contacts to the same server, and the peak memory of a listing of
// 1,000,000 cards.

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/SyncState.h"
#include "sync/CardDavClient.h"
#include "sync/CardMapping.h"
#include "sync/HttpClient.h"
#include "sync/SyncEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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
    SyncStore store = must(SyncStore::open(path));
    Random random(15);
    must(store.begin());
    for (int i = 0; i < count; ++i) {
        ContactFields f;
        f[Field::FName] = QString::fromUtf8(firstNames[random.below(20)]);
        f[Field::LName] = QStringLiteral("Person%1").arg(i);
        f[Field::Address] = QStringLiteral("%1 Main Street").arg(random.below(9000) + 1);
        f[Field::City] = QString::fromUtf8(cities[random.below(10)]);
        f[Field::State] = QStringLiteral("ON");
        f[Field::Zip] = QStringLiteral("K1A 0B%1").arg(random.below(10));
        f[Field::Email] = QStringLiteral("person%1@example.org").arg(i);
        f[Field::AC] = QString::number(200 + random.below(800));
        f[Field::VPhone] = QStringLiteral("555-%1").arg(1000 + random.below(9000));
        if (random.chance(30))
            f[Field::Comments] = QStringLiteral("Met at the fair, line one\nline two");
        must(store.insertPerson(f));
    }
    must(store.commit());
}

struct Timed
{
    double ms;
    SyncReport report;
};

// The syncs run with the defaults the tool and the window use: a sync of 10,000 cards must
// finish within them, with and without sync-collection.
Timed timedSync(const QString& book, const QUrl& url)
{
    SyncStore store = must(SyncStore::open(book));
    HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
    SyncEngine engine(store, http);
    const auto start = Clock::now();
    SyncReport report = engine.run(url);
    const double ms = msSince(start);
    if (!report.complete())
        fail("sync failed: " + report.failure.text.toStdString());
    return {ms, report};
}

// A target: missed, it ends the benchmark, or with --no-verdict is only told.
void target(bool met, bool verdicts, const std::string& missed)
{
    if (met)
        return;
    if (verdicts)
        fail(missed);
    std::printf("NOT MET: %s\n", missed.c_str());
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
    SyncStore store = must(SyncStore::open(fromBook));
    int n = 0;
    for (const PersonRow& row : must(store.persons())) {
        const QString uid = QStringLiteral("preloaded-%1").arg(++n);
        QFile card(folder + QLatin1Char('/') + uid + QStringLiteral(".vcf"));
        card.open(QIODevice::WriteOnly);
        card.write(CardMapping::newCard(row.fields, uid));
    }
}

// The contacts of a book as a sorted list, to compare two books whatever their row order.
QList<QStringList> contents(const QString& book)
{
    SyncStore store = must(SyncStore::open(book));
    QList<QStringList> rows;
    for (const PersonRow& row : must(store.persons())) {
        QStringList texts;
        for (const Field f : AllFields)
            texts.append(row.fields.text(f));
        rows.append(texts);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// vdirsyncer's first upload of the same contacts, as vCard files, to another address book of
// the same server in the same run; the ratio says how the two clients compare.
void vdirsyncerUpload(const Radicale& radicale, const QTemporaryDir& dir, const QString& book,
                      int uploads, double ourMs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("vdirsyncer")).isEmpty()) {
        std::printf("vdirsyncer is not installed: its first upload is not measured\n");
        return;
    }
    const QUrl url = radicale.url(QStringLiteral("/alice/vdir/"));
    makeAddressBook(url);
    const QString folder = dir.filePath(QStringLiteral("vdir"));
    QDir().mkpath(folder);
    {
        SyncStore store = must(SyncStore::open(book));
        int n = 0;
        for (const PersonRow& row : must(store.persons())) {
            const QString uid = QStringLiteral("vdir-%1").arg(++n);
            QFile card(folder + QLatin1Char('/') + uid + QStringLiteral(".vcf"));
            card.open(QIODevice::WriteOnly);
            card.write(CardMapping::newCard(row.fields, uid));
        }
    }
    const QString config = dir.filePath(QStringLiteral("vdirsyncer.conf"));
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[general]\nstatus_path = \"%1\"\n[pair up]\na = \"folder\"\n"
                           "b = \"server\"\ncollections = null\n[storage folder]\n"
                           "type = \"filesystem\"\npath = \"%2\"\nfileext = \".vcf\"\n"
                           "[storage server]\ntype = \"carddav\"\nurl = \"%3\"\n"
                           "username = \"alice\"\npassword = \"secret\"\n")
                .arg(dir.filePath(QStringLiteral("vdir-status")), folder, url.toString())
                .toUtf8());
    f.close();
    const auto vdirsyncer = [&](const QString& what) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("vdirsyncer"), {QStringLiteral("-c"), config, what});
        p.closeWriteChannel();
        if (!p.waitForFinished(60 * 60 * 1000) || p.exitCode() != 0)
            fail("vdirsyncer " + what.toStdString() + " failed: " + p.readAll().toStdString());
    };
    vdirsyncer(QStringLiteral("discover"));
    const auto start = Clock::now();
    vdirsyncer(QStringLiteral("sync"));
    const double theirMs = msSince(start);
    HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
    CardDavClient dav(http, url);
    const Result<DavListing> there = dav.listEtags();
    if (!there || there->etags.size() != uploads)
        fail("vdirsyncer did not upload every card");
    std::printf("vdirsyncer's first upload of the same %d cards     %9.0f ms: ours takes %.2fx "
                "its time\n",
                uploads, theirMs, ourMs / theirMs);
}

// The peak memory of the client reading a listing of 1,000,000 cards from the fake server
// of the tests, in a process of its own so that nothing else counts.
void listingMemory(bool verdicts)
{
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("python3"), {QStringLiteral(KINFILE_FAKE_DAV),
                                             QString::number(port), QStringLiteral("million")});
    if (!server.waitForStarted(10000))
        fail("the fake server did not start");
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        if (socket.waitForConnected(200))
            break;
        QThread::msleep(100);
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = Clock::now();
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--listing-of"), QStringLiteral("http://127.0.0.1:%1/book/").arg(port)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
        fail("the listing of 1,000,000 cards failed");
    const double ms = msSince(start);
    server.kill();
    server.waitForFinished(5000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    const qint64 cards = out.value(0).toLongLong();
    const qint64 peakKb = out.value(1).toLongLong();
    std::printf("a listing of %lld cards read in %.0f ms, peak memory %.0f MB (limit 300 MB)\n",
                static_cast<long long>(cards), ms, double(peakKb) / 1024.0);
    if (cards != 1000000)
        fail("the listing did not give every card");
    target(peakKb <= 300 * 1024, verdicts, "the listing of 1,000,000 cards took more than 300 MB");
}

// The child of listingMemory: lists, then tells the count and its peak resident size.
int listingOf(const QUrl& url)
{
    HttpClient http(HttpOptions{}, QString(), QString());
    CardDavClient dav(http, url);
    const Result<DavListing> listing = dav.listEtags();
    if (!listing) {
        std::fprintf(stderr, "kinfile_sync_bench: %s\n", qPrintable(listing.errorText()));
        return 1;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    qint64 peak = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            peak = line.mid(6).trimmed().split(' ').first().toLongLong();
    std::printf("%lld %lld\n", static_cast<long long>(listing->etags.size()),
                static_cast<long long>(peak));
    return 0;
}

int run(int uploads, int count, bool verdicts, bool largeListing)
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
        // The listing without sync-collection, with the same defaults: the floor, and the
        // longest single request of a sync that cannot use sync-collection.
        HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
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
    std::printf("no-change sync median %.0f ms, PROPFIND of the %d ETags median %.0f ms: %.3fx "
                "(limit 0.05x)\n",
                median(nochange), count, median(floor), ratio);
    const double longest = *std::max_element(floor.begin(), floor.end());
    std::printf("longest listing %.0f ms; the defaults allow %d s of silence and %d s in all\n",
                longest, HttpOptions{}.stallTimeoutMs / 1000,
                HttpOptions{}.requestTimeoutMs / 1000);
    target(ratio <= 0.05, verdicts,
           "a no-change sync takes more than 0.05x a PROPFIND of the ETags");
    target(longest * 2 <= HttpOptions{}.stallTimeoutMs, verdicts,
           "a listing of the ETags leaves less than twice its time to the default timeout");
    vdirsyncerUpload(radicale, dir, a, uploads, sent.ms);
    if (largeListing)
        listingMemory(verdicts);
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
    QCommandLineOption listing(QStringLiteral("listing-of"),
                               QStringLiteral("Only list this address book (for the measure of "
                                              "memory)."),
                               QStringLiteral("url"));
    const QCommandLineOption noVerdict = noVerdictOption();
    // The listing of 1,000,000 cards is a measure of memory and takes its seconds whatever
    // the sizes above: the tests leave it out.
    const QCommandLineOption noLargeListing(
        QStringLiteral("no-large-listing"),
        QStringLiteral("Leave out the listing of 1,000,000 cards and its peak memory."));
    parser.addOption(contacts);
    parser.addOption(uploads);
    parser.addOption(noVerdict);
    parser.addOption(noLargeListing);
    parser.addOption(listing);
    parser.process(app);
    if (parser.isSet(listing))
        return listingOf(QUrl(parser.value(listing)));
    try {
        return run(parser.value(uploads).toInt(), parser.value(contacts).toInt(),
                   !parser.isSet(noVerdict), !parser.isSet(noLargeListing));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinfile_sync_bench: %s\n", e.what());
        return 1;
    }
}
