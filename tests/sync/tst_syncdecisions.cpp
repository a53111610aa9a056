// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every row of the sync's decisions, walked against Radicale and Xandikos: what became of a
// contact here and of its card on the server since the last sync, what both sides hold
// afterwards, and counts that agree with a dump of both sides before and after.
#include "SyncTestSupport.h"
#include "exchange/ContactExchange.h"
#include "store/Database.h"
#include "sync/CardMapping.h"

#include <QBuffer>
#include <QMap>
#include <QTest>

#include <functional>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// A contact as the rows below compare it: first name, city, e-mail, voice phone, comments.
QString line(const ContactFields& f)
{
    // The last name is left out, and an empty field still keeps its bar, so a contact with nothing
    // but a first name and a city reads "Abe|Toronto|||".
    return QStringList{f.text(Field::FName), f.text(Field::City), f.text(Field::Email),
                       f.text(Field::VPhone), f.text(Field::Comments)}
        .join(QLatin1Char('|'));
}

const QString ann = QStringLiteral("Ann|Toronto|ann@example.org|555-1234|");
const QString abe = QStringLiteral("Abe|Toronto|||");

// What a test does to both sides between the sync that links them and the sync it checks.
struct Scene
{
    DavServer& server;
    QUrl url;
    QString book;
    // Starts out equal to url. Only otherAddress() moves it, so the edits and the dumps keep going
    // through url while the checked sync takes the other name.
    QUrl target; // the address the checked sync uses

    // Works on the first person in the book, which is Ann as long as she is the only one there.
    // The store is local, so it is closed again before the checked sync opens the same book.
    // updatePerson() gets the whole set of fields, hence the copy with one of them replaced.
    void edit(Field field, const QString& value)
    {
        SyncStore store = orThrow(SyncStore::open(book));
        const PersonRow row = orThrow(store.persons()).first();
        ContactFields f = row.fields;
        f[field] = value;
        orThrow(store.updatePerson(row.rowid, f));
    }
    void deleteHere()
    {
        SyncStore store = orThrow(SyncStore::open(book));
        orThrow(store.deletePerson(orThrow(store.persons()).first().rowid));
    }
    void addAbeHere()
    {
        addContacts(book, {contact(QStringLiteral("Abe"), QStringLiteral("Archer"),
                                   QStringLiteral("905"), QStringLiteral("Toronto"))});
    }
    // Takes the first card the server lists, so it must be called while Ann's card exists and
    // before another one joins it. Setting only the path on a copy of url keeps scheme, host and
    // port.
    QUrl annsCard()
    {
        const auto cards = server.cards(url);
        QUrl card = url;
        card.setPath(cards.first().first);
        return card;
    }
    // Changes the card as another client would: read it, replace the text, write it back with the
    // ETag just read. The check for the old text matters, because a replacement that finds nothing
    // would leave the card as it was and the case would test something else. Every occurrence of
    // the text is replaced.
    void editCard(const QByteArray& from, const QByteArray& to)
    {
        const QUrl card = annsCard();
        const DavServer::Answer now = server.request("GET", card);
        QByteArray body = now.body;
        QVERIFY(body.contains(from));
        body.replace(from, to);
        QCOMPARE(server.request("PUT", card, body, "text/vcard; charset=utf-8", now.etag).status /
                     100,
                 2);
    }
    void deleteCard() { QCOMPARE(server.request("DELETE", annsCard()).status / 100, 2); }
    // The card has a city but no phone, e-mail or note, so that it reads the same as the contact
    // of addAbeHere() and both cases can expect abe. The relative name resolves inside the address
    // book only if url ends in a slash. Status 201 means the card was created, not replaced.
    void addAbeThere()
    {
        QCOMPARE(server
                     .request("PUT", url.resolved(QUrl(QStringLiteral("abe.vcf"))),
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:abe-1\r\nFN:Abe Archer\r\n"
                              "N:Archer;Abe;;;\r\nADR:;;;Toronto;;;\r\nEND:VCARD\r\n")
                     .status,
                 201);
    }
    // The book takes Ann's card as a file exported from the server, and keeps it.
    void importAnnsCard()
    {
        // The buffer reads from this array through a pointer, so the array has to outlive it. The
        // book is empty before the import, which is why exactly one contact must be added and why
        // the first person is Ann.
        QByteArray card = server.request("GET", annsCard()).body;
        QBuffer file(&card);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto db = orThrow(Database::open(book));
        const Result<ImportSummary> imported =
            importContacts(*db, &file, QStringLiteral("ann.vcf"), ImportOptions{});
        QVERIFY2(imported && imported->added == 1, qPrintable(imported.errorText()));
        SyncStore store = orThrow(SyncStore::open(book));
        QVERIFY(!orThrow(store.keptCard(orThrow(store.persons()).first().rowid)).isEmpty());
    }
    // The same address book under another name for the same server.
    void otherAddress() { target.setHost(QStringLiteral("localhost")); }
};

