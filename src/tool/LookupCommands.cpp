// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LookupCommands.h"

#include "AddAddress.h"
#include "Birthdays.h"
#include "BookFailure.h"
#include "ContactOutput.h"
#include "store/ContactScan.h"
#include "store/Database.h"
#include "store/LikePattern.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <array>
#include <optional>

namespace kinfile {

namespace {

using Column = PersonColumn::Field;

// The context of this file's texts in the translations.
struct LookupTexts
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::LookupCommands)
};

// What stops a command before or during its work, carried to the one place that reports it.
struct CommandFailure
{
    // Thrown by the helpers below and caught in runLookupCommand and runBirthdayExport, which hand
    // it to reportFailure for exit status 2.
    QString message;
    bool usage = false; // the command line is wrong: the usage follows
};

// Only marked for translation here; reportFailure translates it through LookupTexts, so the
// context named here must stay the same as the one declared there.
const char* const LookupUsage =
    QT_TRANSLATE_NOOP("kinfile::LookupCommands",
                      "Usage:\n"
                      "  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]\n"
                      "  kinfile-tool [--book FILE] show [TEXT] [--field NAME]\n"
                      "  kinfile-tool [--book FILE] query [--no-first-line] TEXT\n"
                      "  kinfile-tool [--book FILE] add-address < MESSAGE\n"
                      "  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]\n"
                      "See kinfile-tool --help.\n");

