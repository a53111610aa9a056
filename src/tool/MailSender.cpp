// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MailSender.h"

#include <QCoreApplication>
#include <QList>
#include <QStringDecoder>

namespace kinfile {

namespace {

// The context of this file's texts in the translations.
struct SenderTexts
{
    // The macro gives this plain struct a static tr() without making it a QObject. Translations
    // are looked up under the string given here, so changing it would leave the texts below
    // untranslated.
    Q_DECLARE_TR_FUNCTIONS(kinfile::MailSender)
};

// ---- Reading the header --------------------------------------------------------------------

// Where the blank line that ends the header starts in `data`, searching from `from`; -1 when
// it has not come yet. A header of no lines at all ends at once.
qsizetype headerEnd(const QByteArray& data, qsizetype from)
{
    if (data.startsWith('\n') || data.startsWith("\r\n"))
        return 0;
    // Position 0 was settled above, so the search starts at 1 at the earliest. In "From:
    // a\n\nbody" the line feed at 7 is followed by another at 8, so 8 is returned, and the
    // caller's truncate keeps the last field's own line end.
    for (qsizetype i = std::max<qsizetype>(from, 1); i < data.size(); ++i) {
        if (data[i] != '\n')
            continue;
        const qsizetype next = i + 1;
        if (next < data.size() && data[next] == '\n')
            return next;
        if (next + 1 < data.size() && data[next] == '\r' && data[next + 1] == '\n')
            return next;
    }
    return -1;
}

// ---- Decoding ------------------------------------------------------------------------------

QString decodeBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to the QString, so hasError() means
    // something only after this line. Stateless makes a sequence cut off at the end count as an
    // error too.
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // "Ren" followed by the single byte 0xE9 is not valid UTF-8, so it comes here and reads
    // "René". Latin-1 is the fallback where Qt has no windows-1252 decoder.
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? QString(cp1252(bytes)) : QString::fromLatin1(bytes);
}

// Decoding takes two steps: B or Q turns the text part into bytes, then the named character set
// turns those into characters. "=?utf-8?Q?Ren=C3=A9?=" gives "Ren", 0xC3, 0xA9 and so "René". A
// word that does not fit gives nullopt, and phraseText then keeps it as written.
std::optional<QString> decodeWord(const QString& word)
{
    // =?charset?encoding?text?=
    if (!word.startsWith(u"=?") || !word.endsWith(u"?=") || word.size() < 8)
        return std::nullopt;
    const QStringList parts = word.mid(2, word.size() - 4).split(u'?');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].size() != 1)
        return std::nullopt;
    // RFC 2231 lets a language follow the character set: "utf-8*en".
    const QString charset = parts[0].section(u'*', 0, 0);
    const QByteArray text = parts[2].toLatin1();
    QByteArray bytes;
    const QChar encoding = parts[1][0].toUpper();
    if (encoding == u'B') {
        // Without the abort flag Qt skips characters that are not Base64 and decodes the rest;
        // with it a damaged word is refused as a whole.
        const auto decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes = *decoded;
    } else if (encoding == u'Q') {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '_') {
                bytes += ' ';
            } else if (c == '=' && i + 2 < text.size()) {
                bool ok = false;
                // For "=C3" the two digits give 195, one byte of the text. The i += 2 below passes
                // the digits, and the loop's own step passes the equals sign.
                const int value = text.mid(i + 1, 2).toInt(&ok, 16);
                if (!ok)
                    return std::nullopt;
                bytes += char(value);
                i += 2;
            } else if (c == '=') {
                return std::nullopt;
            } else {
                bytes += c;
            }
        }
    } else {
        return std::nullopt;
    }
    QStringDecoder decoder(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder(bytes));
}

// ---- Tokens of an address field --------------------------------------------------------------

struct Token
{
    enum Kind
    {
        Atom,
        Quoted,
        Comment,
        Special
    } kind;
    QString text;
    bool spaceBefore = false;
};

bool isSpecial(QChar c)
{
    return c == u'<' || c == u'>' || c == u'@' || c == u',' || c == u';' || c == u':' ||
           c == u'.' || c == u'[' || c == u']';
}