struct Case
{
    const char* name;
    // The two states name the row of the decision table that the case stands for.
    // everyDecisionIsWalked() matches them against that table; decision() itself does not read
    // them, so a wrong pair here would not fail the case.
    SyncSide here;
    SyncSide there;
    // Runs after the linking sync and before the first dumps, so its own changes are not part of
    // the counts.
    std::function<void(Scene&)> act;
    QStringList after;  // both sides, as line() shows them, sorted
    // For example "0 1 0 0 1 0" is one contact changed in the book and one card changed on the
    // server.
    const char* counts; // in the book: added changed deleted; on the server: the same
    int conflicts = 0;
    bool fresh = false; // the book has never synced; another client made Ann's card
};

using S = SyncSide;

const QList<Case>& cases()
{
    // Built once and kept, so decision() can hold a reference to a case, and an index given out by
    // decision_data() still means the same case later.
    static const QList<Case> all = {
        {"unchanged, unchanged", S::Unchanged, S::Unchanged, [](Scene&) {}, {ann}, "0 0 0 0 0 0"},
        {"unchanged, changed",
         S::Unchanged,
         S::Changed,
         [](Scene& s) { s.editCard("555-1234", "555-9999"); },
         {QStringLiteral("Ann|Toronto|ann@example.org|555-9999|")},
         "0 1 0 0 0 0"},
        {"unchanged, gone",
         S::Unchanged,
         S::Gone,
         [](Scene& s) { s.deleteCard(); },
         {},
         "0 0 1 0 0 0"},
        {"changed, unchanged",
         S::Changed,
         S::Unchanged,
         [](Scene& s) { s.edit(Field::Email, QStringLiteral("ann@here.example")); },
         {QStringLiteral("Ann|Toronto|ann@here.example|555-1234|")},
         "0 0 0 0 1 0"},
        {"changed, changed: other fields",
         S::Changed,
         S::Changed,
         [](Scene& s) {
             // The e-mail travels to the card and the phone number to the contact, so each side
             // counts one change and neither value is lost.
             s.edit(Field::Email, QStringLiteral("ann@here.example"));
             s.editCard("555-1234", "555-9999");
         },
         {QStringLiteral("Ann|Toronto|ann@here.example|555-9999|")},
         "0 1 0 0 1 0"},
        // The city is part of the key that links a contact to its card.
        {"changed, changed: the city there",
         S::Changed,
         S::Changed,
         [](Scene& s) {
             // The contact has to take over the new city and stay the same contact. Were the link
             // lost, the counts would show additions or deletions instead of one change on each
             // side.
             s.edit(Field::Email, QStringLiteral("ann@here.example"));
             s.editCard("Toronto", "Oshawa");
         },
         {QStringLiteral("Ann|Oshawa|ann@here.example|555-1234|")},
         "0 1 0 0 1 0"},
        // The same edit made on two devices is no conflict, and leaves no copy.
        {"changed, changed: the same change",
         S::Changed,
         S::Changed,
         [](Scene& s) {
             s.edit(Field::Email, QStringLiteral("ann@both.example"));
             s.editCard("ann@example.org", "ann@both.example");
         },
         {QStringLiteral("Ann|Toronto|ann@both.example|555-1234|")},
         "0 0 0 0 0 0"},
        {"changed, changed: one field two ways",
         S::Changed,
         S::Changed,
         [](Scene& s) {
             // The contact takes the e-mail of the server, and the version from here lives on as a
             // copy whose city becomes "Toronto 2". That is one change and one addition in the
             // book, and one addition on the server: "1 1 0 1 0 0".
             s.edit(Field::Email, QStringLiteral("ann@here.example"));
             s.editCard("ann@example.org", "ann@there.example");
         },
         {QStringLiteral("Ann|Toronto 2|ann@here.example|555-1234|"),
          QStringLiteral("Ann|Toronto|ann@there.example|555-1234|")},
         "1 1 0 1 0 0",
         1},
        {"changed, gone",
         S::Changed,
         S::Gone,
         [](Scene& s) {
             // An edit here outweighs the deletion there: the card goes up again and counts as
             // added, since the dump taken before the sync has no card. It is reported as a
             // conflict.
             s.edit(Field::Email, QStringLiteral("ann@here.example"));
             s.deleteCard();
         },
         {QStringLiteral("Ann|Toronto|ann@here.example|555-1234|")},
         "0 0 0 1 0 0",
         1},
        {"gone, unchanged",
         S::Gone,
         S::Unchanged,
         [](Scene& s) { s.deleteHere(); },
         {},
         "0 0 0 0 0 1"},
        {"gone, changed",
         S::Gone,
         S::Changed,
         [](Scene& s) {
             // The mirror image of the case above, but with no conflict reported: the changed card
             // outweighs the deletion here, and the contact comes back with the new phone number
             // as an addition.
             s.deleteHere();
             s.editCard("555-1234", "555-9999");
         },
         {QStringLiteral("Ann|Toronto|ann@example.org|555-9999|")},
         "1 0 0 0 0 0"},
        {"gone, gone",
         S::Gone,
         S::Gone,
         [](Scene& s) {
             s.deleteHere();
             s.deleteCard();
         },
         {},
         "0 0 0 0 0 0"},
        {"new here",
         S::New,
         S::Absent,
         [](Scene& s) { s.addAbeHere(); },
         {abe, ann},
         "0 0 0 1 0 0"},
        {"new there",
         S::Absent,
         S::New,
         [](Scene& s) { s.addAbeThere(); },
         {abe, ann},
         "1 0 0 0 0 0"},
        // A first sync that meets the book's own contacts: matched, not doubled, and only
        // what really differs is a change.
        {"first sync under another address, changed there",
         S::New,
         S::New,
         [](Scene& s) {
             s.editCard("555-1234", "555-9999");
             s.otherAddress();
         },
         {QStringLiteral("Ann|Toronto|ann@example.org|555-9999|")},
         "0 1 0 0 0 0"},
        {"first sync under another address, changed on both sides",
         S::New,
         S::New,
         [](Scene& s) {
             // There is no link under the new address, yet the two edits must still be merged
             // field by field, with the same counts as for a linked contact.
             s.edit(Field::Email, QStringLiteral("ann@here.example"));
             s.editCard("555-1234", "555-9999");
             s.otherAddress();
         },
         {QStringLiteral("Ann|Toronto|ann@here.example|555-9999|")},
         "0 1 0 0 1 0"},
        {"first sync of a contact imported from its card",
         S::New,
         S::New,
         [](Scene& s) {
             // The order matters. The import has to take the card with 555-1234, so that 555-9999
             // is news to the book; after the edit, the import would already bring the new number
             // and the sync would have nothing to change.
             s.importAnnsCard();
             s.editCard("555-1234", "555-9999");
         },
         {QStringLiteral("Ann|Toronto|ann@example.org|555-9999|")},
         "0 1 0 0 0 0",
         0,
         true},
        {"first sync, the same contact made on both sides",
         S::New,
         S::New,
         [](Scene& s) {
             // This contact has a comment and no e-mail, while Ann's card has the e-mail and no
             // comment. Each side fills the gap of the other, so both count one change.
             ContactFields mine =
                 contact(QStringLiteral("Ann"), QStringLiteral("Archer"), QStringLiteral("905"),
                         QStringLiteral("Toronto"), QStringLiteral("555-1234"));
             mine[Field::Comments] = QStringLiteral("met at the fair");
             addContacts(s.book, {mine});
         },
         {QStringLiteral("Ann|Toronto|ann@example.org|555-1234|met at the fair")},
         "0 1 0 0 1 0",
         0,
         true},
    };
    return all;
}

