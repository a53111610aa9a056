// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportTemplate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>

namespace kinfile {

namespace {

// Turns the text of a report template into a ReportTemplate, or into one message for the user that
// names the file and, where the fault is on a line, that line. load() reads and decodes the file
// and hands the text to parse(), which runs a Parser over it line by line; the Parser fills the
// result in place and stops at the first fault. Field names are also noted in fieldUses with their
// lines. resolveFields() later checks that list against a table's fields, so call it before
// usedFields() when the table's spelling matters.
constexpr qint64 MaxTemplateBytes = 1 << 20;
const QLatin1StringView Signature("Kinfile report 1");

// Where a value stands in the template, which decides what parsePieces accepts in it. Plain is for
// the title and column headings, Cell for a column's contents, Page for one part of a header or
// footer.
enum class Mode
{
    Plain,
    Cell,
    Page
};

// What is wrong, without the file or line: the helpers don't know these, so Parser::parse adds
// them through templateFaultText. An empty optional means no fault so far.
struct Fault
{
    QString text;
};

// Splits at unescaped separators, into at most `maxParts` parts; escapes are kept for the
// piece parser.
QStringList splitUnescaped(const QString& text, QChar separator, int maxParts)
{
    // The result has at least one part, even for empty text. Once maxParts - 1 parts are cut,
    // later separators stay in the last part: with a limit of 3, "A | 10 | {X} | {Y}" gives the
    // contents "{X} | {Y}".
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash and the character after it are taken as a pair, so "\|" doesn't split, while
        // in "\\|" the backslash is the escaped one and the bar does. A lone backslash at the end
        // is kept for parsePieces to refuse.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += c;
            current += text.at(++i);
        } else if (c == separator && parts.size() < maxParts - 1) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

// Looks the name up without regard to letter case, so {Title} and {title} are the same. No value
// means the name is not one of the page's own.
std::optional<TemplatePiece::Kind> pageValue(const QString& name)
{
    using Kind = TemplatePiece::Kind;
    static const QHash<QString, Kind> values = {{QStringLiteral("title"), Kind::Title},
                                                {QStringLiteral("date"), Kind::Date},
                                                {QStringLiteral("page"), Kind::Page},
                                                {QStringLiteral("pages"), Kind::Pages}};
    const auto it = values.find(name.toLower());
    if (it == values.end())
        return std::nullopt;
    return *it;
}

// Turns one value into its lines of pieces. Only cells may name fields or break lines;
// only the page header and footer may name the page's values.
QList<TemplateLine> parsePieces(const QString& text, Mode mode, std::optional<Fault>& fault)
{
    // Starts with one empty line, so a successful parse returns at least one line even for empty
    // text. On a fault the result is an empty list, and callers must look at the fault before they
    // use it.
    QList<TemplateLine> lines(1);
    QString literal;
    // Literal characters gather in one string until a field, a line break or the end closes them
    // into a single Text piece. It must run before anything else is appended, or the text would
    // land after the field or on the wrong line. Empty text adds no piece.
    auto flush = [&] {
        if (!literal.isEmpty())
            lines.back().append({TemplatePiece::Kind::Text, literal});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Past the end this is a null character, which matches none of the tests below, so a
        // backslash at the very end falls through to the unknown escape fault.
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('\\')) {
            if (next == QLatin1Char('n') && mode == Mode::Cell) {
                flush();
                lines.append(TemplateLine());
            } else if (next == QLatin1Char('\\') || next == QLatin1Char('|')) {
                literal += next;
            } else {
                fault = Fault{QCoreApplication::translate("kinfile::ReportTemplate",
                                                          "\"\\%1\" is not a known escape")
                                  .arg(next)};
                return {};
            }
            // Steps over the character after the backslash, so that it isn't read again as text or
            // as the start of another escape.
            ++i;
        } else if (c == QLatin1Char('{') && next == QLatin1Char('{')) {
            literal += c;
            ++i;
        } else if (c == QLatin1Char('}') && next == QLatin1Char('}')) {
            literal += c;
            ++i;
        } else if (c == QLatin1Char('}')) {
            fault = Fault{QCoreApplication::translate(
                "kinfile::ReportTemplate", "a \"}\" has no \"{\" before it (write \"}}\" for the "
                                           "character itself)")};
            return {};
        } else if (c == QLatin1Char('{')) {
            // The name runs to the nearest "}", and escapes have no meaning inside it. For
            // "{LName}" at 0, close is 6 and the name is the 5 characters from 1.
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0) {
                fault = Fault{QCoreApplication::translate(
                    "kinfile::ReportTemplate",
                    "a \"{\" has no \"}\" after it (write \"{{\" for the "
                    "character itself)")};
                return {};
            }
            const QString name = text.mid(i + 1, close - i - 1).trimmed();
            // Any name that isn't empty is accepted here, because the table isn't known yet;
            // resolveFields checks it later.
            if (mode == Mode::Cell && !name.isEmpty()) {
                flush();
                lines.back().append({TemplatePiece::Kind::Field, name});
            } else if (mode == Mode::Page && pageValue(name)) {
                flush();
                lines.back().append({*pageValue(name), QString()});
            } else if (mode == Mode::Page) {
                fault = Fault{QCoreApplication::translate(
                                  "kinfile::ReportTemplate",
                                  "\"{%1}\" is not one of {title}, {date}, {page} and "
                                  "{pages}")
                                  .arg(name)};
                return {};
            } else if (mode == Mode::Plain) {
                fault = Fault{QCoreApplication::translate(
                                  "kinfile::ReportTemplate",
                                  "\"{%1}\" cannot be used here (write \"{{\" and \"}}\" "
                                  "for the braces themselves)")
                                  .arg(name)};
                return {};
            } else {
                fault = Fault{QCoreApplication::translate("kinfile::ReportTemplate",
                                                          "\"{}\" names no field")};
                return {};
            }
            // Moves to the closing brace; the loop's own step then goes past it.
            i = close;
        } else {
            literal += c;
        }
    }
    flush();
    return lines;
}

