// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Birthdays.h"

#include "exchange/KeptCard.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardReader.h"
#include "store/ContactScan.h"
#include "store/KeptCards.h"
#include "store/SyncState.h"
#include "store/TextFold.h"
#include "store/Utf8Text.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>

#include <algorithm>

namespace kinfile {

namespace {

// The context of this file's texts in the translations.
struct BirthdayTexts
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::Birthdays)
};

std::optional<Birthday> birthdayOfCard(const VCard& card)
{
    const VCardProperty* bday = card.find(u"BDAY");
    if (!bday)
        return std::nullopt;
    const QStringList types = bday->parameterValues(u"VALUE");
    for (const QString& t : types) {
        if (t.compare(u"text", Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    std::optional<Birthday> b = parseBirthday(bday->text());
    // Apple writes a birthday without its year as the year 1604, and says so.
    if (b && b->year == 1604 && bday->hasParameter(u"X-APPLE-OMIT-YEAR"))
        b->year = 0;
    return b;
}

std::optional<VCard> readCard(const QByteArray& bytes)
{
    VCardReader::Options options;
    options.keepOriginal = false;
    VCard card;
    ExchangeProblem problem;
    if (VCardReader::readFirst(bytes, card, problem, options) != VCardReader::Result::Card)
        return std::nullopt;
    return card;
}

ContactFields contactOfRow(const ContactBytes& row)
{
    ContactFields c;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i].isNull())
            c.values[i] = textFromUtf8(row[i]);
    }
    return c;
}

QString fullName(const ContactFields& c)
{
    QStringList parts;
    for (Field f : {Field::FName, Field::MI, Field::LName}) {
        const QString part = c.text(f).trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? BirthdayTexts::tr("(no name)") : parts.join(u' ');
}

// RFC 5545's TEXT: backslash, semicolon, comma and line breaks escaped.
QString escapeText(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u';' || c == u',')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == u'\r' || c.unicode() < 0x20)
            continue;
        out += c;
    }
    return out;
}

