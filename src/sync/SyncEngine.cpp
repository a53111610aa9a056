// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncEngine.h"

#include "CardMapping.h"
#include "store/ContactTable.h"
#include "store/StoreError.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace kinfile {

namespace {

constexpr int CityField = 4;

struct Aborted
{
};

bool blankText(const QString& s)
{
    return s.trimmed().isEmpty();
}

int sharedFields(const RowFields& a, const RowFields& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!blankText(a[i]) && a[i] == b[i])
            ++n;
    return n;
}

int filledFields(const RowFields& a)
{
    int n = 0;
    for (const QString& s : a)
        n += blankText(s) ? 0 : 1;
    return n;
}

} // namespace

QStringList SyncReport::summary() const
{
    QStringList lines;
    lines.append(QStringLiteral("In the book: %1 added, %2 changed, %3 deleted.")
                     .arg(addedHere)
                     .arg(changedHere)
                     .arg(deletedHere));
    lines.append(QStringLiteral("On the server: %1 added, %2 changed, %3 deleted.")
                     .arg(addedThere)
                     .arg(changedThere)
                     .arg(deletedThere));
    for (const QString& c : conflicts)
        lines.append(QStringLiteral("Changed on both sides: %1").arg(c));
    for (const QString& d : duplicates)
        lines.append(QStringLiteral("Same key as another contact: %1").arg(d));
    for (const QString& s : skipped)
        lines.append(QStringLiteral("Not taken into the book: %1").arg(s));
    for (const QString& r : refused)
        lines.append(
            QStringLiteral("Refused by the server, tried again at the next sync: %1").arg(r));
    if (!failure.text.isEmpty())
        lines.append(failure.text);
    return lines;
}

// One sync, from the listing of the server to the last write.
struct SyncEngine::Run
{
    SyncStore& store;
    HttpClient& http;
    const SyncLimits& limits;
    const Progress& progress;
    CardDavClient dav;
    SyncReport& report;
    qint64 collection = 0;

    QHash<QString, CardState> states; // by card path
    QHash<qint64, PersonRow> persons; // by rowid
    QHash<QString, qint64> byKey;     // folded key -> rowid
    QSet<qint64> claimed;             // rowids linked to a card
    QHash<QString, qint64> linked;    // card path -> rowid
    QHash<QString, DavCard> fetched;  // card path -> card as it is now
    QSet<QString> removedThere;
    QSet<QString> newThere;
    QList<qint64> copies;    // rows made in this run that go to the server as new cards
    bool incomplete = false; // something was left for the next sync
    int pending = 0;         // changes in the open transaction
    bool inTransaction = false;

    Run(SyncStore& s, HttpClient& h, const SyncLimits& l, const Progress& p, const QUrl& book,
        SyncReport& r)
        : store(s), http(h), limits(l), progress(p), dav(h, book), report(r)
    {
    }

    [[noreturn]] void fail(const Failure& f)
    {
        report.failure = f;
        if (failedWith(f, HttpFailure::Tls))
            report.certificateFingerprint = http.refusedCertificate();
        throw Aborted{};
    }

    void tell(const QString& what, int done, int total)
    {
        if (progress)
            progress(what, done, total);
    }

    // ---- transactions -------------------------------------------------------------------
    void touch()
    {
        if (!inTransaction) {
            store.begin();
            inTransaction = true;
        }
        if (++pending >= limits.commitEvery)
            flush();
    }
    void flush()
    {
        if (inTransaction) {
            store.commit();
            inTransaction = false;
        }
        pending = 0;
    }

    // ---- local rows -----------------------------------------------------------------------
    void loadPersons()
    {
        persons.clear();
        byKey.clear();
        for (const PersonRow& row : store.persons()) {
            persons.insert(row.rowid, row);
            byKey.insert(foldedContactKey(row.fields), row.rowid);
        }
    }