// Joins the text of the pieces without looking at their kind. It is meant for lines parsed in
// Plain mode, which hold only Text pieces; a field would come out as its bare name.
QString plainText(const TemplateLine& line)
{
    QString out;
    for (const TemplatePiece& piece : line)
        out += piece.text;
    return out;
}

// Reads one template into the ReportTemplate it was given. It writes as it goes, so after a
// failure the target is half filled and must be dropped. m_seen carries over between calls, so use
// a new Parser for each text.
class Parser
{
public:
    Parser(QString path, ReportTemplate& out) : m_path(std::move(path)), m_out(out) {}

    // Sets the error exactly when it returns false. The keys may come in any order after the
    // signature, so whether title and columns are there can only be judged after the last line.
    bool parse(const QString& text, QString& error)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        bool signed_ = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            const QString trimmed = line.trimmed();
            // "#" starts a comment only at the start of a line; further on it is ordinary text.
            // These lines are skipped before the signature test too, so blank lines and comments
            // may stand above the signature.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            // Lines are counted from 1 and include the skipped ones, so the number matches what an
            // editor shows.
            const int number = static_cast<int>(i + 1);
            // A fresh fault for each line: the helpers set it but don't clear it.
            std::optional<Fault> fault;
            if (!signed_) {
                if (trimmed != Signature) {
                    error = templateFaultText(
                        m_path, number,
                        QCoreApplication::translate("kinfile::ReportTemplate",
                                                    "this is not a Kinfile report template "
                                                    "(its first line must read \"%1\")")
                            .arg(Signature));
                    return false;
                }
                signed_ = true;
                continue;
            }
            entry(trimmed, number, fault);
            if (fault) {
                error = templateFaultText(m_path, number, fault->text);
                return false;
            }
        }
        if (!signed_) {
            error = QCoreApplication::translate("kinfile::ReportTemplate",
                                                "The report template \"%1\" is empty.")
                        .arg(m_path);
            return false;
        }
        // An empty title line has already been refused in entry(), with its line number, so an
        // empty title here means there was no such line.
        if (m_out.title.isEmpty()) {
            error = QCoreApplication::translate("kinfile::ReportTemplate",
                                                "The report template \"%1\" has no title line.")
                        .arg(m_path);
            return false;
        }
        if (m_out.columns.isEmpty()) {
            error = QCoreApplication::translate("kinfile::ReportTemplate",
                                                "The report template \"%1\" has no column line.")
                        .arg(m_path);
            return false;
        }
        return true;
    }