// Keyed by row id, so an edited contact keeps its key and counts as changed, while a deleted one
// that comes back under a new id counts as added.
QMap<qint64, ContactFields> bookDump(const QString& book)
{
    QMap<qint64, ContactFields> rows;
    SyncStore store = orThrow(SyncStore::open(book));
    for (const PersonRow& row : orThrow(store.persons()))
        rows.insert(row.rowid, row.fields);
    return rows;
}

// Keyed by path, with the card's raw bytes as the value: a card rewritten in any way counts as
// changed, even if its fields read the same.
QMap<QString, QByteArray> serverDump(DavServer& server, const QUrl& url)
{
    QMap<QString, QByteArray> cards;
    for (const auto& [path, body] : server.cards(url))
        cards.insert(path, body);
    return cards;
}

// "added changed deleted" between two dumps of one side.
template <class K, class V> QString difference(const QMap<K, V>& before, const QMap<K, V>& after)
{
    // The first pass finds new and changed keys, the second those that vanished. Going from {1: A,
    // 2: B} to {1: C, 3: D} gives "1 1 1".
    int added = 0, changed = 0, deleted = 0;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.constEnd())
            ++added;
        else if (*was != it.value())
            ++changed;
    }
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        deleted += after.contains(it.key()) ? 0 : 1;
    return QStringLiteral("%1 %2 %3").arg(added).arg(changed).arg(deleted);
}