    // The fields with the smallest change of city that makes the key unique, as repair does.
    RowFields unique(RowFields f, qint64 exceptRow, bool* suffixed)
    {
        *suffixed = false;
        const QString city = f[CityField];
        for (int n = 2;; ++n) {
            const auto it = byKey.constFind(foldedContactKey(f));
            if (it == byKey.constEnd() || it.value() == exceptRow)
                return f;
            const QString suffix = QStringLiteral(" %1").arg(n);
            const int room = PersonFields[CityField].size - int(suffix.size());
            f[CityField] = city.left(std::max(0, room)) + suffix;
            *suffixed = true;
        }
    }

    qint64 insertLocal(const RowFields& f)
    {
        touch();
        const qint64 rowid = store.insertPerson(f);
        persons.insert(rowid, PersonRow{rowid, f});
        byKey.insert(foldedContactKey(f), rowid);
        return rowid;
    }

    void updateLocal(qint64 rowid, const RowFields& f)
    {
        touch();
        store.updatePerson(rowid, f);
        byKey.remove(foldedContactKey(persons[rowid].fields));
        persons[rowid].fields = f;
        byKey.insert(foldedContactKey(f), rowid);
    }

    void deleteLocal(qint64 rowid)
    {
        touch();
        store.deletePerson(rowid);
        byKey.remove(foldedContactKey(persons[rowid].fields));
        persons.remove(rowid);
        claimed.remove(rowid);
    }

    void saveState(const CardState& s)
    {
        touch();
        store.putCard(collection, s);
        states.insert(s.href, s);
    }

    void dropState(const QString& path)
    {
        touch();
        store.removeCard(collection, path);
        states.remove(path);
        linked.remove(path);
    }

    // ---- the server ---------------------------------------------------------------------
    void list()
    {
        tell(QStringLiteral("Reading the address book"), 0, 0);
        QString token = store.syncToken(collection);
        for (const CardState& s : std::as_const(states))
            if (s.etag.isEmpty())
                token.clear(); // a card sent but not confirmed: look at everything
        // sync-collection from the token, else from the start, else a listing of the ETags.
        auto changes = dav.syncCollection(token);
        if (changes && !*changes && !token.isEmpty())
            changes = dav.syncCollection(QString());
        if (!changes)
            fail(changes.failure());
        DavListing listing;
        if (*changes) {
            listing = std::move(**changes);
        } else {
            const Result<DavListing> all = dav.listEtags();
            if (!all)
                fail(all.failure());
            listing = *all;
        }
        newToken = listing.syncToken;
        startToken = listing.delta ? token : QString();

        QStringList toFetch;
        for (auto it = listing.etags.constBegin(); it != listing.etags.constEnd(); ++it) {
            const auto s = states.constFind(it.key());
            if (s == states.constEnd()) {
                newThere.insert(it.key());
                toFetch.append(it.key());
            } else if (it.value().isEmpty() || it.value() != s->etag) {
                toFetch.append(it.key());
            }
        }
        if (listing.delta) {
            for (const QString& path : listing.removed)
                if (states.contains(path))
                    removedThere.insert(path);
        } else {
            for (const CardState& s : std::as_const(states))
                if (!listing.etags.contains(s.href))
                    removedThere.insert(s.href);
        }
        fetch(toFetch);
    }

    void fetch(const QStringList& paths)
    {
        for (qsizetype i = 0; i < paths.size(); i += limits.multigetBatch) {
            tell(QStringLiteral("Fetching cards"), int(i), int(paths.size()));
            const QStringList batch = paths.mid(i, limits.multigetBatch);
            const Result<QList<DavCard>> cards = dav.multiget(batch, limits.maxCardBytes);
            if (!cards)
                fail(cards.failure());
            QSet<QString> answered;
            for (const DavCard& c : *cards) {
                answered.insert(c.path);
                if (c.status == 404) {
                    newThere.remove(c.path);
                    if (states.contains(c.path))
                        removedThere.insert(c.path);
                } else if (c.status == 413) {
                    report.skipped.append(QStringLiteral("%1 (the card is larger than %2 MB)")
                                              .arg(c.path)
                                              .arg(limits.maxCardBytes >> 20));
                    newThere.remove(c.path);
                } else {
                    fetched.insert(c.path, c);
                    ++report.cardsFetched;
                }
            }
            for (const QString& p : batch) {
                if (!answered.contains(p)) {
                    newThere.remove(p);
                    incomplete = true;
                }
            }
        }
    }