private:
    // Handles one "key = value" line, already trimmed. The number is stored with each field name
    // so that a fault found later, against the table, can still point to the line.
    void entry(const QString& line, int number, std::optional<Fault>& fault)
    {
        // Only the first "=" divides, so "title = A = B" has the value "A = B".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            fault = Fault{QCoreApplication::translate("kinfile::ReportTemplate",
                                                      "a line must read \"key = value\"")};
            return;
        }
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        // Columns are the one key that may repeat; each line adds another. The key is compared in
        // lower case, so "Title" after "title" counts as given twice.
        if (key != QLatin1String("column")) {
            if (m_seen.contains(key)) {
                fault = Fault{
                    QCoreApplication::translate("kinfile::ReportTemplate", "\"%1\" is given twice")
                        .arg(key)};
                return;
            }
            m_seen.append(key);
        }

        if (key == QLatin1String("title")) {
            const QList<TemplateLine> pieces = parsePieces(value, Mode::Plain, fault);
            if (fault)
                return;
            // The pieces hold one line here, as Plain mode cannot break lines.
            m_out.title = plainText(pieces.value(0));
            if (m_out.title.isEmpty())
                fault = Fault{
                    QCoreApplication::translate("kinfile::ReportTemplate", "the title is empty")};
        } else if (key == QLatin1String("orientation")) {
            if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                m_out.landscape = false;
            else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                m_out.landscape = true;
            else
                fault = Fault{QCoreApplication::translate(
                    "kinfile::ReportTemplate", "the orientation must be portrait or landscape")};
        } else if (key == QLatin1String("header") || key == QLatin1String("footer")) {
            // The limit is 4, one more than allowed, so that a surplus part shows up as a fourth
            // and is refused rather than folded into the third.
            const QStringList parts = splitUnescaped(value, QLatin1Char('|'), 4);
            if (parts.size() > 3) {
                fault = Fault{QCoreApplication::translate(
                                  "kinfile::ReportTemplate",
                                  "a %1 has at most three parts: left | centre | right")
                                  .arg(key)};
                return;
            }
            auto& target = key == QLatin1String("header") ? m_out.header : m_out.footer;
            // Parts not given stay empty. An empty part keeps its place, so "header = | {title}"
            // leaves the left empty and puts the title in the centre.
            for (qsizetype p = 0; p < parts.size(); ++p) {
                const QList<TemplateLine> pieces =
                    parsePieces(parts.at(p).trimmed(), Mode::Page, fault);
                if (fault)
                    return;
                target[static_cast<std::size_t>(p)] = pieces.value(0);
            }
        } else if (key == QLatin1String("sort")) {
            // Names stand bare here, without braces or escapes. An empty one is a fault, so
            // "LName," with its trailing comma is refused, as is a sort line with no value.
            for (const QString& part : value.split(QLatin1Char(','))) {
                const QString name = part.trimmed();
                if (name.isEmpty()) {
                    fault = Fault{QCoreApplication::translate(
                        "kinfile::ReportTemplate", "the sort order lists field names, separated by "
                                                   "commas")};
                    return;
                }
                m_out.sortFields.append(name);
                // Each name goes into both lists: sortFields keeps the order of sorting, fieldUses
                // lets resolveFields check the name and report its line.
                m_out.fieldUses.append({name, number});
            }
        } else if (key == QLatin1String("column")) {
            column(value, number, fault);
        } else {
            fault = Fault{QCoreApplication::translate(
                              "kinfile::ReportTemplate",
                              "\"%1\" is not a known key (title, orientation, header, "
                              "footer, sort, column)")
                              .arg(line.left(equals).trimmed())};
        }
    }

    void column(const QString& value, int number, std::optional<Fault>& fault)
    {
        // The width stands between the two texts, so a bar in the heading must be written "\|",
        // while in the contents a plain one will do.
        const QStringList parts = splitUnescaped(value, QLatin1Char('|'), 3);
        if (parts.size() != 3) {
            fault = Fault{QCoreApplication::translate(
                "kinfile::ReportTemplate", "a column reads \"heading | width | contents\"")};
            return;
        }
        ReportColumn column;
        column.lineNumber = number;
        const QList<TemplateLine> heading = parsePieces(parts.at(0).trimmed(), Mode::Plain, fault);
        if (fault)
            return;
        column.heading = plainText(heading.value(0));
        bool ok = false;
        column.width = parts.at(1).trimmed().toDouble(&ok);
        // The test for a finite number is needed for "nan": every comparison with it is false, so
        // the range checks alone would let it through.
        if (!ok || !std::isfinite(column.width) || column.width < 1 || column.width > 1000) {
            fault =
                Fault{QCoreApplication::translate("kinfile::ReportTemplate",
                                                  "the width \"%1\" is not a number from 1 to 1000")
                          .arg(parts.at(1).trimmed())};
            return;
        }
        column.lines = parsePieces(parts.at(2).trimmed(), Mode::Cell, fault);
        if (fault)
            return;
        bool namesField = false;
        for (const TemplateLine& line : std::as_const(column.lines)) {
            for (const TemplatePiece& piece : line) {
                if (piece.kind == TemplatePiece::Kind::Field) {
                    // Noted for each use, repeats included; usedFields() removes the duplicates.
                    m_out.fieldUses.append({piece.text, number});
                    namesField = true;
                }
            }
        }
        if (!namesField) {
            fault = Fault{QCoreApplication::translate(
                "kinfile::ReportTemplate", "a column shows at least one field, such as {LName}")};
            return;
        }
        // A page has room for only so many columns; more would set a letter to a line.
        if (m_out.columns.size() >= MaxColumns) {
            fault = Fault{QCoreApplication::translate("kinfile::ReportTemplate",
                                                      "a report has at most %1 columns")
                              .arg(MaxColumns)};
            return;
        }
        m_out.columns.append(column);
    }

    static constexpr qsizetype MaxColumns = 20;

    QString m_path;
    ReportTemplate& m_out;
    QStringList m_seen;
};

} // namespace

