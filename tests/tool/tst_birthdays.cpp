// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool birthdays and export --format ics: the birthdays of the cards kept with the
// contacts (imported, or synced), the next first, and a calendar that python3-icalendar reads
// as one yearly event for each.

#include "store/ContactTable.h"
#include "store/SyncState.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kinfile;
using namespace kinfile::test;
using namespace Qt::StringLiterals;

namespace {

// Cards as phones and other programs write their BDAY.
const QByteArray Cards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nBDAY:1987-01-05\r\n"
    "EMAIL:ann@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Leap;Lea;;;\r\nBDAY:--0229\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Old;Otto;;;\r\n"
    "BDAY;X-APPLE-OMIT-YEAR=1604:1604-12-31\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Basic;Bea;;;\r\nBDAY:19900103\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Timed;Tim;;;\r\n"
    "BDAY:1990-03-04T00:00:00Z\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Texty;Tex;;;\r\n"
    "BDAY;VALUE=text:circa 1800\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Past;Pia;;;\r\nBDAY:1980-01-02\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:None;Nora;;;\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\n"
    "N:Ärger\\; Grün\\, Jünior;Öööööööööööööööööööö;;;\r\n"
    "BDAY:2000-06-15\r\nEND:VCARD\r\n";

// First name, then last name, though the card's N field has them the other way round and with its
// semicolon and comma escaped. Those two characters need escaping again in the calendar, and the
// many two-octet letters make its summary line long enough to be folded.
const QString LongName = u"Öööööööööööööööööööö Ärger; Grün, Jünior"_s;

} // namespace