    bool refetch(const QString& path)
    {
        fetched.remove(path);
        const Result<QList<DavCard>> cards = dav.multiget({path}, limits.maxCardBytes);
        if (!cards)
            fail(cards.failure());
        for (const DavCard& c : *cards) {
            if (c.path == path && c.status == 200) {
                fetched.insert(path, c);
                ++report.cardsFetched;
                return true;
            }
        }
        return false; // gone
    }

    // ---- linking ------------------------------------------------------------------------
    void link()
    {
        for (const CardState& s : std::as_const(states)) {
            if (s.unmapped)
                continue;
            const auto it = byKey.constFind(foldedContactKey(s.fields));
            if (it != byKey.constEnd() && !claimed.contains(it.value())) {
                claimed.insert(it.value());
                linked.insert(s.href, it.value());
            }
        }
        // A contact whose key was changed here is found where it was, when enough of it is
        // still as it was.
        for (const CardState& s : std::as_const(states)) {
            if (s.unmapped || linked.contains(s.href))
                continue;
            const auto row = persons.constFind(s.rowidHint);
            if (row == persons.constEnd() || claimed.contains(row->rowid))
                continue;
            if (sharedFields(row->fields, s.fields) * 2 >= std::max(2, filledFields(s.fields))) {
                claimed.insert(row->rowid);
                linked.insert(s.href, row->rowid);
            }
        }
    }

    // ---- rules --------------------------------------------------------------------------
    CardState stateFor(const DavCard& card, const RowFields& fields, qint64 rowid,
                       const QString& uid)
    {
        CardState s;
        s.href = card.path;
        s.etag = card.etag;
        s.uid = uid.isEmpty() ? CardMapping::uid(card.data) : uid;
        s.vcard = card.data;
        s.fields = fields;
        s.rowidHint = rowid;
        return s;
    }

    // Brings the contact `rowid` (or a new one) to the server's fields; a key taken by
    // another contact gets a suffix.
    qint64 takeServer(qint64 rowid, const RowFields& server, const QString& path)
    {
        bool suffixed = false;
        const RowFields f = unique(server, rowid, &suffixed);
        if (suffixed)
            report.duplicates.append(QStringLiteral("%1 (kept with the city \"%2\")")
                                         .arg(CardMapping::contactName(f), f[CityField].trimmed()));
        if (rowid == 0) {
            rowid = insertLocal(f);
            ++report.addedHere;
        } else if (persons[rowid].fields != f) {
            updateLocal(rowid, f);
            ++report.changedHere;
        }
        claimed.insert(rowid);
        linked.insert(path, rowid);
        return rowid;
    }

    // Keeps the local version of a contact as a new contact beside the server's.
    void keepCopy(const RowFields& local)
    {
        bool suffixed = false;
        const RowFields f = unique(local, 0, &suffixed);
        const qint64 rowid = insertLocal(f);
        claimed.insert(rowid);
        copies.append(rowid);
        report.conflicts.append(QStringLiteral("%1 (your version is kept as \"%2\", city \"%3\")")
                                    .arg(CardMapping::contactName(local),
                                         CardMapping::contactName(f), f[CityField].trimmed()));
    }

    std::optional<RowFields> serverFields(const QString& path)
    {
        const Result<RowFields> f = CardMapping::fields(fetched[path].data);
        if (!f) {
            report.skipped.append(QStringLiteral("%1 (%2)").arg(path, f.errorText()));
            return std::nullopt;
        }
        return *f;
    }

    // A change the server would not take: named, and left as it is for the next sync.
    void refuse(const RowFields& contact, const QString& why)
    {
        report.refused.append(
            QStringLiteral("%1 (%2)").arg(CardMapping::contactName(contact), why));
        incomplete = true;
    }
    QString refusal; // why the last write was refused
    const QString keptChanging =
        QStringLiteral("the card changed on the server each time it was written");