// Each branch moves i forward by at least one, the last one because its first character has
// already failed every stop test, so the loop ends on any input. An unclosed quoted string or
// comment runs to the end of the value.
QList<Token> tokenize(const QString& value)
{
    QList<Token> tokens;
    bool space = false;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n) {
        const QChar c = value[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        Token t{Token::Atom, {}, space};
        space = false;
        if (c == u'"') {
            t.kind = Token::Quoted;
            for (++i; i < n && value[i] != u'"'; ++i) {
                // The backslash is dropped and the character after it is taken as it is, so an
                // escaped quote does not end the string.
                if (value[i] == u'\\' && i + 1 < n)
                    ++i;
                t.text += value[i];
            }
            ++i; // the closing quote
        } else if (c == u'(') {
            t.kind = Token::Comment;
            // Comments nest, so only the parenthesis that brings the depth back to 0 ends the
            // token. "(a (b) c)" gives the text "a (b) c": the inner pair is kept, the outer one
            // is not.
            int depth = 1;
            for (++i; i < n && depth > 0; ++i) {
                if (value[i] == u'\\' && i + 1 < n) {
                    t.text += value[++i];
                    continue;
                }
                if (value[i] == u'(')
                    ++depth;
                else if (value[i] == u')' && --depth == 0)
                    continue;
                t.text += value[i];
            }
        } else if (isSpecial(c)) {
            t.kind = Token::Special;
            t.text = c;
            ++i;
        } else {
            while (i < n && !value[i].isSpace() && !isSpecial(value[i]) && value[i] != u'"' &&
                   value[i] != u'(')
                t.text += value[i++];
        }
        tokens.append(t);
    }
    return tokens;
}

// Words of a phrase joined by one blank, encoded words decoded; the blanks between two encoded
// words are not part of the text (RFC 2047, 6.2).
QString phraseText(const QList<Token>& words)
{
    QString text;
    bool lastEncoded = false;
    for (const Token& w : words) {
        if (w.kind == Token::Comment)
            continue;
        QString part = w.text;
        bool encoded = false;
        if (w.kind == Token::Atom) {
            if (const std::optional<QString> decoded = decodeWord(w.text)) {
                part = *decoded;
                encoded = true;
            }
        } else if (w.kind == Token::Quoted) {
            // Not what RFC 2047 allows, but what many programs write.
            part = decodeEncodedWords(w.text);
        }
        // A special character gets a blank only if one stood before it in the field. "J. Smith"
        // arrives as "J", "." and "Smith" and comes out unchanged, not as "J . Smith".
        if (!text.isEmpty() && !(encoded && lastEncoded) &&
            (w.spaceBefore || w.kind != Token::Special))
            text += u' ';
        text += part;
        lastEncoded = encoded;
    }
    return text.simplified();
}

bool plausibleAddress(const QString& address)
{
    // The bounds refuse a missing "@" (-1), an empty local part (0) and an empty domain (the last
    // position). An empty address fails here as well, since nothing is found in it.
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1 || address.size() > 254)
        return false;
    for (QChar c : address) {
        if (c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'(' || c == u')' ||
            c == u',')
            return false;
    }
    return !address.mid(at + 1).contains(u'@');
}

// The e-mail address those tokens write: local part, "@", domain.
QString addressText(const QList<Token>& tokens)
{
    QString address;
    for (const Token& t : tokens) {
        if (t.kind == Token::Comment)
            continue;
        if (t.kind == Token::Quoted)
            address += u'"' + t.text + u'"';
        else
            address += t.text;
    }
    return address;
}

} // namespace

HeaderRead readMessageHeader(std::FILE* in)
{
    HeaderRead read;
    QByteArray data;
    char chunk[8192];
    qsizetype end = -1;
    while (end < 0) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, in);
        if (got == 0)
            break;
        // The end of the header may be split between two reads, so the search goes back three
        // bytes, enough for "\n\r\n". With "\n\r" at the end of the old data and "\n" first in the
        // new, the line feed that begins the sequence is looked at again.
        const qsizetype searchFrom = std::max<qsizetype>(0, data.size() - 3);
        data.append(chunk, qsizetype(got));
        end = headerEnd(data, searchFrom);
        // The limit is tested after each chunk, so endless input without a blank line stops at
        // most one chunk past it. On this return the header stays empty and only tooLarge is set.
        if (end < 0 && data.size() > MaxHeaderBytes) {
            read.tooLarge = true;
            return read;
        }
    }
    if (end >= 0) {
        data.truncate(end);
        // The body is not needed, but the mail client may still be writing it.
        qint64 drained = 0;
        while (drained < MaxDrainedBytes) {
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, in);
            if (got == 0)
                break;
            drained += qint64(got);
        }
    }
    // The blank line can turn up in the very chunk that crosses the limit. The loop then ends
    // without the test above, so the truncated size is checked here. Input that ends without a
    // blank line counts as all header.
    if (data.size() > MaxHeaderBytes) {
        read.tooLarge = true;
        return read;
    }
    read.header = data;
    return read;
}