// The order must match Case::counts and the two difference() results that decision() joins, book
// first and server second.
QString counts(const SyncReport& r)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(r.addedHere)
        .arg(r.changedHere)
        .arg(r.deletedHere)
        .arg(r.addedThere)
        .arg(r.changedThere)
        .arg(r.deletedThere);
}

} // namespace

class TestSyncDecisions : public QObject
{
    Q_OBJECT

    RealServers m_servers;
    QTemporaryDir m_dir;
    // Numbers the files d1, d2 and so on, so no test meets a book that another one has synced.
    int m_books = 0;

    DavServer& server() { return m_servers.current(); }
    QString book() { return newBook(m_dir, QStringLiteral("d%1").arg(++m_books)); }

private slots:
    void initTestCase() { QVERIFY(m_servers.start()); }

    // Qt Test runs every test function once for each of these global rows, and server() returns
    // the one that belongs to the current row.
    void initTestCase_data() { RealServers::addRows(); }

    // A row of the decisions that no case below walks is a branch no test guards.
    void everyDecisionIsWalked()
    {
        for (const SyncDecision& d : syncDecisions()) {
            bool walked = false;
            for (const Case& c : cases())
                walked = walked || (c.here == d.here && c.there == d.there);
            QVERIFY2(walked, qPrintable(QStringLiteral("no case for the row %1, %2")
                                            .arg(int(d.here))
                                            .arg(int(d.there))));
        }
    }

    void decision_data()
    {
        // The row carries an index rather than the Case, which would have to be registered as a
        // metatype first.
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }
    void decision()
    {
        QFETCH(int, index);
        const Case& c = cases()[index];
        DavServer& s = server();
        Scene scene{s, s.newAddressBook(), book(), {}};
        scene.target = scene.url;
        const ContactFields annArcher =
            contact(QStringLiteral("Ann"), QStringLiteral("Archer"), QStringLiteral("905"),
                    QStringLiteral("Toronto"), QStringLiteral("555-1234"),
                    QStringLiteral("ann@example.org"));
        // A fresh case lets a second book play the other client that puts Ann's card on the
        // server. scene.book then stays empty and unsynced until act() fills it.
        const QString first = c.fresh ? book() : scene.book;
        addContacts(first, {annArcher});
        QVERIFY(syncBook(first, scene.url, s).complete());
        c.act(scene);
        // A failed check inside act() leaves only the function it stands in, so without this the
        // test would go on with a half-made scene.
        if (QTest::currentTestFailed())
            return;

        const auto bookBefore = bookDump(scene.book);
        const auto serverBefore = serverDump(s, scene.url);
        const SyncReport r = syncBook(scene.book, scene.target, s);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        const auto bookAfter = bookDump(scene.book);
        const auto serverAfter = serverDump(s, scene.url);

        QStringList here, there;
        for (const ContactFields& f : bookAfter)
            here.append(line(f));
        for (const QByteArray& card : serverAfter) {
            const Result<ContactFields> f = CardMapping::fields(card);
            QVERIFY2(f, card.constData());
            there.append(line(*f));
        }
        // The dumps are ordered by row id and by path, so the lines are sorted to be comparable.
        // "Ann|Toronto 2|" comes before "Ann|Toronto|" because a space sorts before a bar, and the
        // expected lists are written in that order.
        here.sort();
        there.sort();
        QCOMPARE(here, c.after);
        QCOMPARE(there, c.after);
        QCOMPARE(counts(r), QString::fromLatin1(c.counts));
        // The report is held against what really happened to both sides, so a wrong count is
        // caught even if the expected string has the same mistake.
        QCOMPARE(counts(r), difference(bookBefore, bookAfter) + QLatin1Char(' ') +
                                difference(serverBefore, serverAfter));
        QCOMPARE(r.conflicts.size(), c.conflicts);
        QVERIFY(r.refused.isEmpty());

        // Both sides agree now: the next sync has nothing to do.
        const SyncReport quiet = syncBook(scene.book, scene.target, s);
        QVERIFY2(quiet.complete(), qPrintable(quiet.failure.text));
        QCOMPARE(counts(quiet), QStringLiteral("0 0 0 0 0 0"));
        // Counts of zero alone would not show a card sent again without a change in its fields.
        // The number of cards sent and the comparison of the raw cards do.
        QCOMPARE(quiet.cardsSent, 0);
        QCOMPARE(serverDump(s, scene.url), serverAfter);
    }
};

// Gives the test a QCoreApplication without a GUI. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSyncDecisions)
#include "tst_syncdecisions.moc"
