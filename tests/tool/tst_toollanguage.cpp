// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool in the user's language: the real program under LANGUAGE=de and es speaks German
// and Spanish, the lines a mail client reads stay as they are, and no line a person reads
// escapes the translation. For the last, every text of the translation files comes back
// marked ⟦…⟧ from a translation made here, in a copy of the program folder: what is left of
// a line outside the marks is the user's own data.

#include "store/ContactTable.h"
#include "support/BookFiles.h"
#include "support/ExchangeTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace kinfile;
using namespace kinfile::test;
using namespace Qt::StringLiterals;

namespace {

// Starts the tool as a process of its own through runIn, which sets the locale variables, and
// judges it by exit code, standard output and standard error. init gives a test a new temporary
// folder, which holds cards.vcf and serves as HOME. Two tests look for given sentences, in German
// and Spanish or in English under LC_ALL=C. The last is a chain: writePseudoTranslation writes a
// .ts, lrelease compiles it beside copied programs, runIn tries many command lines there, and
// outsideMarks and a list of known data strip the output, so that a word left over is an
// untranslated one.
constexpr QChar PseudoOpen(0x27E6);  // ⟦
constexpr QChar PseudoClose(0x27E7); // ⟧

// Five cards: one kept with its photo and birthday, one without a name, one of another person
// with the first one's key, one with a text that is not UTF-8, one the file ends inside.
const QByteArray Cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\n"
                         "EMAIL:ann@example.org\r\nADR:;;;Rome;;;\r\nBDAY:1980-04-05\r\n"
                         "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:no name\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\n"
                         "EMAIL:second@example.org\r\nADR:;;;Rome;;;\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Bo\r\nNOTE:caf\xe9\r\nEND:VCARD\r\n"
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken;Card\r\n";

// The sender is the contact speaksTheLanguage puts in its book, so add-address finds the address
// there already; in noLineEscapesTheTranslation the first such call adds it and the second meets
// it.
const QByteArray Message = "From: Cy Young <cy@example.org>\r\nSubject: hi\r\n\r\nbody\r\n";

struct Run
{
    // Stays -1 when the program could not be started and is set to -1 after a crash, so the tests
    // ask for a value of at least 0 before they trust the texts.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool in `folder` in the language, with a home of its own; `all` for LC_ALL.
Run runIn(const QString& folder, const QString& language, const QString& home,
          const QStringList& arguments, const QByteArray& input = {}, const QString& all = {})
{
    // The rest of the environment is kept, so the program still finds its libraries and temporary
    // folder; the locale variables of the machine that runs the test must go, as LC_ALL and
    // LC_MESSAGES outrank LANG.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"LANGUAGE"_s, language);
    // Gives de_DE.UTF-8 for "de" and es_ES.UTF-8 for "es". This works because the country code is
    // the language code in capitals for both; a language such as "en" would need another rule.
    env.insert(u"LANG"_s, language + u'_' + language.toUpper() + u".UTF-8"_s);
    // Set after the removal above, so LC_ALL exists in the child just when a caller asks for it.
    if (!all.isEmpty())
        env.insert(u"LC_ALL"_s, all);
    // Settings are looked up under the test's folder, so those of the person running the test
    // neither change the result nor get written to.
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(folder + u"/kinfile-tool"_s, arguments);
    Run r;
    if (!p.waitForStarted(30000))
        return r;
    // Closing the channel after the write gives the tool its end of input; add-address reads a
    // whole message and would otherwise wait for more. With empty input the end comes at once.
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        p.kill();
    // QProcess gives no meaningful exit code after a crash, so the exit status is asked first.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString translationsSource()
{
    // The macro is joined to the rest as a string literal at compile time, so the build must
    // define it with its quotes.
    return QStringLiteral(KINFILE_TEST_SOURCE_DIR "/../translations");
}

// One language's texts of every folder, each translated as itself marked.
bool writePseudoTranslation(const QString& path)
{
    struct Text
    {
        QString source;
        QString comment;
        bool numerus = false;
    };
    // Keyed by context name, so a context that occurs in several .ts files becomes one list and is
    // written as one context element.
    QMap<QString, QList<Text>> contexts;
    // The German folder serves as the list of source texts; its translations are not read. A text
    // absent from these .ts files gets no marks and shows up as escaped in the test.
    const QDir de(translationsSource() + u"/de"_s);
    for (const QString& name : de.entryList({u"*.ts"_s}, QDir::Files)) {
        QFile file(de.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader xml(&file);
        // Holds from one name element to the next, as a .ts file names a context once, before its
        // messages.
        QString context;
        Text text;
        // readElementText leaves the reader on the closing tag, so the loop goes on with the next
        // sibling. A child element inside such a text is an error to it, which ends the loop and
        // is caught by hasError below.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"name")
                    context = xml.readElementText();
                else if (xml.name() == u"message")
                    text = Text{
                        {}, {}, xml.attributes().value(QLatin1StringView("numerus")) == u"yes"};
                else if (xml.name() == u"source")
                    text.source = xml.readElementText();
                else if (xml.name() == u"comment")
                    text.comment = xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"message") {
                // Stored at the closing tag, when source and comment have both been read. The
                // comment must come along because Qt finds a translation by context, source and
                // comment together; without it, texts told apart by their comment would stay
                // unmarked.
                contexts[context].append(text);
            }
        }
        // atEnd is also true after a parse error, so a broken or cut-off file would otherwise pass
        // as a shorter one.
        if (xml.hasError())
            return false;
    }
    QFile out(path);
    // No context at all means that the folder or its .ts files were not found; a translation
    // without texts would mark nothing and blame the tool for it.
    if (contexts.isEmpty() || !out.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeDTD(u"<!DOCTYPE TS>"_s);
    xml.writeStartElement(u"TS"_s);
    xml.writeAttribute(u"version"_s, u"2.1"_s);
    // Has to be German: the test runs the tool with LANGUAGE=de, and lrelease takes the plural
    // rules from this attribute.
    xml.writeAttribute(u"language"_s, u"de"_s);
    xml.writeAttribute(u"sourcelanguage"_s, u"en"_s);
    for (auto it = contexts.cbegin(); it != contexts.cend(); ++it) {
        xml.writeStartElement(u"context"_s);
        xml.writeTextElement(u"name"_s, it.key());
        for (const Text& t : it.value()) {
            xml.writeStartElement(u"message"_s);
            if (t.numerus)
                xml.writeAttribute(u"numerus"_s, u"yes"_s);
            xml.writeTextElement(u"source"_s, t.source);
            if (!t.comment.isEmpty())
                xml.writeTextElement(u"comment"_s, t.comment);
            // "not imported: %1" becomes "⟦not imported: %1⟧". What is put in for %1 then lies
            // inside the marks as well, and if it is itself translated, marks stand within marks.
            const QString marked = PseudoOpen + t.source + PseudoClose;
            xml.writeStartElement(u"translation"_s);
            if (t.numerus) {
                // German has two plural forms, one for 1 and one for other numbers, so a plural
                // text needs two entries; both are the same, as the test does not care which is
                // chosen.
                xml.writeTextElement(u"numerusform"_s, marked);
                xml.writeTextElement(u"numerusform"_s, marked);
            } else {
                xml.writeCharacters(marked);
            }
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    // Buffered bytes that cannot be written, on a full disk for example, show here; the caller
    // hands the file to lrelease next.
    return out.flush();
}

// The text without its marked parts, marks inside marks included.
QString outsideMarks(const QString& text)
{
    QString left;
    // Counts the open marks. In "a⟦b⟦c⟧d⟧e" it goes 1, 2, 1, 0 and "ae" is left; a plain on/off
    // flag would let the "d" through. A closing mark too many is held at 0, so the text after it
    // is still kept and checked.
    int depth = 0;
    for (QChar c : text) {
        if (c == PseudoOpen)
            ++depth;
        else if (c == PseudoClose)
            depth = std::max(0, depth - 1);
        else if (depth == 0)
            left += c;
    }
    return left;
}

} // namespace

// The tests share nothing but m_dir, which init replaces, so a book or file made by one test or
// data row is not seen by the next.
class TestToolLanguage final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void speaksTheLanguage_data();
    void speaksTheLanguage();
    void scriptsAskForEnglish();
    void noLineEscapesTheTranslation();

private:
    // A pointer, so that init can put a new folder in its place; the former one is deleted with
    // its contents when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

// Qt Test calls this before each test function and also before each data row; if a check fails
// here, the test it prepares is not run.
void TestToolLanguage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeFileBytes(path(u"cards.vcf"_s), Cards));
}

void TestToolLanguage::speaksTheLanguage_data()
{
    // The rows give err before out, and both are looked for as parts of the stream, not compared
    // whole. QString() in a row leaves that stream unchecked.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("out");

    // A bare name, not a path: Qt Test collects the rows before it calls init for them, so the
    // folder of the row does not exist yet. speaksTheLanguage puts the full path in.
    const QStringList import{u"import"_s, u"cards.vcf"_s};
    QTest::newRow("help de") << u"de"_s << QStringList{u"--help"_s} << QString()
                             << u"Aufruf:\n  kinfile-tool [--book FILE] import"_s;
    QTest::newRow("help es") << u"es"_s << QStringList{u"--help"_s} << QString()
                             << u"\nOpciones:\n  --book FILE      la libreta de contactos;"_s;
    QTest::newRow("usage de") << u"de"_s << QStringList{u"frobnicate"_s}
                              << u"kinfile-tool: unbekannter Befehl frobnicate; siehe "
                                 "kinfile-tool --help\n"_s
                              << QString();
    QTest::newRow("lookup usage es")
        << u"es"_s << QStringList{u"find"_s} << u"kinfile-tool: find necesita un TEXT\nUso:\n"_s
        << QString();
    QTest::newRow("import de") << u"de"_s << import
                               << u"nicht importiert: Zeile 10: die Karte hat keinen Namen\n"_s
                               << QString();
    // Of the five cards, both Ann Smiths and Bo Lee are added, which makes 3; the nameless card
    // and the cut-off one are the 2 skipped. The second Ann Smith in Rome is the one told apart by
    // a number, and the first one's PHOTO is the item left out.
    QTest::newRow("import summary de")
        << u"de"_s << import
        << u"Importiert: 3 hinzugefügt, 0 aktualisiert, 2 übersprungen; 1 durch eine Nummer "
           "hinter dem Ort unterschieden; 1 Foto, Logo, Ton oder Schlüssel ausgelassen.\n"_s
        << QString();
    QTest::newRow("import es")
        << u"es"_s << import
        << u"aviso: línea 24: el texto de NOTE no es UTF-8 válido; se leyó como Latin-1\n"_s
        << QString();
    QTest::newRow("import summary es")
        << u"es"_s << import
        << u"Importado: 3 añadidos, 0 actualizados, 2 omitidos; 1 distinguido con un número "
           "tras la ciudad; 1 foto, logotipo, sonido o clave omitido.\n"_s
        << QString();
    // The lookups run without the application object in English; in another language too
    // they speak it, and the lines a mail client reads are the same.
    QTest::newRow("query de")
        << u"de"_s << QStringList{u"query"_s, u"young"_s} << QString()
        << u"Kinfile: 1 Kontakt passt zu „young“\ncy@example.org\tCy Young\t\n"_s;
    // Here the expected text is on standard output, as with help and query; the rows for errors
    // and import summaries name standard error.
    QTest::newRow("show es") << u"es"_s << QStringList{u"show"_s, u"Young"_s} << QString()
                             << u"Nombre       Cy\nInic.\nApellidos    Young\n"_s;
    QTest::newRow("add-address de")
        << u"de"_s << QStringList{u"add-address"_s}
        << u"kinfile-tool: cy@example.org ist bereits im Kontaktbuch (Cy Young)\n"_s << QString();
}

void TestToolLanguage::speaksTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QFETCH(QString, out);