// initTestCase() imports the nine cards into one book, and listed(), noneOrWrong() and calendar()
// then run the tool on it without adding to it. synced() builds a book of its own through
// SyncStore, so its contact does not show up in the others' expected lists. Seven of the nine
// cards give a birthday: Nora has no BDAY, and Tex has free text that is no date.
class TestBirthdays : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

    // Fixes the day to count from at 2027-01-03, so that the distances and ages do not depend on
    // the clock. Tests that choose their own --from call the tool directly.
    ToolRun birthdays(const QStringList& options)
    {
        return runKinfileTool(QStringList{QStringLiteral("--book"), m_book,
                                          QStringLiteral("birthdays"), QStringLiteral("--from"),
                                          QStringLiteral("2027-01-03")} +
                              options);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // No book is created here; the import below starts from a path where no file exists.
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        const QString cards = m_dir.filePath(QStringLiteral("cards.vcf"));
        QFile f(cards);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Cards);
        // Writes out what the QFile still buffers, before another program reads the file.
        f.close();
        const ToolRun imported =
            runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("import"), cards});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    }

    void listed_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        // Sorted by the next occurrence, counted from 2027-01-03. Pia's 2 January is just past, so
        // she comes last with 2028-01-02 and turns 2028 - 1980 = 48. Lea's card gives no year and
        // Otto's marks its 1604 as one to leave out, so neither has an age. Lea's 29 February
        // falls on the 28th, as 2027 is no leap year: 28 days to the end of January and 28 more
        // make 56.
        const QStringList all = {
            u"2027-01-03  today        Bea Basic (37)"_s,
            u"2027-01-05  in 2 days    Ann Smith (40)"_s,
            u"2027-02-28  in 56 days   Lea Leap"_s,
            u"2027-03-04  in 60 days   Tim Timed (37)"_s,
            u"2027-06-15  in 163 days  "_s + LongName + u" (27)"_s,
            u"2027-12-31  in 362 days  Otto Old"_s,
            u"2028-01-02  in 364 days  Pia Past (48)"_s,
        };
        QTest::newRow("all, the next first") << QStringList{} << all;
        // The last day counts: with --days 2, Ann's birthday on 5 January, two days after the 3rd,
        // is still listed.
        QTest::newRow("the next two days") << QStringList{u"--days"_s, u"2"_s} << all.mid(0, 2);
        // Zero is a valid count and leaves today's birthdays. This row also covers the spelling
        // with an equals sign.
        QTest::newRow("today") << QStringList{u"--days=0"_s} << all.mid(0, 1);
    }
    void listed()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        const ToolRun r = birthdays(options);
        QCOMPARE(r.exitCode, 0);
        QStringList out = QString::fromUtf8(r.out).split(u'\n');
        // The output ends with a line break, so splitting leaves one empty piece at the end.
        // Taking it off here also checks that the break is there.
        QCOMPARE(out.takeLast(), QString());
        QCOMPARE(out, lines);
    }

    // A synced contact's birthday is the server's card's, linked by the contact's key.
    void synced()
    {
        const QString book = m_dir.filePath(QStringLiteral("synced.mdb"));
        // The path without .mdb, which createContactBook() adds; it must name the same file as
        // book above.
        orThrow(createContactBook(m_dir.filePath(QStringLiteral("synced"))));
        {
            // The store lives in this inner block, so it is gone before the tool opens the same
            // book.
            SyncStore store = orThrow(SyncStore::open(book));
            const qint64 collection =
                orThrow(store.collection(QStringLiteral("https://dav.example/ab/")));
            ContactFields fields;
            fields[PersonColumn::FName] = QStringLiteral("Sam");
            fields[PersonColumn::LName] = QStringLiteral("Synced");
            fields[PersonColumn::AC] = QStringLiteral("416");
            fields[PersonColumn::City] = QStringLiteral("Toronto");
            CardState card;
            card.href = QStringLiteral("/ab/sam.vcf");
            card.etag = QStringLiteral("\"1\"");
            card.uid = QStringLiteral("sam");
            card.vcard = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:sam\r\nN:Synced;Sam;;;\r\n"
                         "BDAY:1970-01-04\r\nEND:VCARD\r\n";
            card.fields = fields;
            // The contact and the card get the same fields, which is what links the two.
            card.rowidHint = orThrow(store.insertPerson(fields));
            orThrow(store.putCard(collection, card));
            // A card whose contact is gone from the book is nobody's birthday.
            CardState gone = card;
            // As a copy, this card keeps Sam's rowidHint and Sam's vCard; its href and last name
            // differ. No contact is named "Gone", so the row hint alone must not link it, or Sam
            // would be listed twice.
            gone.href = QStringLiteral("/ab/gone.vcf");
            gone.fields[PersonColumn::LName] = QStringLiteral("Gone");
            orThrow(store.putCard(collection, gone));
        }
        const ToolRun r =
            runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("birthdays"),
                            QStringLiteral("--from"), QStringLiteral("2027-01-03")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), u"2027-01-04  tomorrow     Sam Synced (57)\n"_s);
    }

    void noneOrWrong_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // The book's birthdays after 15 June begin again on 31 December, so the week from 1 July
        // has none. That is exit code 1, apart from the 2 for options that are wrong.
        QTest::newRow("none in the days asked")
            << QStringList{u"--from"_s, u"2027-07-01"_s, u"--days"_s, u"7"_s} << 1;
        QTest::newRow("days not a number") << QStringList{u"--days"_s, u"x"_s} << 2;
        QTest::newRow("days out of range") << QStringList{u"--days"_s, u"400"_s} << 2;
        // Well formed, but no such day exists, so checking the pattern of digits would not be
        // enough.
        QTest::newRow("not a date") << QStringList{u"--from"_s, u"2027-02-30"_s} << 2;
    }
    void noneOrWrong()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        const ToolRun r = runKinfileTool(
            QStringList{QStringLiteral("--book"), m_book, QStringLiteral("birthdays")} + options);
        QCOMPARE(r.exitCode, exitCode);
        // Standard output stays empty in both cases.
        QVERIFY(r.out.isEmpty());
    }

    // The calendar as a calendar program reads it: python3-icalendar parses it, and dateutil
    // (which it depends on) expands each yearly rule to its day in 2027.
    void calendar()
    {
        const QString ics = m_dir.filePath(QStringLiteral("birthdays.ics"));
        const ToolRun r = runKinfileTool({QStringLiteral("--book"), m_book,
                                          QStringLiteral("export"), QStringLiteral("--format"),
                                          QStringLiteral("ics"), QStringLiteral("--output"), ics});
        QCOMPARE(r.exitCode, 0);
        // The same seven birthdays that listed() expects, with Nora and Tex left out.
        QVERIFY2(r.err.contains(QStringLiteral("Exported: 7 birthdays.")), qPrintable(r.err));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(ics).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QFile file(ics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The size counts octets, not letters, so an "ö" counts as two, as the folding rule wants
        // it.
        for (const QByteArray& line : file.readAll().split('\n'))
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR

        // Prints one JSON object for each event. The search for its day starts at midnight on 1
        // January 2027, and inc=True lets an occurrence at that very moment count. The start is a
        // plain date, so it is combined with midnight to give the rule the datetime it needs.
        const char* script = R"(
import datetime, json, sys
import icalendar
from dateutil.rrule import rrulestr
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = []
for e in cal.walk('VEVENT'):
    start = e.decoded('dtstart')
    rule = rrulestr(e['rrule'].to_ical().decode(),
                    dtstart=datetime.datetime.combine(start, datetime.time()))
    day = rule.after(datetime.datetime(2027, 1, 1), inc=True)
    events.append({'summary': str(e['summary']), 'start': start.isoformat(),
                   'freq': e['rrule']['FREQ'][0], 'in2027': day.date().isoformat(),
                   'uid': str(e['uid'])})
print(json.dumps(events))
)";
        QProcess python;
        // With -c, the argument after the script becomes sys.argv[1], the calendar's path.
        python.start(systemPython(), {QStringLiteral("-c"), QString::fromUtf8(script), ics});
        QVERIFY(python.waitForFinished(60000));
        // If a module cannot be imported or the calendar cannot be parsed, python exits with an
        // error, and its traceback becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QJsonArray events = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // Keyed by summary, so the order of the events in the file does not matter.
        QMap<QString, QString> seen;
        QSet<QString> uids;
        for (const QJsonValue& v : events) {
            const QJsonObject e = v.toObject();
            QCOMPARE(e[u"freq"_s].toString(), u"YEARLY"_s);
            seen.insert(e[u"summary"_s].toString(),
                        e[u"start"_s].toString() + u' ' + e[u"in2027"_s].toString());
            uids.insert(e[u"uid"_s].toString());
        }
        // Without a year known, the events start this year, the 29th in the last leap year.
        const int year = QDate::currentDate().year();
        // Goes back to a year that has a 29 February, the current one included: from 2027 it
        // passes 2026 and 2025 and stops at 2024.
        int leapYear = year;
        while (!QDate::isLeapYear(leapYear))
            --leapYear;
        // Each value is the event's start and then its day in 2027. Where the card gives a year,
        // the event starts on the day of birth itself, as in "1987-01-05 2027-01-05" for Ann.
        const QMap<QString, QString> expected = {
            {u"Birthday of Ann Smith"_s, u"1987-01-05 2027-01-05"_s},
            // The 29th of February falls on the 28th outside leap years.
            {u"Birthday of Lea Leap"_s, u"%1-02-29 2027-02-28"_s.arg(leapYear)},
            {u"Birthday of Otto Old"_s,
             u"%1-12-31 %2"_s.arg(year).arg(year <= 2027 ? u"2027-12-31"_s : u"None"_s)},
            {u"Birthday of Bea Basic"_s, u"1990-01-03 2027-01-03"_s},
            {u"Birthday of Tim Timed"_s, u"1990-03-04 2027-03-04"_s},
            {u"Birthday of Pia Past"_s, u"1980-01-02 2027-01-02"_s},
            // Escaped and folded, it reads back whole.
            {u"Birthday of "_s + LongName, u"2000-06-15 2027-06-15"_s},
        };
        QCOMPARE(seen, expected);
        // Seven different UIDs for seven events: calendar programs take events with the same UID
        // for one and the same.
        QCOMPARE(uids.size(), 7);
    }
};

QTEST_GUILESS_MAIN(TestBirthdays)
#include "tst_birthdays.moc"
