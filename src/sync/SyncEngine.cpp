// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncEngine.h"

#include "CardMapping.h"

#include <QHash>
#include <QSet>
#include <QUuid>

namespace kinfile {

namespace {

// Thrown by Run::fail to leave a sync from any depth. It carries nothing, because the reason is
// already in the report when it is thrown.
struct Aborted
{
};

// A failure of the book: it ends the run, and the run tells it in its own words.
struct BookFailed
{
    Failure failure;
};

// The value of a call into the book, or the end of the run.
template <typename T> T stored(Result<T> result)
{
    return valueOrThrow<BookFailed>(std::move(result));
}

bool blankText(const QString& s)
{
    return s.trimmed().isEmpty();
}

int sharedFields(const ContactFields& a, const ContactFields& b)
{
    int n = 0;
    for (const Field f : AllFields)
        if (!blankText(a.text(f)) && a.text(f) == b.text(f))
            ++n;
    return n;
}

int filledFields(const ContactFields& a)
{
    int n = 0;
    for (const Field f : AllFields)
        n += blankText(a.text(f)) ? 0 : 1;
    return n;
}

// The rows a sync walks. A contact and its card are linked by the last sync that saw both;
// the table compares each with what that sync left.
constexpr SyncDecision decisionTable[] = {
    {SyncSide::Unchanged, SyncSide::Unchanged, SyncAction::Keep},
    {SyncSide::Unchanged, SyncSide::Changed, SyncAction::TakeServer},
    {SyncSide::Unchanged, SyncSide::Gone, SyncAction::DeleteHere},
    {SyncSide::Changed, SyncSide::Unchanged, SyncAction::SendHere},
    {SyncSide::Changed, SyncSide::Changed, SyncAction::Merge},
    // Nothing typed is lost: a card deleted elsewhere comes back when it was changed here.
    {SyncSide::Changed, SyncSide::Gone, SyncAction::SendAgain},
    {SyncSide::Gone, SyncSide::Unchanged, SyncAction::DeleteThere},
    // Nor is what another device changed: the contact comes back.
    {SyncSide::Gone, SyncSide::Changed, SyncAction::RestoreHere},
    {SyncSide::Gone, SyncSide::Gone, SyncAction::Forget},
    {SyncSide::New, SyncSide::Absent, SyncAction::Upload},
    {SyncSide::Absent, SyncSide::New, SyncAction::AddHere},
    // A first sync with an address book that has the book's contacts already (another
    // address for the same server, or cards another client made of the same contacts).
    {SyncSide::New, SyncSide::New, SyncAction::Match},
};

} // namespace

std::span<const SyncDecision> syncDecisions()
{
    return decisionTable;
}

SyncAction decide(SyncSide here, SyncSide there)
{
    for (const SyncDecision& d : decisionTable)
        if (d.here == here && d.there == there)
            return d.action;
    Q_ASSERT_X(false, "decide", "a pair of sides the sync never meets");
    return SyncAction::Keep;
}

QStringList SyncReport::summary() const
{
    QStringList lines;
    lines.append(SyncEngine::tr("In the book: %1 added, %2 changed, %3 deleted.")
                     .arg(addedHere)
                     .arg(changedHere)
                     .arg(deletedHere));
    lines.append(SyncEngine::tr("On the server: %1 added, %2 changed, %3 deleted.")
                     .arg(addedThere)
                     .arg(changedThere)
                     .arg(deletedThere));
    for (const QString& c : conflicts)
        lines.append(SyncEngine::tr("Changed on both sides: %1").arg(c));
    for (const QString& d : duplicates)
        lines.append(SyncEngine::tr("Same key as another contact: %1").arg(d));
    for (const QString& s : skipped)
        lines.append(SyncEngine::tr("Not taken into the book: %1").arg(s));
    for (const QString& r : refused)
        lines.append(
            SyncEngine::tr("Refused by the server, tried again at the next sync: %1").arg(r));
    if (!failure.text.isEmpty())
        lines.append(failure.text);
    if (!failure.details.isEmpty())
        lines.append(SyncEngine::tr("Details: %1").arg(failure.details));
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
    // Cards of the book's other collections by UID, each with the contact it belongs to.
    QHash<QString, QPair<CardState, qint64>> elsewhere;
    QList<qint64> copies;    // rows made in this run that go to the server as new cards
    bool incomplete = false; // something was left for the next sync
    int pending = 0;         // changes in the open transaction
    bool inTransaction = false;
    QString newToken;
    QString startToken;
    bool wrote = false;
    QString refusal; // why the last write was refused

    // A card and its contact as this sync finds them, against what the last sync left.
    struct Item
    {
        QString path;
        CardState base;                      // as the last sync left it, or as a match gives it
        qint64 rowid = 0;                    // the contact; 0 when there is none
        std::optional<ContactFields> server; // the card's fields now; none when it is gone
        DavCard card;                        // the card as it is now, or as last seen
    };

    Run(SyncStore& s, HttpClient& h, const SyncLimits& l, const Progress& p, const QUrl& book,
        SyncReport& r)
        : store(s), http(h), limits(l), progress(p), dav(h, book), report(r)
    {
    }

    // The report is filled before the throw because Aborted carries no data. For a refused
    // certificate the fingerprint goes along, so that the user can be shown it.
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
            stored(store.begin());
            inTransaction = true;
        }
        if (++pending >= limits.commitEvery)
            flush();
    }
    void flush()
    {
        if (inTransaction) {
            stored(store.commit());
            inTransaction = false;
        }
        pending = 0;
    }

    // ---- local rows -----------------------------------------------------------------------
    void loadPersons()
    {
        persons.clear();
        byKey.clear();
        for (const PersonRow& row : stored(store.persons())) {
            persons.insert(row.rowid, row);
            byKey.insert(foldedContactKey(row.fields), row.rowid);
        }
    }

    // The fields with the smallest change of city that makes the key unique, as repair does.
    ContactFields unique(ContactFields f, qint64 exceptRow, bool* suffixed)
    {
        *suffixed = false;
        const QString city = f.text(Field::City);
        for (int n = 2;; ++n) {
            const auto it = byKey.constFind(foldedContactKey(f));
            if (it == byKey.constEnd() || it.value() == exceptRow)
                return f;
            const QString suffix = QStringLiteral(" %1").arg(n);
            const int room = fieldSize(Field::City) - int(suffix.size());
            f[Field::City] = city.left(std::max(0, room)) + suffix;
            *suffixed = true;
        }
    }

    qint64 insertLocal(const ContactFields& f)
    {
        touch();
        const qint64 rowid = stored(store.insertPerson(f));
        persons.insert(rowid, PersonRow{rowid, f});
        byKey.insert(foldedContactKey(f), rowid);
        return rowid;
    }

    void updateLocal(qint64 rowid, const ContactFields& f)
    {
        touch();
        stored(store.updatePerson(rowid, f));
        byKey.remove(foldedContactKey(persons[rowid].fields));
        persons[rowid].fields = f;
        byKey.insert(foldedContactKey(f), rowid);
    }

    void deleteLocal(qint64 rowid)
    {
        touch();
        stored(store.deletePerson(rowid));
        byKey.remove(foldedContactKey(persons[rowid].fields));
        persons.remove(rowid);
        claimed.remove(rowid);
    }

    void saveState(const CardState& s)
    {
        touch();
        stored(store.putCard(collection, s));
        states.insert(s.href, s);
    }

    void dropState(const QString& path)
    {
        touch();
        stored(store.removeCard(collection, path));
        states.remove(path);
        linked.remove(path);
    }

    // ---- the server ---------------------------------------------------------------------
    void list()
    {
        tell(SyncEngine::tr("Reading the address book"), 0, 0);
        QString token = stored(store.syncToken(collection));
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
        for (const QString& href : std::as_const(listing.foreign))
            report.skipped.append(
                SyncEngine::tr("%1 (not a card of this address book: left alone)").arg(href));
        newToken = listing.syncToken;
        startToken = listing.delta ? token : QString();

        QStringList toFetch;
        for (auto it = listing.etags.constBegin(); it != listing.etags.constEnd(); ++it) {
            const auto s = states.constFind(it.key());
            if (s == states.constEnd()) {
                newThere.insert(it.key());
                toFetch.append(it.key());
            } else if (it.value().isEmpty() || QString::fromUtf8(it.value()) != s->etag) {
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
            tell(SyncEngine::tr("Fetching cards"), int(i), int(paths.size()));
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
                    report.skipped.append(SyncEngine::tr("%1 (the card is larger than %2 MB)")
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
                    // Left for the next sync, and said: the card's change has not reached
                    // the book.
                    report.skipped.append(
                        SyncEngine::tr("%1 (listed by the server, and not given when asked for)")
                            .arg(p));
                    newThere.remove(p);
                    incomplete = true;
                }
            }
        }
    }

    bool refetch(const QString& path)
    {
        // The stale card goes first, so that after a false result nothing is left under this path
        // that could pass for the current card.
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
    // Which contact each card belongs to: the one with the key it had at the last sync, or,
    // for a contact whose key was changed here, the one where it was when enough of it is
    // still as it was. `taken` holds the contacts already spoken for.
    template <class Link>
    void linkCards(const QList<CardState>& cards, QSet<qint64>& taken, Link&& link)
    {
        QList<bool> done(cards.size(), false);
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const CardState& s = cards[i];
            if (s.unmapped)
                continue;
            const auto it = byKey.constFind(foldedContactKey(s.fields));
            if (it != byKey.constEnd() && !taken.contains(it.value())) {
                taken.insert(it.value());
                done[i] = true;
                link(s, it.value());
            }
        }
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const CardState& s = cards[i];
            if (s.unmapped || done[i])
                continue;
            const auto row = persons.constFind(s.rowidHint);
            if (row == persons.constEnd() || taken.contains(row->rowid))
                continue;
            if (sharedFields(row->fields, s.fields) * 2 >= std::max(2, filledFields(s.fields))) {
                taken.insert(row->rowid);
                link(s, row->rowid);
            }
        }
    }

    void link()
    {
        linkCards(states.values(), claimed,
                  [&](const CardState& s, qint64 rowid) { linked.insert(s.href, rowid); });
        // The UIDs the book knows its other contacts by: from the last sync with another
        // collection, else from the card a contact was imported from. Each comes with the
        // contact as that card had it, which is what the two sides had in common.
        QSet<qint64> taken;
        const auto known = [&](const CardState& s, qint64 rowid) {
            if (!claimed.contains(rowid) && !elsewhere.contains(s.uid))
                elsewhere.insert(s.uid, {s, rowid});
        };
        linkCards(stored(store.cardsElsewhere(collection)), taken, known);
        if (!stored(store.keepsCards()))
            return;
        QList<CardState> kept;
        for (const PersonRow& row : std::as_const(persons)) {
            if (claimed.contains(row.rowid) || taken.contains(row.rowid))
                continue;
            CardState s;
            s.vcard = stored(store.keptCard(row.rowid));
            s.uid = s.vcard.isEmpty() ? QString() : CardMapping::uid(s.vcard);
            if (s.uid.isEmpty())
                continue;
            const Result<ContactFields> fields = CardMapping::fields(s.vcard);
            if (!fields)
                continue;
            s.fields = *fields;
            s.rowidHint = row.rowid;
            kept.append(s);
        }
        linkCards(kept, taken, known);
    }

    // ---- what each side did ---------------------------------------------------------------
    SyncSide here(const Item& item) const
    {
        if (item.rowid == 0)
            return SyncSide::Gone;
        return persons[item.rowid].fields.sameTexts(item.base.fields) ? SyncSide::Unchanged
                                                                      : SyncSide::Changed;
    }

    static SyncSide there(const Item& item)
    {
        if (!item.server)
            return SyncSide::Gone;
        return item.server->sameTexts(item.base.fields) ? SyncSide::Unchanged : SyncSide::Changed;
    }

    // The card as the server has it now, after a fetch; false (with the card named as
    // skipped) when the book cannot take it.
    bool readServer(Item& item)
    {
        const auto f = fetched.constFind(item.path);
        if (f == fetched.constEnd())
            return true; // as it was
        const Result<ContactFields> fields = CardMapping::fields(f->data);
        if (!fields) {
            report.skipped.append(QStringLiteral("%1 (%2)").arg(item.path, fields.errorText()));
            return false;
        }
        item.server = *fields;
        item.card = *f;
        return true;
    }

    CardState stateFor(const Item& item, const DavCard& card, const ContactFields& fields,
                       qint64 rowid)
    {
        CardState s;
        s.href = item.path;
        s.etag = card.etag;
        s.uid = item.base.uid.isEmpty() ? CardMapping::uid(card.data) : item.base.uid;
        s.vcard = card.data;
        s.fields = fields;
        s.rowidHint = rowid;
        return s;
    }

    // ---- the actions ----------------------------------------------------------------------
    void apply(SyncAction action, Item& item, int attempt = 0)
    {
        switch (action) {
        case SyncAction::Keep:
            return keep(item);
        case SyncAction::TakeServer:
        case SyncAction::RestoreHere:
        case SyncAction::AddHere:
            return takeServer(item);
        case SyncAction::DeleteHere:
            deleteLocal(item.rowid);
            ++report.deletedHere;
            dropState(item.path);
            return;
        case SyncAction::SendHere:
        case SyncAction::Merge:
            return merge(item, attempt);
        case SyncAction::SendAgain:
            return sendAgain(item, attempt);
        case SyncAction::DeleteThere:
            return deleteThere(item, attempt);
        case SyncAction::Forget:
            dropState(item.path);
            return;
        case SyncAction::Upload:
            return upload(item, attempt);
        case SyncAction::Match:
            claimed.insert(item.rowid);
            linked.insert(item.path, item.rowid);
            return apply(decide(here(item), there(item)), item, attempt);
        }
    }

    // After a write the server refused as changed meanwhile (412): the card as it is now
    // goes through the table again, as a change on both sides, a bounded number of times.
    void again(Item& item, int attempt, const ContactFields& contact)
    {
        if (attempt >= limits.raceRetries) {
            refuse(contact, SyncEngine::tr("the card changed on the server each time it was "
                                           "written"));
            return;
        }
        if (!readServer(item))
            return;
        apply(decide(here(item), there(item)), item, attempt + 1);
    }

    // A change the server would not take: named, and left as it is for the next sync.
    void refuse(const ContactFields& contact, const QString& why)
    {
        report.refused.append(QStringLiteral("%1 (%2)").arg(contact.displayName(), why));
        incomplete = true;
    }

    void keep(const Item& item)
    {
        const auto known = states.constFind(item.path);
        if (known == states.constEnd() || known->etag != item.card.etag ||
            known->vcard != item.card.data || known->rowidHint != item.rowid)
            saveState(stateFor(item, item.card, item.base.fields, item.rowid));
    }

    // The contact (or a new one) takes the server's fields; a key taken by another contact
    // gets a suffix.
    void takeServer(Item& item) { takeFields(item, *item.server); }

    void takeFields(Item& item, const ContactFields& server)
    {
        bool suffixed = false;
        const ContactFields f = unique(server, item.rowid, &suffixed);
        if (suffixed)
            report.duplicates.append(SyncEngine::tr("%1 (kept with the city \"%2\")")
                                         .arg(f.displayName(), f.text(Field::City).trimmed()));
        if (item.rowid == 0) {
            item.rowid = insertLocal(f);
            ++report.addedHere;
        } else if (!persons[item.rowid].fields.sameTexts(f)) {
            updateLocal(item.rowid, f);
            ++report.changedHere;
        }
        claimed.insert(item.rowid);
        linked.insert(item.path, item.rowid);
        saveState(stateFor(item, item.card, f, item.rowid));
    }

    // Keeps the local version of a contact as a new contact beside the server's.
    void keepCopy(const ContactFields& local)
    {
        bool suffixed = false;
        const ContactFields f = unique(local, 0, &suffixed);
        const qint64 rowid = insertLocal(f);
        ++report.addedHere;
        claimed.insert(rowid);
        copies.append(rowid);
        report.conflicts.append(
            SyncEngine::tr("%1 (your version is kept as \"%2\", city \"%3\")")
                .arg(local.displayName(), f.displayName(), f.text(Field::City).trimmed()));
    }

    enum class Write
    {
        Done,
        Changed, // 412, with the card fetched again
        Gone,    // 404, or a 412 with no card to fetch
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

    // Changed here, and perhaps there: each side's changes are kept, field by field; a
    // field changed on both sides to two different texts is a conflict, and the same
    // change made on both sides is none.
    void merge(Item& item, int attempt)
    {
        const ContactFields local = persons[item.rowid].fields;
        const ContactFields& server = *item.server;
        const ContactFields& base = item.base.fields;
        ContactFields merged = local;
        bool conflict = false;
        for (const Field f : AllFields) {
            const bool changedHere = local.text(f) != base.text(f);
            const bool changedThere = server.text(f) != base.text(f);
            if (changedThere && !changedHere)
                merged[f] = server[f];
            else if (changedThere && changedHere && server.text(f) != local.text(f))
                conflict = true;
        }
        if (conflict) {
            takeServer(item);
            keepCopy(local);
            return;
        }
        if (merged.sameTexts(server)) {
            takeFields(item, merged);
            return;
        }
        const QByteArray card = CardMapping::patch(item.card.data, merged);
        QString etag;
        switch (put(item.path, card, item.card.etag, &etag)) {
        case Write::Changed:
            return again(item, attempt, merged);
        case Write::Gone:
            item.server.reset();
            fetched.remove(item.path);
            if (attempt >= limits.raceRetries)
                return refuse(merged, SyncEngine::tr("the card went and came back on the server "
                                                     "each time it was written"));
            return apply(decide(here(item), there(item)), item, attempt + 1);
        case Write::Refused:
            return refuse(merged, refusal);
        case Write::Done:
            break;
        }
        if (!merged.sameTexts(local)) {
            updateLocal(item.rowid, merged);
            ++report.changedHere;
        }
        saveState(stateFor(item, DavCard{item.path, etag, card, 200}, merged, item.rowid));
        ++report.changedThere;
    }

    // Deleted there, changed here: the card comes back, with the contact as it is now.
    void sendAgain(Item& item, int attempt)
    {
        const ContactFields local = persons[item.rowid].fields;
        const QByteArray card = CardMapping::patch(item.base.vcard, local);
        QString etag;
        switch (put(item.path, card, QString(), &etag)) {
        case Write::Changed: // a card is there again
            return again(item, attempt, local);
        case Write::Gone:
            return refuse(local, SyncEngine::tr("the server answered 412 to the card, and "
                                                "has none in its place"));
        case Write::Refused:
            return refuse(local, refusal);
        case Write::Done:
            break;
        }
        saveState(stateFor(item, DavCard{item.path, etag, card, 200}, local, item.rowid));
        ++report.addedThere;
        report.conflicts.append(
            SyncEngine::tr("%1 (deleted on the server, changed here: sent again)")
                .arg(local.displayName()));
    }

    void deleteThere(Item& item, int attempt)
    {
        wrote = true;
        const Result<DavWrite> w = dav.remove(item.path, item.card.etag);
        if (!w) {
            if (!failedWith(w.failure(), HttpFailure::Server))
                fail(w.failure());
            return refuse(item.base.fields, w.errorText());
        }
        if (w->status == 412) {
            if (refetch(item.path))
                return again(item, attempt, item.base.fields);
            // Gone meanwhile: nothing left to delete.
        }
        ++report.deletedThere;
        dropState(item.path);
    }

    // A new card for a contact, under a new UID. Its state was noted before it was sent,
    // with no ETag, so that a sync cut off here finds it next time instead of sending it
    // twice.
    void upload(Item& item, int attempt)
    {
        const CardState noted = item.base;
        QString etag;
        switch (put(item.path, noted.vcard, QString(), &etag)) {
        case Write::Done: {
            CardState s = noted;
            s.etag = etag.isEmpty() ? QStringLiteral("-") : etag; // "-": sent, ETag not known
            saveState(s);
            ++report.addedThere;
            return;
        }
        case Write::Changed:
            // The server has a card under this new name already: the two are matched as
            // on a first sync.
            if (readServer(item)) {
                item.base.fields = shared(persons[item.rowid].fields, *item.server);
                item.base.vcard = item.card.data;
                if (sameContact(persons[item.rowid].fields, *item.server))
                    return apply(decide(SyncSide::New, SyncSide::New), item, attempt + 1);
            }
            [[fallthrough]];
        case Write::Gone:
            return refuse(noted.fields, SyncEngine::tr("the server answered 412 to the new card"));
        case Write::Refused:
            return refuse(noted.fields, refusal);
        }
    }

    // ---- matching ---------------------------------------------------------------------------
    // Two contacts are the same when their keys are and no field says otherwise: a field
    // may be empty on one side, not different on both.
    static bool sameContact(const ContactFields& a, const ContactFields& b)
    {
        if (foldedContactKey(a) != foldedContactKey(b))
            return false;
        for (const Field f : AllFields)
            if (a.text(f) != b.text(f) && !blankText(a.text(f)) && !blankText(b.text(f)))
                return false;
        return true;
    }

    // What a matched pair is taken to have had in common: where the two differ, the empty
    // side, so that the field filled in on the other side is its change.
    static ContactFields shared(const ContactFields& a, const ContactFields& b)
    {
        ContactFields f = a;
        for (const Field k : AllFields)
            if (a.text(k) != b.text(k) && blankText(b.text(k)))
                f[k] = b[k];
        return f;
    }

    // A card the book has not seen: a contact of the book's (by the UID it has in another
    // collection, else the same contact) or a new one.
    void syncNewThere(const QString& path)
    {
        const auto f = fetched.constFind(path);
        if (f == fetched.constEnd())
            return;
        Item item;
        item.path = path;
        item.card = *f;
        const Result<ContactFields> server = CardMapping::fields(f->data);
        if (!server) {
            report.skipped.append(QStringLiteral("%1 (%2)").arg(path, server.errorText()));
            CardState s;
            s.href = path;
            s.etag = f->etag;
            s.uid = CardMapping::uid(f->data);
            s.unmapped = true;
            saveState(s);
            return;
        }
        item.server = *server;

        const QString uid = CardMapping::uid(f->data);
        const auto known = uid.isEmpty() ? elsewhere.constEnd() : elsewhere.constFind(uid);
        if (known != elsewhere.constEnd() && !claimed.contains(known->second) &&
            persons.contains(known->second)) {
            item.rowid = known->second;
            item.base = known->first;
            item.base.href = path;
            return apply(decide(SyncSide::New, SyncSide::New), item);
        }
        const auto same = byKey.constFind(foldedContactKey(*server));
        if (same != byKey.constEnd() && !claimed.contains(same.value()) &&
            sameContact(persons[same.value()].fields, *server)) {
            item.rowid = same.value();
            item.base.fields = shared(persons[item.rowid].fields, *server);
            item.base.vcard = f->data;
            return apply(decide(SyncSide::New, SyncSide::New), item);
        }
        apply(decide(SyncSide::Absent, SyncSide::New), item);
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
        for (const CardState& s : std::as_const(created))
            saveState(s);
        flush();
        int done = 0;
        for (const CardState& s : std::as_const(created)) {
            tell(SyncEngine::tr("Sending cards"), done++, int(created.size()));
            sendPending(s);
        }
    }

    void sendPending(const CardState& s)
    {
        Item item;
        item.path = s.href;
        item.base = s;
        item.rowid = linked.value(s.href, s.rowidHint);
        claimed.insert(item.rowid);
        linked.insert(item.path, item.rowid);
        apply(decide(SyncSide::New, SyncSide::Absent), item);
    }

    // A card this book knew at the last sync.
    void syncKnown(const QString& path)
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
        Item item;
        item.path = path;
        item.base = s;
        item.rowid = linked.value(path, 0);
        item.card = DavCard{path, s.etag, s.vcard, 200};
        if (!removedThere.contains(path)) {
            item.server = s.fields;
            if (!readServer(item))
                return; // left as it was for the next sync
        }
        apply(decide(here(item), there(item)), item);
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
            if (st == states.constEnd() || st->etag != QString::fromUtf8(it.value()))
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
        run.collection = stored(m_store.collection(HttpClient::shown(run.dav.addressBook())));
        for (const CardState& s : stored(m_store.cards(run.collection)))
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
            stored(m_store.setSyncToken(run.collection, run.tokenToKeep()));
            stored(m_store.dropFormerCards());
        }
        run.flush();
    } catch (const Aborted&) {
        try {
            run.flush();
        } catch (const BookFailed& e) {
            m_store.rollback();
            if (!failedWith(report.failure, HttpFailure::Cancelled)) {
                report.failure.text += QLatin1Char(' ') + e.failure.text;
                report.failure.details +=
                    (report.failure.details.isEmpty() ? QString() : QStringLiteral("\n")) +
                    e.failure.details;
            }
        }
    } catch (const BookFailed& e) {
        m_store.rollback();
        // A write cut short by the user's stop is the stop, not a fault of the book. Otherwise
        // the store's plain words go in the text, what the engine said only in the details.
        report.failure =
            m_http.cancelRequested()
                ? httpFailure(HttpFailure::Cancelled,
                              SyncEngine::tr("The synchronization was stopped."))
                : Failure{e.failure.number,
                          SyncEngine::tr("The book could not be changed: %1").arg(e.failure.text),
                          e.failure.details};
    }
    return finish();
}

} // namespace kinfile
