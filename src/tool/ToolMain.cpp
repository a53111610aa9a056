// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ToolMain.h"

#include "BookFailure.h"
#include "DefaultBook.h"
#include "LookupCommands.h"
#include "ProgressBar.h"
#include "SyncCommand.h"
#include "exchange/ContactExchange.h"
#include "store/BookFolder.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/PrivateFiles.h"

#include <kinfile/Version.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <csignal>

namespace kinfile {

namespace {

// Runs one kinfile-tool command from its arguments to an exit status. The arguments are parsed
// into one record; help and version answer at once, the lookup commands and the birthday export go
// to their own functions with just the book's path, and sync, import and export first have the
// book opened here, and created if need be. Import and export report progress through a callback,
// which is also where an interruption takes hold: the signal handler sets this flag and the
// callback polls it. Expected failures come back as results, a few others are thrown, and both end
// as one message and status 2.
volatile std::sig_atomic_t stopRequested = 0;

// The context of this file's texts in the translations.
struct ToolTexts
{
    // The context given here has to stay the same as the literal in Usage, since a translation is
    // looked up by context and text together; if they differ, the usage text comes out in English.
    Q_DECLARE_TR_FUNCTIONS(kinfile::ToolMain)
};

// What stops the tool before its work: carried to the one place that reports it.
struct ToolFailure
{
    // Already a whole, translated sentence: the handler in runTool prints it as it stands, without
    // adding the book's name.
    QString message;
};

// Only marked for translation here, because this constant is set up before a translator can be
// installed; runTool translates it when it prints it.
const char* const Usage = QT_TRANSLATE_NOOP(
    "kinfile::ToolMain",
    "Usage:\n"
    "  kinfile-tool [--book FILE] import [--update] FILE...\n"
    "  kinfile-tool [--book FILE] export --format vcard|csv|ics [--output FILE]\n"
    "  kinfile-tool [--book FILE] sync --url URL [--user NAME] [--password-stdin]\n"
    "               [--trust-certificate FILE] [--trust-fingerprint SHA256] [--timeout SECONDS]\n"
    "               [--switch-address-book]\n"
    "  kinfile-tool [--book FILE] find TEXT [--field NAME] [--format TEMPLATE]\n"
    "  kinfile-tool [--book FILE] show [TEXT] [--field NAME]\n"
    "  kinfile-tool [--book FILE] query [--no-first-line] TEXT\n"
    "  kinfile-tool [--book FILE] add-address < MESSAGE\n"
    "  kinfile-tool [--book FILE] birthdays [--days N] [--from YYYY-MM-DD]\n"
    "\n"
    "Imports contacts from vCard (.vcf, .vcard: versions 2.1, 3.0 and 4.0) and CSV files into\n"
    "a Kinfile contact book, or exports the book as vCard 3.0 or CSV. Each file is read as\n"
    "vCard or CSV by what it holds, not by its name.\n"
    "\n"
    "Options:\n"
    "  --book FILE      the contact book; without it, the book the kinfile program beside\n"
    "                   this tool opens (see kinfile(1)). A book that does not exist yet\n"
    "                   is created, empty.\n"
    "  --update         replace the contact a card stands for (the one with the card's UID)\n"
    "                   when its fields differ, instead of skipping the card\n"
    "  --format F       vcard, csv, or ics (the birthdays as yearly events)\n"
    "  --output FILE    write the export there instead of to standard output\n"
    "  --url URL        the CardDAV address book's address, or its server's\n"
    "  --user NAME      the user name on the server\n"
    "  --password-stdin read the password from the first line of standard input\n"
    "  --trust-certificate FILE   trust the server's certificate (PEM) in FILE\n"
    "  --trust-fingerprint SHA256 trust the server certificate with this fingerprint\n"
    "  --timeout SECONDS          give up on a server silent for this long (180), or\n"
    "                             taking five times as long over one request\n"
    "  --switch-address-book      sync with the address book --url leads to, though the\n"
    "                             book synchronized with another one before\n"
    "  -h, --help       show this text\n"
    "  --version        show the version\n"
    "\n"
    "An import is one transaction: when it fails or is interrupted, the book is as before.\n"
    "sync keeps the book and one CardDAV address book in step, both ways: --url is the address\n"
    "book's address, or its server's, where it is then looked for. The password is read from\n"
    "standard input (--password-stdin) or asked for on the terminal, never taken from the\n"
    "command line. A server whose certificate this computer does not trust is refused unless\n"
    "--trust-certificate names its certificate (PEM) or --trust-fingerprint its SHA-256.\n"
    "A sync that is cut off leaves the book sound, and the next sync completes it.\n"
    "A field changed on both sides takes the server's text; the local contact is kept as a\n"
    "second contact, its city suffixed, and named.\n"
    "Exit status: 0 all done; 1 done, but some cards or rows were not imported, or some\n"
    "contacts need a look after a sync (each is named on standard error); 2 nothing done, or\n"
    "a sync not finished. find, show and query: 0 found, 1 nothing matched, 2 not done.\n"
    "find: the contacts whose field (any field, or --field) begins with TEXT, letter case\n"
    "ignored, in the book's order; query: mutt's query format, TEXT anywhere in the name or\n"
    "the e-mail address; add-address: the sender of the mail message on standard input as a\n"
    "new contact, unless the address is in the book already (exit status 1); birthdays:\n"
    "those of the cards kept with the contacts, the next first (--days N: only the next N days). "
    "See kinfile-tool(1) "
    "for the mail clients' settings.\n");

// Text lines and the progress bar share one stream, so both go through this class, which takes the
// bar away before it writes a line. Text written to the stream directly while a bar is showing
// would run into it.
class Messages
{
public:
    explicit Messages(std::FILE* err) : m_err(err), m_bar(ProgressBar::forStream(err)) {}
    void line(const QString& text)
    {
        clearBar();
        std::fprintf(m_err, "%s\n", text.toLocal8Bit().constData());
        // Flushed line by line, so that a message is out even when the stream is buffered and the
        // run goes on for long.
        std::fflush(m_err);
    }
    void error(const QString& text) { line(QStringLiteral("kinfile-tool: ") + text); }