// The fields a --field NAME may name: the book's own names, and the find dialog's entries.
std::optional<int> fieldNamed(const QString& name)
{
    // The result is a position in PersonFields here and a Column value further down, and callers
    // index a row with either. The code relies on PersonFields standing in the order of Column.
    for (std::size_t i = 0; i < PersonFields.size(); ++i) {
        if (name.compare(QLatin1String(PersonFields[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    static const struct
    {
        const char* entry;
        Column field;
    } entries[] = {
        {"First Name", Column::FName},
        {"Middle Initial", Column::MI},
        {"Last Name", Column::LName},
        {"Address", Column::Address},
        {"City", Column::City},
        {"State", Column::State},
        {"Zip Code", Column::Zip},
        {"Email", Column::Email},
        {"Area Code", Column::AC},
        {"Voice Phone", Column::VPhone},
        {"Data/Fax Phone", Column::DPhone},
        {"Comments", Column::Comments},
    };
    for (const auto& e : entries) {
        if (name.compare(QLatin1String(e.entry), Qt::CaseInsensitive) == 0)
            return int(e.field);
    }
    return std::nullopt;
}

// The options of one command: flags with a value, flags alone, and the texts between them.
struct CommandLine
{
    QStringList texts;
    QHash<QString, QString> values;
    QSet<QString> flags;
};

// Each command passes its own lists: `valued` for options that take a value, `alone` for those
// that do not. Anything else beginning with a hyphen ends as a usage failure, unless it follows
// "--" or is a single "-". An option given twice keeps its last value.
CommandLine parseOptions(const QStringList& options, const QStringList& valued,
                         const QStringList& alone)
{
    CommandLine line;
    bool textsOnly = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& arg = options[i];
        if (textsOnly || !arg.startsWith(u"--")) {
            // A single "-" or a text that begins with one is a text: a search may begin with a
            // hyphen after "--".
            if (!textsOnly && arg.startsWith(u'-') && arg.size() > 1)
                throw CommandFailure{LookupTexts::tr("unknown option %1").arg(arg), true};
            line.texts.append(arg);
            continue;
        }
        if (arg == u"--") {
            textsOnly = true;
            continue;
        }
        // Only the first = divides: "--format=a=b" gives the name "--format" and the value "a=b".
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        if (valued.contains(name)) {
            if (eq >= 0) {
                line.values.insert(name, arg.mid(eq + 1));
            } else if (i + 1 < options.size()) {
                // The next argument is taken whatever it looks like, so a value may itself begin
                // with hyphens.
                line.values.insert(name, options[++i]);
            } else {
                throw CommandFailure{LookupTexts::tr("%1 needs a value").arg(name), true};
            }
        } else if (alone.contains(arg)) {
            // The whole argument was compared, not the name before a =, so "--no-first-line=x" is
            // refused as unknown.
            line.flags.insert(arg);
        } else {
            throw CommandFailure{LookupTexts::tr("unknown option %1").arg(arg), true};
        }
    }
    return line;
}

// A missing file is thrown as a CommandFailure with its own text, while a failure to open comes
// back in the Result for fromBook to turn into a BookFailure.
Result<std::unique_ptr<Database>> openExistingBook(const QString& path)
{
    // Looking up never makes a book: a mail client asking the wrong file should hear so.
    if (!QFileInfo::exists(path))
        throw CommandFailure{LookupTexts::tr("%1: there is no contact book here")
                                 .arg(QDir::toNativeSeparators(path))};
    return Database::open(path);
}

// The Like pattern that takes TEXT as it stands, every pattern character a literal.
QString literalPattern(const QString& text)
{
    // Each pattern character is put in brackets, as a set of one: "a*b" becomes "a[*]b" and finds
    // only a real asterisk.
    QString pattern;
    pattern.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            pattern += u'[';
            pattern += c;
            pattern += u']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// Throws when the pattern has too many steps and never returns null, so callers use the result
// without a test.
std::unique_ptr<LikePattern> compiled(const QString& pattern)
{
    auto compiledPattern = std::make_unique<LikePattern>(pattern);
    if (compiledPattern->automatonSteps() > LikePattern::MaxSteps)
        throw CommandFailure{LookupTexts::tr("the search text is too long (at most %1 characters)")
                                 .arg(LikePattern::MaxSteps)};
    return compiledPattern;
}

// A null view is a field with no value and matches nothing, not even a lone "*". An empty view
// that is not null is still given to the pattern.
bool matches(const LikePattern& pattern, QByteArrayView value)
{
    return !value.isNull() &&
           pattern.matchesUtf8(reinterpret_cast<const unsigned char*>(value.data()),
                               std::size_t(value.size()));
}

// The contacts whose field begins with TEXT, as the contact window's Find takes it: letter
// case ignored, the Find's pattern characters kept, a field with no value matching nothing.
struct BeginsWith
{
    std::unique_ptr<LikePattern> pattern;
    // Positions in a ContactBytes row. A contact is accepted as soon as one of them matches.
    std::vector<int> fields;

    BeginsWith(const QString& text, const QString& fieldName)
        : pattern(compiled(text + QLatin1Char('*')))
    {
        // A missing --field arrives as a null string from values.value(). Testing isNull and not
        // isEmpty keeps it apart from an empty name that was given, which goes on to fieldNamed.
        if (fieldName.isNull()) {
            for (std::size_t i = 0; i < PersonFields.size(); ++i)
                fields.push_back(int(i));
            return;
        }
        const std::optional<int> field = fieldNamed(fieldName);
        if (!field)
            throw CommandFailure{LookupTexts::tr("no field %1; the fields are %2")
                                     .arg(fieldName, personFieldNames().join(u", ")),
                                 true};
        fields.push_back(*field);
    }

    // The accept function holds `this`, so the BeginsWith must stay alive and in its place until
    // the scan is over.
    ContactScanRequest request() const
    {
        ContactScanRequest r;
        r.tested = fields;
        r.accept = [this](const ContactBytes& row) {
            for (int f : fields) {
                if (matches(*pattern, row[std::size_t(f)]))
                    return true;
            }
            return false;
        };
        return r;
    }
};

// Prints each match as the scan reaches it and returns 0 when there was one, 1 when there was
// none.
int runFind(Database& db, const CommandLine& line, OutputBuffer& out)
{
    if (line.texts.size() != 1)
        throw CommandFailure{LookupTexts::tr("find needs one TEXT"), true};
    // Read before the scan, so that a mistake in the template is reported before a contact is
    // printed.
    const ContactTemplate format = ContactTemplate::parse(
        line.values.value(QStringLiteral("--format"), ContactTemplate::defaultFind()));
    if (!format.ok())
        throw CommandFailure{format.error(), true};
    const BeginsWith search(line.texts.first(), line.values.value(QStringLiteral("--field")));
    qint64 found = 0;
    fromBook(scanContacts(db, search.request(), [&](qint64, const ContactBytes& row) {
        out.append(format.apply(row));
        ++found;
        return true;
    }));
    return found > 0 ? 0 : 1;
}

// Prints one contact in full at most. With a TEXT the scan goes on after the first match, only to
// count the others for the note on the error stream.
int runShow(Database& db, const CommandLine& line, OutputBuffer& out, const LookupIo& io)
{
    if (line.texts.size() > 1)
        throw CommandFailure{LookupTexts::tr("show takes at most one TEXT"), true};
    // Declared outside the block that fills it because the request's accept function points into
    // it and is used by the scan below. emplace builds it in place, so that pointer stays good.
    std::optional<BeginsWith> search;
    ContactScanRequest request;
    if (!line.texts.isEmpty()) {
        search.emplace(line.texts.first(), line.values.value(QStringLiteral("--field")));
        request = search->request();
    } else if (line.values.contains(QStringLiteral("--field"))) {
        throw CommandFailure{LookupTexts::tr("--field needs a TEXT to look for"), true};
    }
    qint64 found = 0;
    fromBook(scanContacts(db, request, [&](qint64, const ContactBytes& row) {
        // The increment comes after the comparison: the first contact sees 0 and is printed, later
        // ones are only counted.
        if (found++ == 0)
            out.append(contactInFull(row));
        // Without a text the first contact is all there is to read.
        return search.has_value();
    }));
    // Reached only with a TEXT, since without one the scan stops at a count of 1. The note goes to
    // the error stream to keep the printed contact apart from it.
    if (found > 1) {
        std::fprintf(io.err, "kinfile-tool: %s\n",
                     LookupTexts::tr("%n contacts match; this is the first of them "
                                     "(kinfile-tool find lists them all)",
                                     nullptr, int(found))
                         .toLocal8Bit()
                         .constData());
    }
    return found > 0 ? 0 : 1;
}

// A text of ASCII looked for in ASCII fields, letter case ignored: what the book's rule comes
// to there, found without the pattern's general machinery. A field with any other character
// (one of which may fold to an ASCII letter) is left to the pattern.
class AsciiPart final
{
public:
    // A character outside ASCII leaves m_folded half filled, which does no harm because within()
    // looks at m_usable before anything else.
    explicit AsciiPart(const QString& text)
    {
        for (QChar c : text) {
            if (c.unicode() >= 0x80) {
                m_usable = false;
                return;
            }
            m_folded += char(Lower[c.unicode()]);
        }
    }

    // Has three answers: true and false are final, and nullopt means that the caller must ask the
    // pattern.
    std::optional<bool> within(QByteArrayView field) const
    {
        if (!m_usable)
            return std::nullopt;
        const auto* needle = reinterpret_cast<const unsigned char*>(m_folded.constData());
        const std::size_t n = std::size_t(m_folded.size());
        // An empty text is found in every field, and is answered before a first letter is taken
        // from it.
        if (n == 0)
            return true;
        const auto* t = reinterpret_cast<const unsigned char*>(field.data());
        const std::size_t size = std::size_t(field.size());
        const unsigned char first = needle[0];
        // A match found before any other character is a match whatever follows it: the rule
        // folds one character at a time.
        for (std::size_t i = 0; i < size; ++i) {
            // The loop runs to the field's end even where the text no longer fits, because false
            // may be returned only once every byte is known to be ASCII. Take "ank" looked for in
            // "an" and a Kelvin sign, which folds to k: the comparison at 0 fails on byte 0xE2,
            // and the loop then meets that byte and returns nullopt, not false.
            const unsigned char c = t[i];
            if (c >= 0x80)
                return std::nullopt;
            if (Lower[c] != first || i + n > size)
                continue;
            // Starts at 1, as the first letter has just been compared. The test of i + n against
            // size keeps t[i + k] inside the field.
            std::size_t k = 1;
            while (k < n && Lower[t[i + k]] == needle[k])
                ++k;
            if (k == n)
                return true;
        }
        return false;
    }

private:
    // ASCII letters in small letters; every other byte as it is.
    static constexpr std::array<unsigned char, 256> Lower = [] {
        // Has an entry for each value of a byte, so a lookup needs no range test, and it does not
        // depend on the locale. 'A' (65) gives 97, while 0xC3 stays 0xC3.
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[std::size_t(c)] = static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
        return table;
    }();

    QByteArray m_folded;
    bool m_usable = true;
};

// Looks for TEXT anywhere in the name fields and the address. The accept function decides which
// contacts count, and appendQueryLine writes them. The quick ASCII search and the pattern must
// agree on what a match is, as either may decide for a field.
int runQuery(Database& db, const CommandLine& line, OutputBuffer& out)
{
    if (line.texts.size() != 1)
        throw CommandFailure{LookupTexts::tr("query needs one TEXT"), true};
    const QString text = line.texts.first();
    // The asterisks are added after TEXT has been made literal, so only they act as wildcards:
    // "a*b" becomes "*a[*]b*".
    const std::unique_ptr<LikePattern> part =
        compiled(QLatin1Char('*') + literalPattern(text) + QLatin1Char('*'));
    // A text with a blank in it can span the parts of a name ("ann smi").
    const bool spans = text.contains(u' ');
    // One buffer for all rows, filled by accept. Like `part` and `ascii`, it is held by reference
    // and has to outlive the scan.
    QByteArray name;
    ContactScanRequest request;
    // `tested` names the four fields that accept reads and `wanted` the five that appendQueryLine
    // prints. A change in either function has to be followed here.
    request.tested = {Column::FName, Column::MI, Column::LName, Column::Email};
    request.notNull = {Column::Email};
    request.wanted = {Column::FName, Column::MI, Column::LName, Column::Email, Column::City};
    const AsciiPart ascii(text);
    auto contains = [&](QByteArrayView field) {
        // Needed ahead of the quick search, which would find an empty TEXT even in a field with no
        // value.
        if (field.isNull())
            return false;
        // The optional is tested for holding an answer, not for the answer itself: a quick false
        // is final and does not go on to the pattern.
        const std::optional<bool> quick = ascii.within(field);
        return quick ? *quick : matches(*part, field);
    };
    request.accept = [&](const ContactBytes& row) {
        // The address is looked at first, so a contact with only blanks in it is refused before
        // any search is made.
        const QByteArrayView email = row[Column::Email];
        if (email.trimmed().isEmpty())
            return false; // nothing a mail client could write to
        if (contains(row[Column::FName]) || contains(row[Column::LName]) ||
            contains(row[Column::MI]) || contains(email))
            return true;
        // The parts are joined by a blank, so a text without one cannot reach from one part into
        // the next, and the joined name need not be built. "b smi" is in no single field of Ann,
        // B, Smith, but it is in "Ann B Smith".
        if (!spans)
            return false;
        fullNameUtf8(row, name);
        return contains(name);
    };
    // Held back until the scan ends, because the line with the count has to be printed before the
    // contacts.
    QByteArray lines;
    qint64 found = 0;
    fromBook(scanContacts(db, request, [&](qint64, const ContactBytes& row) {
        appendQueryLine(lines, row);
        ++found;
        return true;
    }));
    if (!line.flags.contains(QStringLiteral("--no-first-line"))) {
        // The line mutt shows above the contacts, for the user alone: a mail client reads the
        // contacts from the lines after it.
        const QString first =
            found == 0   ? LookupTexts::tr("Kinfile: no contact matches \"%1\"").arg(text)
            : found == 1 ? LookupTexts::tr("Kinfile: 1 contact matches \"%1\"").arg(text)
                         : LookupTexts::tr("Kinfile: %n contacts match \"%1\"", nullptr, int(found))
                               .arg(text);
        // TEXT is repeated in this line, and a line break in it would start a second line that a
        // mail client takes for a contact; oneLineText prevents that.
        out.append(oneLineText(first).toUtf8() + '\n');
    }
    out.append(lines);
    return found > 0 ? 0 : 1;
}

// Checks both options before it reads the contacts, and returns 1 when no birthday is left to
// print.
int runBirthdays(Database& db, const CommandLine& line, OutputBuffer& out)
{
    if (!line.texts.isEmpty())
        throw CommandFailure{LookupTexts::tr("birthdays takes no TEXT"), true};
    // Without a value there is no limit, and every contact with a birthday is listed.
    std::optional<int> days;
    if (line.values.contains(QStringLiteral("--days"))) {
        bool ok = false;
        const int n = line.values.value(QStringLiteral("--days")).toInt(&ok);
        // `ok` is false for a text that is no number and for one too large for an int. 0 is
        // allowed and keeps only the birthdays on the starting day itself.
        if (!ok || n < 0 || n > 366)
            throw CommandFailure{LookupTexts::tr("--days needs a number from 0 to 366"), true};
        days = n;
    }
    QDate from = QDate::currentDate();
    if (line.values.contains(QStringLiteral("--from"))) {
        // A day that is not in the calendar, such as 2027-02-30, gives an invalid date and is
        // refused like any other wrong text.
        from = QDate::fromString(line.values.value(QStringLiteral("--from")), Qt::ISODate);
        if (!from.isValid())
            throw CommandFailure{LookupTexts::tr("--from needs a date as YYYY-MM-DD"), true};
    }
    // The whole list is built before the first line is added to the output, so a failure of the
    // book prints no birthdays.
    const QList<ContactBirthday> birthdays = fromBook(birthdaysFrom(db, from, days));
    for (const ContactBirthday& b : birthdays)
        out.append(birthdayLine(b));
    return birthdays.isEmpty() ? 1 : 0;
}

// Returns 2 for the caller to pass on as the exit status, which keeps a failure apart from 1,
// nothing found. Messages use the system's local encoding, unlike the contacts, which are written
// as UTF-8.
int reportFailure(const LookupIo& io, const QString& message, bool usage)
{
    std::fprintf(io.err, "kinfile-tool: %s\n", message.toLocal8Bit().constData());
    if (usage)
        std::fputs(LookupTexts::tr(LookupUsage).toLocal8Bit().constData(), io.err);
    return 2;
}

} // namespace

// The names must agree with the choices in runLookupCommand, where the last else takes any name
// not tested before it as birthdays.
bool isLookupCommand(const QString& command)
{
    return command == u"find" || command == u"show" || command == u"query" ||
           command == u"add-address" || command == u"birthdays";
}

// Looks for the command as the first argument that is not --book or its value; `arguments` must
// therefore not begin with the program's name. For "--book my.mdb find Ann" it steps over two
// arguments and answers for "find". Any other option in front makes the answer false.
bool runsWithoutApplication(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == u"--book") {
            // Steps over the value too, or a book file named "find" would be taken for the
            // command.
            ++i;
            continue;
        }
        if (arg.startsWith(u"--book="))
            continue;
        return isLookupCommand(arg);
    }
    return false;
}

// Returns the exit status: 0 when something was found or added, 1 when nothing was, 2 after a
// failure. The helpers leave by throwing, and both kinds of failure end in the handlers below.
int runLookupCommand(const QString& command, const QStringList& options, const QString& bookPath,
                     bool defaultBook, const LookupIo& io)
{
    const QString nativeBook = QDir::toNativeSeparators(bookPath);
    try {
        // Stands inside the try block, so when a failure is thrown its destructor writes the
        // contacts found so far before the handler prints the message.
        OutputBuffer out(io.out);
        int status = 2;
        if (command == u"add-address") {
            // With both lists empty, every option is refused as unknown.
            const CommandLine line = parseOptions(options, {}, {});
            if (!line.texts.isEmpty())
                throw CommandFailure{LookupTexts::tr("add-address reads the message on standard "
                                                     "input and takes no TEXT"),
                                     true};
            // The book is not opened here first: the path and `defaultBook` go to
            // addSenderOfMessage, so the check for an existing book in openExistingBook is not
            // made on this way.
            const AddAddressResult added = addSenderOfMessage(io.in, bookPath, defaultBook);
            if (!added.ok)
                throw CommandFailure{added.message};
            std::fprintf(io.err, "kinfile-tool: %s\n", added.message.toLocal8Bit().constData());
            // A message that was handled without adding an address is no failure and gives 1.
            return added.added ? 0 : 1;
        }
        // The command line is checked before the book is looked for.
        CommandLine line;
        if (command == u"find")
            line =
                parseOptions(options, {QStringLiteral("--field"), QStringLiteral("--format")}, {});
        else if (command == u"show")
            line = parseOptions(options, {QStringLiteral("--field")}, {});
        else if (command == u"query")
            line = parseOptions(options, {}, {QStringLiteral("--no-first-line")});
        else
            line = parseOptions(options, {QStringLiteral("--days"), QStringLiteral("--from")}, {});
        // fromBook throws on a failure to open, so the commands below can use the database without
        // a test.
        const std::unique_ptr<Database> db = fromBook(openExistingBook(bookPath));
        if (command == u"find")
            status = runFind(*db, line, out);
        else if (command == u"show")
            status = runShow(*db, line, out, io);
        else if (command == u"query")
            status = runQuery(*db, line, out);
        else
            status = runBirthdays(*db, line, out);
        // The destructor flushes as well but cannot report a failure. This call makes an
        // unwritable output end with 2 and not with the command's own status.
        if (!out.flush())
            throw CommandFailure{LookupTexts::tr("standard output cannot be written")};
        // query is left out because its own first line already says that nothing matched, and
        // --no-first-line asks for silence.
        if (status == 1 && command != u"query")
            std::fprintf(io.err, "kinfile-tool: %s\n",
                         LookupTexts::tr("nothing found").toLocal8Bit().constData());
        return status;
    } catch (const CommandFailure& f) {
        return reportFailure(io, f.message, f.usage);
    } catch (const BookFailure& f) {
        // The text is made from the failure's number and the book's path. No usage follows, since
        // the command line was not at fault.
        return reportFailure(io, plainErrorText(f.failure.number, nativeBook), false);
    }
}

// Unlike the birthdays command, this returns 0 even when there are no birthdays, and the calendar
// is still written.
int runBirthdayExport(const QString& bookPath, const QString& output, const LookupIo& io)
{
    try {
        const std::unique_ptr<Database> db = fromBook(openExistingBook(bookPath));
        const QDate today = QDate::currentDate();
        // No limit in days is given, so each contact with a birthday is exported; today decides
        // only which birthday is the next one and the order.
        const QList<ContactBirthday> birthdays = fromBook(birthdaysFrom(*db, today, std::nullopt));
        const QByteArray calendar = birthdayCalendar(birthdays, QDateTime::currentDateTimeUtc());
        if (output.isEmpty()) {
            OutputBuffer out(io.out);
            out.append(calendar);
            if (!out.flush())
                throw CommandFailure{LookupTexts::tr("standard output cannot be written")};
        } else {
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failure
            // before that leaves an existing file as it was. The permissions are set ahead of the
            // write, before any contact is in the file.
            QSaveFile file(output);
            if (!file.open(QIODevice::WriteOnly))
                throw CommandFailure{
                    LookupTexts::tr("%1: cannot be written (%2)").arg(output, file.errorString())};
            // Names and birthdays are private.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The order matters: after a short write, commit is not called and the incomplete
            // calendar does not replace the old file.
            if (file.write(calendar) != calendar.size() || !file.commit())
                throw CommandFailure{
                    LookupTexts::tr("%1: cannot be written (%2)").arg(output, file.errorString())};
        }
        // Goes to the error stream because standard output may be carrying the calendar itself.
        std::fprintf(io.err, "%s\n",
                     LookupTexts::tr("Exported: %n birthdays.", nullptr, int(birthdays.size()))
                         .toLocal8Bit()
                         .constData());
        return 0;
    } catch (const CommandFailure& f) {
        return reportFailure(io, f.message, f.usage);
    } catch (const BookFailure& f) {
        return reportFailure(
            io, plainErrorText(f.failure.number, QDir::toNativeSeparators(bookPath)), false);
    }
}

} // namespace kinfile