// Shared by the parser and resolveFields, so both kinds of fault read alike. The fault is given
// without a full stop, since the sentence here adds it.
QString templateFaultText(const QString& path, int lineNumber, const QString& fault)
{
    return QCoreApplication::translate("kinfile::ReportTemplate",
                                       "The report template \"%1\" has a fault on line %2: %3.")
        .arg(path)
        .arg(lineNumber)
        .arg(fault);
}

Result<ReportTemplate> ReportTemplate::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QCoreApplication::translate("kinfile::ReportTemplate",
                                                   "The report template \"%1\" cannot be found.")
                           .arg(path));
    if (!info.isFile())
        return failure(QCoreApplication::translate(
                           "kinfile::ReportTemplate",
                           "The report template \"%1\" cannot be read: it is not a file.")
                           .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QCoreApplication::translate("kinfile::ReportTemplate",
                                                   "The report template \"%1\" cannot be read: %2.")
                           .arg(path, file.errorString()));
    // Refuses a large file before any of it is read into memory; exactly MaxTemplateBytes is still
    // accepted.
    if (file.size() > MaxTemplateBytes)
        return failure(QCoreApplication::translate(
                           "kinfile::ReportTemplate",
                           "The report template \"%1\" is too large to be a report template.")
                           .arg(path));
    const QByteArray bytes = file.read(MaxTemplateBytes + 1);
    // read() returns the bytes it got, so a failed read could pass for a short or empty file
    // without this test.
    if (file.error() != QFileDevice::NoError)
        return failure(QCoreApplication::translate("kinfile::ReportTemplate",
                                                   "The report template \"%1\" cannot be read: %2.")
                           .arg(path, file.errorString()));
    QStringDecoder decode(QStringDecoder::Utf8);
    // The decoder does its work when the result is turned into a QString, so hasError() says
    // something only after this line.
    const QString text = decode(bytes);
    if (decode.hasError())
        return failure(QCoreApplication::translate(
                           "kinfile::ReportTemplate",
                           "The report template \"%1\" cannot be read: it is not UTF-8 text.")
                           .arg(path));
    return parse(text, path);
}

// Works on text alone and uses the path only for messages and for the result's path field.
Result<ReportTemplate> ReportTemplate::parse(const QString& text, const QString& path)
{
    ReportTemplate out;
    out.path = path;
    Parser parser(path, out);
    if (QString error; !parser.parse(text, error))
        return failure(error);
    return out;
}

Result<void> ReportTemplate::resolveFields(const QString& tableName, const QStringList& tableFields)
{
    // Maps each field name in lower case to the table's own spelling. If two table fields differ
    // only in case, the later one wins.
    QHash<QString, QString> spelling;
    for (const QString& field : tableFields)
        spelling.insert(field.toLower(), field);
    // Goes first because it is the one loop that can fail. A failure leaves the sort fields and
    // columns as they were, though uses before the bad one are already respelled.
    for (FieldUse& use : fieldUses) {
        const auto it = spelling.constFind(use.name.toLower());
        if (it == spelling.constEnd()) {
            return failure(templateFaultText(
                path, use.lineNumber,
                QCoreApplication::translate("kinfile::ReportTemplate",
                                            "the table %1 has no field named \"%2\"")
                    .arg(tableName, use.name)));
        }
        use.name = *it;
    }
    // No lookup can miss here or below, because the parser puts every sort and column field into
    // fieldUses, checked above. Code that adds a field elsewhere must add it there too, or its
    // name would become empty.
    for (QString& name : sortFields)
        name = spelling.value(name.toLower());
    for (ReportColumn& column : columns) {
        for (TemplateLine& line : column.lines) {
            for (TemplatePiece& piece : line) {
                if (piece.kind == TemplatePiece::Kind::Field)
                    piece.text = spelling.value(piece.text.toLower());
            }
        }
    }
    return {};
}

// Fields come in the order of first mention. Before resolveFields() has run, "lname" and "LName"
// count as one and the first spelling is returned.
QStringList ReportTemplate::usedFields() const
{
    QStringList out;
    for (const FieldUse& use : fieldUses) {
        if (!out.contains(use.name, Qt::CaseInsensitive))
            out.append(use.name);
    }
    return out;
}

} // namespace kinfile