    // Writes a card; Changed when it changed meanwhile (412), with the card fetched again.
    enum class Write
    {
        Done,
        Changed,
        Gone,
        Refused
    };
    Write put(const QString& path, const QByteArray& card, const QString& etag, QString* newEtag)
    {
        wrote = true;
        const Result<DavWrite> w = dav.put(path, card, etag);
        if (!w) {
            // The server refused this card; the others may go all the same.
            if (!failedWith(w.failure(), HttpFailure::Server))
                fail(w.failure());
            refusal = w.errorText();
            return Write::Refused;
        }
        ++report.cardsSent;
        if (w->status == 412)
            return refetch(path) ? Write::Changed : Write::Gone;
        if (w->status == 404)
            return Write::Gone;
        *newEtag = w->etag;
        return Write::Done;
    }

    void syncKnown(const QString& path, int attempt = 0)
    {
        const CardState s = states.value(path);
        if (s.unmapped) {
            if (removedThere.contains(path))
                dropState(path);
            else if (fetched.contains(path)) {
                dropState(path);
                newThere.insert(path); // looked at again as a new card
            }
            return;
        }
        const qint64 rowid = linked.value(path, 0);
        const bool localGone = rowid == 0;
        const bool localChanged = localGone || persons[rowid].fields != s.fields;
        const bool gone = removedThere.contains(path);
        std::optional<RowFields> server = s.fields;
        QByteArray base = s.vcard;
        QString etag = s.etag;
        if (!gone && fetched.contains(path)) {
            server = serverFields(path);
            if (!server)
                return; // left as it was for the next sync
            base = fetched[path].data;
            etag = fetched[path].etag;
        }
        const bool serverChanged = gone || *server != s.fields;

        if (gone) {
            if (!localGone && localChanged) {
                // Deleted there, changed here: nothing typed is lost, the card comes back.
                const QByteArray card = CardMapping::patch(s.vcard, persons[rowid].fields);
                QString newEtag;
                if (put(path, card, QString(), &newEtag) == Write::Done) {
                    CardState n = s;
                    n.etag = newEtag;
                    n.vcard = card;
                    n.fields = persons[rowid].fields;
                    n.rowidHint = rowid;
                    saveState(n);
                    ++report.addedThere;
                    report.conflicts.append(
                        QStringLiteral("%1 (deleted on the server, changed here: sent again)")
                            .arg(CardMapping::contactName(n.fields)));
                } else {
                    refuse(persons[rowid].fields, refusal);
                }
            } else {
                if (!localGone) {
                    deleteLocal(rowid);
                    ++report.deletedHere;
                }
                dropState(path);
            }
            return;
        }

        if (!localChanged) {
            if (serverChanged) {
                const qint64 r = takeServer(rowid, *server, path);
                saveState(stateFor(fetched[path], persons[r].fields, r, s.uid));
            } else if (fetched.contains(path) || s.rowidHint != rowid) {
                saveState(stateFor(fetched.contains(path) ? fetched[path]
                                                          : DavCard{path, s.etag, s.vcard, 200},
                                   s.fields, rowid, s.uid));
            }
            return;
        }

        if (localGone) {
            if (serverChanged) {
                // Deleted here, changed there: the server's version comes back.
                const qint64 r = takeServer(0, *server, path);
                saveState(stateFor(fetched[path], persons[r].fields, r, s.uid));
                return;
            }
            wrote = true;
            const Result<DavWrite> w = dav.remove(path, etag);
            if (!w) {
                if (!failedWith(w.failure(), HttpFailure::Server))
                    fail(w.failure());
                refuse(s.fields, w.errorText());
                return;
            }
            if (w->status == 412 && attempt < limits.raceRetries && refetch(path)) {
                syncKnown(path, attempt + 1);
                return;
            }
            if (w->status == 412) {
                refuse(s.fields, keptChanging);
                return;
            }
            ++report.deletedThere;
            dropState(path);
            return;
        }

        // Changed here, and perhaps there: field by field, each side's changes are kept;
        // a field changed on both sides to different texts is a conflict.
        const RowFields& local = persons[rowid].fields;
        RowFields merged = local;
        bool conflict = false;
        for (std::size_t i = 0; i < merged.size(); ++i) {
            const bool here = local[i] != s.fields[i];
            const bool there = (*server)[i] != s.fields[i];
            if (there && !here)
                merged[i] = (*server)[i];
            else if (there && here && (*server)[i] != local[i])
                conflict = true;
        }
        if (conflict) {
            const RowFields mine = local;
            const qint64 r = takeServer(rowid, *server, path);
            saveState(stateFor(fetched[path], persons[r].fields, r, s.uid));
            keepCopy(mine);
            return;
        }
        if (merged == *server) {
            const qint64 r = takeServer(rowid, merged, path);
            saveState(
                stateFor(fetched.contains(path) ? fetched[path] : DavCard{path, etag, base, 200},
                         persons[r].fields, r, s.uid));
            return;
        }
        const QByteArray card = CardMapping::patch(base, merged);
        QString newEtag;
        switch (put(path, card, etag, &newEtag)) {
        case Write::Changed:
            if (attempt < limits.raceRetries)
                syncKnown(path, attempt + 1);
            else
                refuse(merged, keptChanging);
            return;
        case Write::Gone:
            removedThere.insert(path);
            syncKnown(path, attempt + 1);
            return;
        case Write::Refused:
            refuse(merged, refusal);
            return;
        case Write::Done:
            break;
        }
        if (merged != local)
            updateLocal(rowid, merged);
        CardState n = s;
        n.etag = newEtag;
        n.vcard = card;
        n.fields = merged;
        n.rowidHint = rowid;
        saveState(n);
        ++report.changedThere;
        if (merged != local)
            ++report.changedHere;
    }

