// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactOutput.h"

#include "store/ContactFields.h"
#include "store/ContactTable.h"
#include "windowkit/ContactBoxes.h"

#include <QCoreApplication>

#include <algorithm>

namespace kinfile {

namespace {

using Column = PersonColumn::Field;

// This is tested after a piece has been added, so the pending bytes can pass it by the length of
// the last piece, and one large piece goes out in a single write.
constexpr qsizetype FlushAt = 64 * 1024;

// The context of this file's texts in the translations.
struct OutputTexts
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::ContactOutput)
};

// The values start in this column, or after the longest caption of the language and a blank.
constexpr int CaptionWidth = 13;

// Works on single bytes of UTF-8. Each byte of a multi-byte character is 0x80 or above, so
// blanking control bytes never breaks a character.
bool isControl(char c)
{
    // A plain char may be signed: without the cast, the byte 0xC3 of an "é" would be negative,
    // count as below 0x20 and be blanked.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

} // namespace

// The result of this flush is not lost: m_failed keeps it for the caller's own flush() at the end.
void OutputBuffer::append(const QByteArray& bytes)
{
    m_pending += bytes;
    if (m_pending.size() >= FlushAt)
        flush();
}

bool OutputBuffer::flush()
{
    // The bytes are dropped even after a short write, so nothing is written twice. m_failed is
    // never set back, and so each later flush returns false too.
    if (!m_pending.isEmpty()) {
        if (std::fwrite(m_pending.constData(), 1, std::size_t(m_pending.size()), m_out) !=
            std::size_t(m_pending.size()))
            m_failed = true;
        m_pending.clear();
    }
    // The C library may still hold bytes that fwrite accepted; an error such as a full disk can
    // show only here.
    if (std::fflush(m_out) != 0)
        m_failed = true;
    return !m_failed;
}

QByteArray oneLine(QByteArrayView field)
{
    QByteArray line = field.toByteArray();
    for (char& c : line) {
        if (isControl(c))
            c = ' ';
    }
    return line;
}

QString oneLineText(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return line;
}

// `out` is emptied first, so a caller can reuse one buffer for many rows, and an empty `out` then
// means that no part has been added yet. "Ann", "" and "Smith" give "Ann Smith", with one blank.
void fullNameUtf8(const ContactBytes& row, QByteArray& out)
{
    out.clear();
    for (Column f : {Column::FName, Column::MI, Column::LName}) {
        const QByteArrayView part = row[f].trimmed();
        if (part.isEmpty())
            continue;
        if (!out.isEmpty())
            out += ' ';
        out += part;
    }
}

QString ContactTemplate::defaultFind()
{
    return QStringLiteral("{Name}\\t{Email}\\t{AC}\\t{VPhone}\\t{City}");
}

// Cuts the text into literals and fields in their order. After an error the parts read so far stay
// in the template, so a caller must test ok() before it uses apply().
ContactTemplate ContactTemplate::parse(const QString& text)
{
    ContactTemplate t;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            t.m_parts.append(Part{literal.toUtf8(), -1});
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // An escape not listed here keeps its backslash: \q stays \q. A backslash at the very end
        // has nothing after it and falls through to become a literal.
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[++i];
            if (n == u't')
                literal += u'\t';
            else if (n == u'n')
                literal += u'\n';
            else if (n == u'\\' || n == u'{' || n == u'}')
                literal += n;
            else
                literal += QString(c) + n;
            continue;
        }
        // Has to come before the test for a single {, which would otherwise take the second brace
        // of {{ as the start of a field's name.
        if ((c == u'{' || c == u'}') && i + 1 < text.size() && text[i + 1] == c) {
            literal += c; // {{ and }}, as the report templates write them
            ++i;
            continue;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        // For "{City}" at i = 0, close is 5 and the name is the 4 characters from 1. Setting i to
        // close lets the loop step past the brace.
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            t.m_error = OutputTexts::tr("the format has a { without its }");
            return t;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        int field = -1;
        if (name.compare(u"Name", Qt::CaseInsensitive) == 0) {
            field = FullName;
        } else {
            for (std::size_t f = 0; f < PersonFields.size(); ++f) {
                if (name.compare(QLatin1String(PersonFields[f].name), Qt::CaseInsensitive) == 0)
                    field = int(f);
            }
        }
        if (field < 0) {
            t.m_error = OutputTexts::tr("the format names {%1}; it may name {Name} and the fields "
                                        "%2")
                            .arg(name, personFieldNames().join(u", "));
            return t;
        }
        // The text before the field must become a part first, or it would be printed after the
        // field.
        flushLiteral();
        t.m_parts.append(Part{{}, field});
        i = close;
    }
    flushLiteral();
    return t;
}

// Literals go out as they are, so that the template's own tabs and line breaks work; only the
// contact's values pass through oneLine.
QByteArray ContactTemplate::apply(const ContactBytes& row) const
{
    QByteArray line;
    QByteArray name;
    for (const Part& p : m_parts) {
        if (p.field < 0) {
            line += p.literal;
        } else if (p.field == FullName) {
            fullNameUtf8(row, name);
            line += oneLine(name);
        } else {
            line += oneLine(row[std::size_t(p.field)]);
        }
    }
    line += '\n';
    return line;
}

QByteArray contactInFull(const ContactBytes& row)
{
    QList<QString> captions;
    // Counted in characters: captions are padded before they become UTF-8, so an accented letter
    // does not shift the values.
    qsizetype width = CaptionWidth;
    // In the window's order, under its captions.
    for (const Field f : BoxFields) {
        captions.append(fieldCaption(f));
        width = std::max(width, captions.back().trimmed().size() + 1);
    }
    QByteArray out;
    for (std::size_t slot = 0; slot < BoxFields.size(); ++slot) {
        const QByteArray caption = captions[qsizetype(slot)].leftJustified(width).toUtf8();
        const QByteArrayView value = row[BoxFields[slot]];
        QByteArray text = value.toByteArray();
        // The pair goes first; otherwise each \r\n would turn into two line breaks and show an
        // empty line.
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        // An empty value still splits into one empty line, which is why its caption is printed.
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray l = i == 0 ? caption : QByteArray(width, ' ');
            l += oneLine(lines[i]);
            // A caption with no value ends without trailing blanks.
            while (l.endsWith(' '))
                l.chop(1);
            out += l;
            out += '\n';
        }
    }
    return out;
}

void appendQueryLine(QByteArray& out, const ContactBytes& row)
{
    // Straight into the output: a query may print many thousands of lines.
    auto put = [&](QByteArrayView field) {
        // Kept as an offset, not a pointer, because append may move the buffer.
        const qsizetype at = out.size();
        out.append(field);
        for (char* c = out.data() + at; c != out.data() + out.size(); ++c) {
            if (isControl(*c))
                *c = ' ';
        }
    };
    put(row[Column::Email].trimmed());
    out += '\t';
    // An empty `out` cannot tell the first part here, since `out` already holds the address and
    // earlier lines.
    bool first = true;
    for (Column f : {Column::FName, Column::MI, Column::LName}) {
        const QByteArrayView part = row[f].trimmed();
        if (part.isEmpty())
            continue;
        if (!first)
            out += ' ';
        put(part);
        first = false;
    }
    out += '\t';
    put(row[Column::City].trimmed());
    out += '\n';
}

} // namespace kinfile