// A content line folded at 75 octets, never inside a character, ended by CRLF.
void appendLine(QByteArray& out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    qsizetype room = 75;
    while (bytes.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        room = 74; // the blank that begins a continued line counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

} // namespace

std::optional<Birthday> parseBirthday(const QString& value)
{
    QString v = value.trimmed();
    const qsizetype t = v.indexOf(u'T');
    if (t >= 0)
        v.truncate(t);
    Birthday b;
    QString monthDay;
    if (v.startsWith(u"--")) {
        monthDay = v.mid(2);
    } else {
        QString digits = v;
        digits.remove(u'-');
        if (digits.size() != 8)
            return std::nullopt;
        bool ok = false;
        b.year = digits.left(4).toInt(&ok);
        if (!ok || b.year <= 0)
            return std::nullopt;
        monthDay = digits.mid(4);
    }
    monthDay.remove(u'-');
    if (monthDay.size() != 4)
        return std::nullopt;
    bool okMonth = false, okDay = false;
    b.month = monthDay.left(2).toInt(&okMonth);
    b.day = monthDay.mid(2).toInt(&okDay);
    // A leap year stands in for a birthday without its year, so that the 29th of February is a day.
    if (!okMonth || !okDay || !QDate(b.year ? b.year : 2000, b.month, b.day).isValid())
        return std::nullopt;
    return b;
}

QDate nextBirthday(const Birthday& birthday, const QDate& from)
{
    auto inYear = [&](int year) {
        QDate d(year, birthday.month, birthday.day);
        if (!d.isValid()) // the 29th of February
            d = QDate(year, birthday.month, birthday.day - 1);
        return d;
    };
    QDate next = inYear(from.year());
    if (next < from)
        next = inYear(from.year() + 1);
    return next;
}

Result<QList<ContactBirthday>> birthdaysFrom(Database& db, const QDate& from,
                                             std::optional<int> withinDays)
{
    // The server's cards, by the key the contact had at the last sync.
    QHash<QString, Birthday> synced;
    const Result<QList<SyncedCard>> cards = syncedCards(db);
    if (!cards)
        return cards.failure();
    for (const SyncedCard& card : *cards) {
        if (!card.vcard.contains("BDAY") && !card.vcard.contains("bday"))
            continue;
        const std::optional<VCard> read = readCard(card.vcard);
        if (!read)
            continue;
        if (const std::optional<Birthday> b = birthdayOfCard(*read))
            synced.insert(foldedContactKey(card.fields), *b);
    }
    KeptCards kept(db);
    const Result<bool> anyKept = kept.any();
    if (!anyKept)
        return anyKept.failure();

    QList<ContactBirthday> found;
    if (synced.isEmpty() && !*anyKept)
        return found;
    ContactScanRequest everyone;
    everyone.bookOrder = true;
    std::optional<Failure> unread; // a kept card that could not be read ends the scan
    const Result<void> scanned =
        scanContacts(db, everyone, [&](qint64 rowid, const ContactBytes& row) {
            std::optional<Birthday> birthday;
            ContactFields contact = contactOfRow(row);
            if (!synced.isEmpty()) {
                const auto it = synced.constFind(foldedContactKey(contact));
                if (it != synced.constEnd())
                    birthday = *it;
            }
            if (!birthday && *anyKept) {
                const Result<std::optional<KeptCard>> card = kept.card(rowid);
                if (!card) {
                    unread = card.failure();
                    return false;
                }
                if (*card) {
                    if (const std::optional<VCard> read = KeptCardRules::cardOf(**card, contact))
                        birthday = birthdayOfCard(*read);
                }
            }
            if (!birthday)
                return true;
            ContactBirthday b;
            b.contact = std::move(contact);
            b.birthday = *birthday;
            b.next = nextBirthday(*birthday, from);
            b.days = int(from.daysTo(b.next));
            if (!withinDays || b.days <= *withinDays)
                found.append(std::move(b));
            return true;
        });
    if (!scanned)
        return scanned.failure();
    if (unread)
        return *unread;
    // The book's order within a day: the scan gave it, and the sort keeps it.
    std::stable_sort(
        found.begin(), found.end(),
        [](const ContactBirthday& a, const ContactBirthday& b) { return a.days < b.days; });
    return found;
}

QByteArray birthdayLine(const ContactBirthday& b)
{
    auto inDays = [](int days) {
        return days == 0   ? BirthdayTexts::tr("today")
               : days == 1 ? BirthdayTexts::tr("tomorrow")
                           : BirthdayTexts::tr("in %n days", nullptr, days);
    };
    // The names line up under one another: the column is as wide as its widest text.
    const qsizetype whenWidth = std::max({inDays(0).size(), inDays(1).size(), inDays(366).size()});
    QString line = QStringLiteral("%1  %2  %3")
                       .arg(b.next.toString(Qt::ISODate), inDays(b.days).leftJustified(whenWidth),
                            fullName(b.contact));
    if (b.birthday.year)
        line += QStringLiteral(" (%1)").arg(b.next.year() - b.birthday.year);
    for (QChar& c : line) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    return line.toUtf8() + '\n';
}

QByteArray birthdayCalendar(const QList<ContactBirthday>& birthdays, const QDateTime& stampUtc)
{
    QByteArray out;
    appendLine(out, QStringLiteral("BEGIN:VCALENDAR"));
    appendLine(out, QStringLiteral("VERSION:2.0"));
    appendLine(out, QStringLiteral("PRODID:-//Kinfile//kinfile-tool//EN"));
    appendLine(out, QStringLiteral("CALSCALE:GREGORIAN"));
    const QString stamp = stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const ContactBirthday& b : birthdays) {
        const bool leapDay = b.birthday.month == 2 && b.birthday.day == 29;
        int year = b.birthday.year;
        if (!year) {
            // No year known: the events start this year, or in the last leap year for the 29th.
            year = stampUtc.date().year();
            while (leapDay && !QDate::isLeapYear(year))
                --year;
        }
        const QDate start(year, b.birthday.month, b.birthday.day);
        // The same contact gets the same event in every export, so that importing it again
        // replaces the event instead of adding another.
        QString uid = contactUid(b.contact);
        uid.remove(QStringLiteral("urn:uuid:"));
        appendLine(out, QStringLiteral("BEGIN:VEVENT"));
        appendLine(out, QStringLiteral("UID:%1-birthday@kinfile").arg(uid));
        appendLine(out, QStringLiteral("DTSTAMP:") + stamp);
        appendLine(out, QStringLiteral("DTSTART;VALUE=DATE:") + start.toString(u"yyyyMMdd"));
        appendLine(out, QStringLiteral("DURATION:P1D"));
        // Outside leap years the 29th of February falls on the last day of the month.
        appendLine(out, leapDay ? QStringLiteral("RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1")
                                : QStringLiteral("RRULE:FREQ=YEARLY"));
        appendLine(out,
                   QStringLiteral("SUMMARY:") +
                       escapeText(BirthdayTexts::tr("Birthday of %1").arg(fullName(b.contact))));
        appendLine(out, QStringLiteral("TRANSP:TRANSPARENT"));
        appendLine(out, QStringLiteral("END:VEVENT"));
    }
    appendLine(out, QStringLiteral("END:VCALENDAR"));
    return out;
}

} // namespace kinfile
