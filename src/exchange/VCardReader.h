// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ExchangeProblem.h"
#include "VCard.h"

#include <QByteArray>
#include <QList>

class QIODevice;

namespace kinfile {

// A card's property lines as read: unfolded, not yet decoded. The lines keep their room from
// one card to the next; only the first `count` are this card's.
struct VCardLines
{
    struct Line
    {
        QByteArray text; // unfolded
        QByteArray raw;  // as read, lines ended by CRLF
        int line = 0;
        bool tooLong = false;
    };
    QList<Line> lines;
    qsizetype count = 0;
    int firstLine = 0; // the BEGIN line
    int lastLine = 0;  // the END line
};

// Reads vCards 2.1, 3.0 and 4.0 one at a time from a stream, as other programs write them:
// folded lines (and quoted-printable soft breaks), QUOTED-PRINTABLE and CHARSET, base64
// values, escapes, grouped properties, parameters old and new style, any letter case, a
// byte order mark, CRLF or LF line ends. Never holds more than one card in memory.
class VCardReader final
{
public:
    struct Options
    {
        // A property longer than this is left out of its card, with a warning.
        qsizetype maxPropertyBytes = 8 * 1024 * 1024;
        // Keep each property's exact bytes (VCardProperty::original), for writing back.
        bool keepOriginal = true;
    };

    explicit VCardReader(QIODevice* device);
    VCardReader(QIODevice* device, const Options& options);

    enum class Result
    {
        Card,   // `card` holds the next card
        Broken, // a card that cannot be taken; `problem` says where and why
        End,    // nothing more
    };
    Result next(VCard& card, ExchangeProblem& problem);
    // The same in two steps: the next card's lines, then (for a Card) its properties.
    Result nextLines(VCardLines& lines, ExchangeProblem& problem);
    void decode(const VCardLines& lines, VCard& card);

    // What was left out or read in a way of our own since the last call: properties too long,
    // text outside cards, text that was not valid in its character set.
    QList<ExchangeProblem> takeWarnings();

    qint64 bytesRead() const { return m_bytesRead; }
    int cardsSeen() const { return m_cardsSeen; }

    // The first card of a text held in memory (a kept card, a server's card), as next() reads it.
    static Result readFirst(const QByteArray& bytes, VCard& card, ExchangeProblem& problem,
                            const Options& options);
    static Result readFirst(const QByteArray& bytes, VCard& card, ExchangeProblem& problem);

    // True when the data starts (after a byte order mark and blank lines) with BEGIN:VCARD.
    static bool looksLikeVCard(const QByteArray& head);

private:
    using Logical = VCardLines::Line;

    bool readPhysical(QByteArray& line, bool& tooLong);
    bool peekPhysical();
    bool nextLogical(Logical& logical);
    bool takeLogical(Logical& logical);
    void readEmbeddedCard(Logical& agent);
    bool decodeProperty(const Logical& logical, VCardProperty& property);
    void warn(int line, const VCard* card, const QString& reason);

    QIODevice* m_device;
    Options m_options;
    QByteArray m_peek;
    bool m_peekTooLong = false;
    bool m_havePeek = false;
    bool m_atEnd = false;
    int m_line = 0;     // physical lines read so far
    int m_peekLine = 0; // line number of the peeked line
    qint64 m_bytesRead = 0;
    int m_cardsSeen = 0;
    QString m_version; // of the card being read, for unfolding
    bool m_pendingBegin = false;
    int m_pendingBeginLine = 0;
    bool m_inJunk = false;
    QList<ExchangeProblem> m_warnings;
    QByteArray m_chunk;
    Logical m_pushedBack;
    bool m_havePushedBack = false;
    VCardLines m_lines;
    VCard m_broken;
};

// A name for messages, read from FN or N of a card as it stands.
QString cardDisplayName(const VCard& card);

} // namespace kinfile