    // The callback for import and export: false asks them to stop. The flag is tested before
    // drawing, so an interrupted run does not put the bar back.
    bool progress(qint64 done, qint64 total)
    {
        if (stopRequested)
            return false;
        m_bar.show(done, total);
        return true;
    }
    void clearBar() { m_bar.clear(); }

private:
    std::FILE* m_err;
    ProgressBar m_bar;
};

// What parse found. An empty book means that none was named and the default applies.
struct Arguments
{
    QString book;
    QString command;
    bool update = false;
    QString format;
    QString output;
    // For import the file names; for sync and the lookup commands their options, unread, from the
    // first one that parse does not know itself.
    QStringList files;
    bool help = false;
    bool version = false;
};

// Empty when the arguments are sound, else what is wrong with them.
QString parse(const QStringList& args, Arguments& a)
{
    // One pass, in which the order of the branches matters: the options common to the commands
    // come first, then those of import and export, then the hand-over to sync and the lookup
    // commands. "sync --book b.mdb --url U" gives book b.mdb and passes on "--url U", whereas a
    // --book after --url would be passed on too.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&](QString& into) -> bool {
            if (i + 1 >= args.size())
                return false;
            // Moves the loop's own index, so the value is not read again as an argument. Whatever
            // comes next is taken, even if it looks like an option: "--output --update" names a
            // file "--update".
            into = args[++i];
            return true;
        };
        if (arg == u"-h" || arg == u"--help") {
            // Recorded without ending the loop, so a later argument can still produce an error
            // text; runTool therefore looks at this flag before that text.
            a.help = true;
        } else if (arg == u"--version") {
            a.version = true;
        } else if (arg == u"--book") {
            if (!value(a.book) || a.book.isEmpty())
                return ToolTexts::tr("--book needs a file name");
        } else if (arg.startsWith(u"--book=")) {
            // 7 is the length of "--book=", so "--book=a.mdb" leaves "a.mdb". The 9 used further
            // down is the length of "--format=" and of "--output=".
            a.book = arg.mid(7);
        } else if (arg == u"--update" && a.command == u"import") {
            // Counts only after the command: "--update import a.vcf" ends as an unknown option,
            // because the command is still empty when --update is read.
            a.update = true;
        } else if (arg == u"--format" && a.command == u"export") {
            if (!value(a.format))
                return ToolTexts::tr("--format needs vcard or csv");
        } else if (arg.startsWith(u"--format=") && a.command == u"export") {
            a.format = arg.mid(9);
        } else if (arg == u"--output" && a.command == u"export") {
            if (!value(a.output) || a.output.isEmpty())
                return ToolTexts::tr("--output needs a file name");
        } else if (arg.startsWith(u"--output=") && a.command == u"export") {
            a.output = arg.mid(9);
        } else if (a.command == u"sync" || isLookupCommand(a.command)) {
            // These commands read their own options.
            a.files = args.mid(i);
            break;
        } else if (arg == u"--") {
            // What follows "--" is taken as file names, which lets import read a file whose name
            // begins with a dash.
            a.files += args.mid(i + 1);
            break;
        } else if (arg.startsWith(u"-") && arg.size() > 1) {
            return ToolTexts::tr("unknown option %1").arg(arg);
        } else if (a.command.isEmpty()) {
            if (arg != u"import" && arg != u"export" && arg != u"sync" && !isLookupCommand(arg))
                return ToolTexts::tr("unknown command %1").arg(arg);
            // Set once; from here on the branches above that test the command can match.
            a.command = arg;
        } else if (a.command == u"import") {
            a.files.append(arg);
        } else {
            return ToolTexts::tr("export takes no file; use --output FILE");
        }
    }
    // Comes before the checks for completeness, so that --help and --version need no command.
    if (a.help || a.version)
        return QString();
    if (a.command.isEmpty())
        return ToolTexts::tr(
            "a command is needed: import, export, sync, find, show, query, add-address or "
            "birthdays");
    if (a.command == u"import" && a.files.isEmpty())
        return ToolTexts::tr("import needs at least one file");
    // Checked after the loop, so a missing --format and a misspelt one get the same answer.
    if (a.command == u"export" && a.format != u"vcard" && a.format != u"csv" && a.format != u"ics")
        return ToolTexts::tr("export needs --format vcard, csv or ics");
    return QString();
}