    void syncNewThere(const QString& path)
    {
        if (!fetched.contains(path))
            return;
        const DavCard& card = fetched[path];
        const Result<RowFields> server = CardMapping::fields(card.data);
        if (!server) {
            report.skipped.append(QStringLiteral("%1 (%2)").arg(path, server.errorText()));
            CardState s;
            s.href = path;
            s.etag = card.etag;
            s.uid = CardMapping::uid(card.data);
            s.unmapped = true;
            saveState(s);
            return;
        }
        // The same contact made here before this book knew the card (another book's first
        // sync, or a sync cut off before it noted its card) is linked, not doubled.
        const auto same = byKey.constFind(foldedContactKey(*server));
        if (same != byKey.constEnd() && !claimed.contains(same.value())) {
            const qint64 rowid = same.value();
            const RowFields local = persons[rowid].fields;
            takeServer(rowid, *server, path);
            saveState(stateFor(card, persons[rowid].fields, rowid, QString()));
            if (local != *server)
                keepCopy(local);
            return;
        }
        const qint64 r = takeServer(0, *server, path);
        saveState(stateFor(card, persons[r].fields, r, QString()));
    }

    void sendNewHere()
    {
        QList<CardState> created;
        const QString folder = dav.addressBook().path(QUrl::FullyDecoded);
        for (const PersonRow& row : std::as_const(persons)) {
            if (claimed.contains(row.rowid) && !copies.contains(row.rowid))
                continue;
            CardState s;
            s.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            s.href = folder + s.uid + QStringLiteral(".vcf");
            s.vcard = CardMapping::newCard(row.fields, s.uid);
            s.fields = row.fields;
            s.rowidHint = row.rowid;
            created.append(s);
        }
        // Noted before they are sent, so that a sync cut off here finds them next time
        // instead of sending them twice.
        for (const CardState& s : std::as_const(created))
            saveState(s);
        flush();
        int done = 0;
        for (CardState s : std::as_const(created)) {
            tell(QStringLiteral("Sending cards"), done++, int(created.size()));
            sendPending(s);
        }
    }