    // The book is made anew for each row and holds one contact, Cy Young, whom the query, show and
    // add-address rows rely on.
    const QString book = path(u"book.mdb"_s);
    QVERIFY(createContactBook(book));
    addContacts(book, {contact({"Cy", nullptr, "Young", nullptr, " ", nullptr, nullptr,
                                "cy@example.org", " ", nullptr, nullptr, nullptr})});
    // runIn adds the program's name itself, so it is given the folder.
    const QString program = QFileInfo(kinfileToolPath()).path();
    QStringList args{u"--book"_s, book};
    for (const QString& a : arguments)
        args.append(a == u"cards.vcf" ? path(a) : a);
    // The message goes to the tool in all rows, though it matters to add-address alone.
    const Run r = runIn(program, language, m_dir->path(), args, Message);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    // The rows mix successes with usage errors and partial imports, so just the range is checked;
    // -1 stands for a crash or a failed start.
    QVERIFY2(r.exitCode >= 0 && r.exitCode <= 2, qPrintable(r.err));
}

// A script that reads the tool's lines runs it with LC_ALL=C, whatever language the desktop's
// LANGUAGE names.
void TestToolLanguage::scriptsAskForEnglish()
{
    const QString book = path(u"book.mdb"_s);
    // C.UTF-8 is tried beside C because a script may ask for it to keep UTF-8 output; neither may
    // let LANGUAGE=de win.
    for (const QString& all : {u"C"_s, u"C.UTF-8"_s}) {
        const Run r = runIn(QFileInfo(kinfileToolPath()).path(), u"de"_s, m_dir->path(),
                            {u"--book"_s, book, u"import"_s, path(u"cards.vcf"_s)}, {}, all);
        // The leading line break makes sure that the summary starts a line of its own, where a
        // script would look for it.
        QVERIFY2(r.err.contains(u"\nImported: "_s) && r.err.contains(u"not imported: line 10: "_s),
                 qPrintable(r.err));
        // remove fails if there is no such file, so this also shows that import created the book.
        // Without it the second round would import into a full book instead of a new one.
        QVERIFY(QFile::remove(book));
    }
}

void TestToolLanguage::noLineEscapesTheTranslation()
{
    // The program folder's copy, with the marking translation as the German one.
    const QString folder = path(u"program"_s);
    // mkpath makes the program folder and its translations folder in one go; both are needed
    // before the copies below.
    QVERIFY(QDir().mkpath(folder + u"/translations"_s));
    // The copies let the marked kinfile_de.qm lie beside the programs without touching the
    // translations of the build. QFile::copy keeps the permissions, so the copies can be run.
    for (const char* name : {"kinfile-tool", "kinfile-tool-sync"}) {
        const QString from = QFileInfo(kinfileToolPath()).path() + u'/' + QLatin1StringView(name);
        QVERIFY2(QFile::copy(from, folder + u'/' + QLatin1StringView(name)), name);
    }
    const QString pseudoTs = path(u"pseudo.ts"_s);
    QVERIFY(writePseudoTranslation(pseudoTs));
    QCOMPARE(QProcess::execute(
                 QStringLiteral(KINFILE_LRELEASE),
                 {u"-silent"_s, pseudoTs, u"-qm"_s, folder + u"/translations/kinfile_de.qm"_s}),
             0);

    // Not created here: the import case makes it, and the cases after that use its contacts.
    const QString book = path(u"book.mdb"_s);
    QVERIFY(writeFileBytes(path(u"junk.mdb"_s), "not a book\n"));
    struct Case
    {
        // Not explicit, so the nested braces in the list build a Case, and a row can leave out the
        // input and the flag.
        Case(const QStringList& a, const QByteArray& in = {}, bool data = false)
            : arguments(a), input(in), outIsData(data)
        {
        }
        QStringList arguments;
        QByteArray input;
        bool outIsData; // the lines of contacts or of a file, not for people
    };
    const QStringList withBook{u"--book"_s, book};
    // The order counts, as the rows share one book: cards.vcf is imported before the lookups for
    // Smith, and add-address runs twice so that both of its answers, added and already there, are
    // seen.
    const QList<Case> cases = {
        {{u"--help"_s}},
        {{u"--frobnicate"_s}},
        {withBook + QStringList{u"import"_s}},
        {withBook + QStringList{u"import"_s, path(u"cards.vcf"_s)}},
        {withBook + QStringList{u"import"_s, path(u"none.vcf"_s)}},
        {withBook + QStringList{u"import"_s, m_dir->path()}},
        {withBook + QStringList{u"export"_s, u"--format"_s, u"csv"_s}, {}, true},
        {withBook + QStringList{u"export"_s, u"--format"_s, u"ics"_s, u"--output"_s,
                                path(u"birthdays.ics"_s)}},
        {withBook + QStringList{u"export"_s, u"--format"_s}},
        {withBook + QStringList{u"find"_s, u"Smith"_s}, {}, true},
        {withBook + QStringList{u"find"_s, u"Nobody"_s}},
        {withBook + QStringList{u"find"_s}},
        {withBook + QStringList{u"find"_s, u"x"_s, u"--format"_s, u"{"_s}},
        {withBook + QStringList{u"show"_s, u"Smith"_s}},
        {withBook + QStringList{u"query"_s, u"Smith"_s}},
        {withBook + QStringList{u"query"_s, u"Nobody"_s}},
        {withBook + QStringList{u"birthdays"_s, u"--from"_s, u"2027-04-04"_s}},
        {withBook + QStringList{u"birthdays"_s, u"--days"_s, u"x"_s}},
        {withBook + QStringList{u"add-address"_s}, Message},
        {withBook + QStringList{u"add-address"_s}, Message},
        {withBook + QStringList{u"add-address"_s}, "Subject: no sender\r\n\r\n"},
        {{u"--book"_s, path(u"new.mdb"_s), u"add-address"_s}, Message},
        {{u"--book"_s, path(u"junk.mdb"_s), u"find"_s, u"x"_s}},
        {withBook + QStringList{u"sync"_s, u"--url"_s, u"ftp://example.org/"_s}},
        {withBook + QStringList{u"sync"_s, u"--timeout"_s, u"never"_s}},
    };
    // What the user gave and the book holds; everything else is the program's own words.
    QStringList data{m_dir->path(),    u"kinfile-tool"_s,
                     u"Ann Smith"_s,   u"Birthday: 1980-04-05"_s,
                     u"Ann"_s,         u"Bo Lee"_s,
                     u"Card Broken"_s, u"Cy Young"_s,
                     u"Rome"_s,        u"NOTE"_s,
                     u"frobnicate"_s,  u"Smith"_s,
                     u"Nobody"_s,      u"ftp://example.org/"_s,
                     u"never"_s};
    // The folder's path comes first in the list and is removed first, so "<folder>/cards.vcf" has
    // shrunk to "/cards.vcf" by the time these are tried.
    for (const QString& name : {u"cards.vcf"_s, u"none.vcf"_s, u"junk.mdb"_s, u"new.mdb"_s})
        data.append(u'/' + name);
    for (const char* address : {"ann@example.org", "second@example.org", "cy@example.org"})
        data.append(QLatin1StringView(address));
    // Two Latin letters in a row count as a word, so numbers, punctuation and single letters left
    // between the marks pass.
    const QRegularExpression word(u"[A-Za-z]{2,}"_s);
    QStringList escaped;
    for (const Case& c : cases) {
        const Run r = runIn(folder, u"de"_s, m_dir->path(), c.arguments, c.input);
        QVERIFY2(r.exitCode >= 0, qPrintable(c.arguments.join(u' ')));
        // A case that prints nothing would pass the search for words without testing anything;
        // just the data cases may be silent.
        QVERIFY2(!r.err.isEmpty() || c.outIsData || !r.out.isEmpty(),
                 qPrintable(c.arguments.join(u' ')));
        // Standard error is meant for people in all cases, also where standard output holds data.
        QString people = r.err;
        if (!c.outIsData) {
            // The lines of contacts after query's first line are for the mail client.
            people += c.arguments.contains(u"query"_s) ? r.out.section(u'\n', 0, 0) : r.out;
        }
        // The marks are taken out of the whole text before it is split, since one translated text
        // can run over several lines, with its opening mark on the first and its closing mark on
        // the last.
        QString left = outsideMarks(people);
        for (const QString& d : data)
            left.remove(d);
        for (const QString& line : left.split(u'\n')) {
            // Collected rather than failed at once, so one run names all the lines still to be
            // translated. mid(2) leaves out the --book pair at the front of most cases.
            if (line.contains(word))
                escaped.append(c.arguments.mid(2).join(u' ') + u": "_s + line);
        }
        // Two spaces of the table are tabs, and the line break in front shows that the contact
        // follows the line for people.
        if (c.arguments.contains(u"query"_s) && c.arguments.contains(u"Smith"_s)) {
            // The mail client's lines are the same in every language.
            QVERIFY2(r.out.contains(u"\nann@example.org\tAnn Smith\tRome\n"_s), qPrintable(r.out));
        }
    }
    QVERIFY2(escaped.isEmpty(), qPrintable(escaped.join(u'\n')));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestToolLanguage)
#include "tst_toollanguage.moc"