QString decodeEncodedWords(const QString& text)
{
    // Splitting at blanks alone, not with tokenize, keeps punctuation attached to its word:
    // "Smith, Ann" is two words and comes back with its comma in place.
    QList<Token> words;
    bool space = false;
    QString word;
    auto take = [&] {
        if (!word.isEmpty()) {
            words.append(Token{Token::Atom, word, space});
            space = false;
        }
        word.clear();
    };
    for (QChar c : text) {
        if (c.isSpace()) {
            take();
            space = true;
            continue;
        }
        word += c;
    }
    take();
    // These tokens are all atoms, so phraseText does not call back into this function; the
    // recursion that begins at a quoted string is one level deep.
    return phraseText(words);
}

std::optional<MailSender> senderOfMessage(const QByteArray& header, QString& why)
{
    // Unfold: a line that begins with a blank goes on the line before.
    QList<QByteArray> fields;
    const QList<QByteArray> lines = header.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // An mbox file's envelope line, as a pipe from some clients begins.
        if (i == 0 && line.startsWith("From "))
            continue;
        // The carriage return is already gone, and the continuation keeps its leading blank, so
        // words on either side of the fold stay apart.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !fields.isEmpty())
            fields.last() += line;
        else
            fields.append(line);
    }
    QByteArray value;
    bool found = false;
    for (const QByteArray& field : fields) {
        const qsizetype colon = field.indexOf(':');
        if (colon < 0)
            continue;
        if (field.left(colon).trimmed().compare("From", Qt::CaseInsensitive) == 0) {
            value = field.mid(colon + 1);
            found = true;
            break;
        }
    }
    if (!found) {
        why = SenderTexts::tr("the message has no From: line");
        return std::nullopt;
    }

    // Only this field's bytes are decoded, so 8-bit text in another field has no say in whether
    // this one is read as UTF-8 or Windows-1252.
    QList<Token> tokens = tokenize(decodeBytes(value));
    // The first mailbox: up to a comma outside an angle address. A group's name and colon go.
    qsizetype start = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != Token::Special)
            continue;
        if (t.text == u"<" || t.text == u"@")
            break;
        if (t.text == u":") {
            start = i + 1;
            break;
        }
    }
    QList<Token> mailbox;
    bool inAngle = false;
    for (qsizetype i = start; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Special) {
            if (t.text == u"<")
                inAngle = true;
            else if (t.text == u">")
                inAngle = false;
            else if (!inAngle && (t.text == u"," || t.text == u";")) {
                if (mailbox.isEmpty())
                    continue; // an empty member of the list
                break;
            }
        }
        mailbox.append(t);
    }

    MailSender sender;
    const qsizetype open = [&] {
        for (qsizetype i = 0; i < mailbox.size(); ++i) {
            if (mailbox[i].kind == Token::Special && mailbox[i].text == u"<")
                return i;
        }
        return qsizetype(-1);
    }();
    if (open >= 0) {
        sender.name = phraseText(mailbox.mid(0, open));
        QList<Token> inside;
        for (qsizetype i = open + 1; i < mailbox.size(); ++i) {
            if (mailbox[i].kind == Token::Special && mailbox[i].text == u">")
                break;
            // An obsolete route ("@relay.example:") comes before the address.
            if (mailbox[i].kind == Token::Special && mailbox[i].text == u":") {
                inside.clear();
                continue;
            }
            inside.append(mailbox[i]);
        }
        sender.address = addressText(inside);
    } else {
        sender.address = addressText(mailbox);
        // "ann@example.com (Ann Smith)": the comment stands for the name.
        for (const Token& t : mailbox) {
            // The loop has no break, so of several comments the last one with text gives the name.
            if (t.kind == Token::Comment && !t.text.trimmed().isEmpty())
                sender.name = decodeEncodedWords(t.text);
        }
    }
    sender.address = sender.address.trimmed();
    // Callers may rely on a returned sender having an address that passed this check; the name may
    // still be empty. The reason in `why` is written only on the paths that return nullopt.
    if (!plausibleAddress(sender.address)) {
        why = sender.address.isEmpty()
                  ? SenderTexts::tr("the From: line names no address")
                  : SenderTexts::tr("the From: line's address %1 is not one a message can "
                                    "be sent to")
                        .arg(sender.address);
        return std::nullopt;
    }
    return sender;
}

} // namespace kinfile