    void sendPending(CardState s)
    {
        QString etag;
        const Write w = put(s.href, s.vcard, QString(), &etag);
        if (w == Write::Done) {
            s.etag = etag.isEmpty() ? QStringLiteral("-") : etag; // "-": sent, ETag not known
            saveState(s);
            ++report.addedThere;
        } else if (w == Write::Refused) {
            refuse(s.fields, refusal);
        } else {
            refuse(s.fields, QStringLiteral("the server answered 412 to the new card"));
        }
    }

    // The token to keep. After writes of our own the server's token has moved on; the
    // newer one is taken when every change it reports is one of ours, for a card made
    // here and deleted elsewhere before the next sync would not show in a later report.
    QString tokenToKeep()
    {
        if (!wrote || newToken.isEmpty())
            return newToken;
        const auto again = dav.syncCollection(startToken);
        if (!again || !*again)
            return QString();
        const DavListing& after = **again;
        for (auto it = after.etags.constBegin(); it != after.etags.constEnd(); ++it) {
            const auto st = states.constFind(it.key());
            if (st == states.constEnd() || st->etag != it.value())
                return QString();
        }
        for (const QString& path : std::as_const(after.removed))
            if (states.contains(path))
                return QString();
        if (!after.delta)
            for (const CardState& st : std::as_const(states))
                if (!after.etags.contains(st.href))
                    return QString();
        return after.syncToken;
    }

    QString newToken;
    QString startToken;
    bool wrote = false;
};

SyncEngine::SyncEngine(SyncStore& store, HttpClient& http, SyncLimits limits)
    : m_store(store), m_http(http), m_limits(limits)
{
}

SyncReport SyncEngine::run(const QUrl& url, const Progress& progress)
{
    SyncReport report;
    const auto finish = [&] {
        report.requests = m_http.requests();
        report.bytesSent = m_http.bytesSent();
        report.bytesReceived = m_http.bytesReceived();
        return report;
    };
    const Result<QUrl> book = CardDavClient::discover(m_http, url);
    if (!book) {
        report.failure = book.failure();
        if (failedWith(book.failure(), HttpFailure::Tls))
            report.certificateFingerprint = m_http.refusedCertificate();
        return finish();
    }
    report.addressBook = *book;
    Run run(m_store, m_http, m_limits, progress, *book, report);
    try {
        run.collection = m_store.collection(HttpClient::shown(run.dav.addressBook()));
        for (const CardState& s : m_store.cards(run.collection))
            run.states.insert(s.href, s);
        // Cards noted but never confirmed by the server.
        run.list();
        run.loadPersons();
        run.link();
        QStringList known = run.states.keys();
        known.sort();
        for (const QString& path : std::as_const(known)) {
            const CardState s = run.states.value(path);
            if (s.etag.isEmpty() && !run.fetched.contains(path) &&
                !run.removedThere.contains(path)) {
                // Noted before it was sent, and the server does not have it: send it now.
                if (run.linked.contains(path)) {
                    run.sendPending(s);
                    continue;
                }
                run.dropState(path);
                continue;
            }
            if (s.etag.isEmpty() && run.removedThere.contains(path)) {
                run.removedThere.remove(path);
                if (run.linked.contains(path))
                    run.sendPending(s);
                else
                    run.dropState(path);
                continue;
            }
            run.syncKnown(path);
        }
        QStringList fresh = run.newThere.values();
        fresh.sort();
        for (const QString& path : std::as_const(fresh))
            run.syncNewThere(path);
        run.sendNewHere();
        if (!run.incomplete) {
            run.flush();
            m_store.setSyncToken(run.collection, run.tokenToKeep());
        }
        run.flush();
    } catch (const Aborted&) {
        try {
            run.flush();
        } catch (const StoreError& e) {
            m_store.rollback();
            report.failure.text += QLatin1Char(' ') + e.message();
        }
    } catch (const StoreError& e) {
        m_store.rollback();
        report.failure = Failure{
            e.number(), QStringLiteral("The book could not be changed: %1").arg(e.message())};
    }
    return finish();
}

} // namespace kinfile