// Opens the book, creating it first when there is none.
Result<std::unique_ptr<Database>> openBook(const QString& requested, bool isDefault,
                                           Messages& messages)
{
    // A copy, because the name that is opened can differ from the one asked for.
    QString path = requested;
    // A link whose target is missing does not count as existing, hence the second test: no new
    // book is made in its place, and opening it reports the failure.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (isDefault) {
            // The folder is made only for the default book; for a book named by the user, a
            // mistyped folder is not created here.
            if (const Result<void> made = makeBookFolder(QFileInfo(path).path()); !made)
                throw ToolFailure{made.errorText()};
        }
        if (const Result<void> created = createContactBook(path); !created)
            return created.failure();
        // A new book asked for without a suffix is opened under the name with .mdb: "friends"
        // becomes "friends.mdb", and the message names that file.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".mdb");
        messages.error(
            ToolTexts::tr("created a new contact book %1").arg(QDir::toNativeSeparators(path)));
    }
    return Database::open(path);
}

} // namespace

// Runs inside a signal handler, so it may do no more than set flags. It cannot tell which command
// is running and therefore notifies both sides.
void requestToolStop()
{
    stopRequested = 1;
    requestSyncStop();
}

int runTool(const QStringList& arguments, const QString& toolDirectory, std::FILE* out,
            std::FILE* err)
{
    Messages messages(err);
    Arguments a;
    const QString wrong = parse(arguments, a);
    // Help wins over a parse error: "--help --bogus" prints the usage text and returns 0, while
    // "--bogus --help" stops at the first argument and is reported as an error.
    if (a.help) {
        std::fputs(ToolTexts::tr(Usage).toLocal8Bit().constData(), out);
        return 0;
    }
    if (a.version) {
        std::fprintf(out, "kinfile-tool %s\n", version::text);
        return 0;
    }
    // One line that says what is wrong; the whole text is a --help away.
    if (!wrong.isEmpty()) {
        messages.error(ToolTexts::tr("%1; see kinfile-tool --help").arg(wrong));
        return 2;
    }
    const QString bookPath = a.book.isEmpty() ? defaultBookPath(toolDirectory) : a.book;
    // Taken before the book is opened below, so the export further down deals with vcard and csv
    // alone.
    if (a.command == u"export" && a.format == u"ics")
        return runBirthdayExport(bookPath, a.output, LookupIo{stdin, out, err});
    if (isLookupCommand(a.command))
        return runLookupCommand(a.command, a.files, bookPath, a.book.isEmpty(),
                                LookupIo{stdin, out, err});
    auto progress = [&](qint64 done, qint64 total) { return messages.progress(done, total); };
    // A failure of the book itself is named after the book.
    auto failed = [&](const Failure& f) {
        // Number 0 marks a failure whose text is complete in itself; with another number the text
        // is built from the book's path as well. Returning the status lets callers end with
        // "return failed(...)".
        messages.clearBar();
        if (f.number == 0)
            messages.error(f.text);
        else
            messages.error(bookFailureText(bookPath, f));
        return 2;
    };

    try {
        Result<std::unique_ptr<Database>> opened = openBook(bookPath, a.book.isEmpty(), messages);
        if (!opened)
            return failed(opened.failure());
        const std::unique_ptr<Database> db = std::move(*opened);
        // Passes the path of the opened database rather than bookPath, which lacks the suffix when
        // openBook added one.
        if (a.command == u"sync")
            return runSyncCommand(a.files, db->path(), err);
        if (a.command == u"import") {
            ImportOptions options;
            options.update = a.update;
            const Result<ImportSummary> imported = importContacts(*db, a.files, options, progress);
            messages.clearBar();
            if (!imported)
                return failed(imported.failure());
            const ImportSummary& summary = *imported;
            // A cancelled import is a successful result with this flag set, so it has to be tested
            // apart from the failure above and before the counts are reported.
            if (summary.cancelled) {
                messages.error(
                    ToolTexts::tr("interrupted: nothing was imported, the book is as it was"));
                return 2;
            }
            for (const ExchangeProblem& w : summary.warnings)
                messages.line(ToolTexts::tr("warning: %1").arg(w.text()));
            for (const ExchangeProblem& p : summary.problems)
                messages.line(ToolTexts::tr("not imported: %1").arg(p.text()));
            for (const ExchangeProblem& k : summary.keptApart)
                messages.line(ToolTexts::tr("kept apart: %1").arg(k.text()));
            messages.line(ToolTexts::tr("Imported: %1").arg(summary.text()));
            // Only problems change the status: three warnings and no problem give 0, one card not
            // imported gives 1.
            return summary.problems.isEmpty() ? 0 : 1;
        }

        const ExportFormat format = a.format == u"csv" ? ExportFormat::Csv : ExportFormat::VCard;
        qint64 written = 0;
        if (a.output.isEmpty()) {
            QFile stdoutFile;
            // A QFile opened on an existing stream does not close it when it goes, so the caller
            // keeps its stream.
            if (!stdoutFile.open(out, QIODevice::WriteOnly))
                throw ToolFailure{ToolTexts::tr("standard output cannot be written")};
            const Result<qint64> exported = exportContacts(*db, &stdoutFile, format, progress);
            stdoutFile.flush();
            if (!exported)
                return failed(exported.failure());
            written = *exported;
        } else {
            // Writes to a temporary file that replaces the target only on commit. Leaving this
            // block earlier, by return or by throw, discards it and leaves an existing export as
            // it was.
            QSaveFile file(a.output);
            if (!openPrivateForWriting(file))
                throw ToolFailure{
                    ToolTexts::tr("%1: cannot be written (%2)").arg(a.output, file.errorString())};
            const Result<qint64> exported = exportContacts(*db, &file, format, progress);
            if (!exported)
                return failed(exported.failure());
            written = *exported;
            // The export's result is just a count and does not tell a stopped run from a full one,
            // so the flag is asked again; without this a partial file would replace the target.
            if (stopRequested) {
                file.cancelWriting();
            } else if (!file.commit()) {
                throw ToolFailure{
                    ToolTexts::tr("%1: cannot be written (%2)").arg(a.output, file.errorString())};
            }
        }
        messages.clearBar();
        // Reached from both branches. On standard output, the contacts written before the stop
        // cannot be taken back.
        if (stopRequested) {
            messages.error(ToolTexts::tr("interrupted: the export is not complete"));
            return 2;
        }
        messages.line(ToolTexts::tr("Exported: %n contacts.", nullptr, int(written)));
        return 0;
    } catch (const ToolFailure& e) {
        // Both ways of failing meet in status 2; by now the database and any unfinished output
        // file have been released by unwinding.
        messages.error(e.message);
    }
    return 2;
}

} // namespace kinfile
