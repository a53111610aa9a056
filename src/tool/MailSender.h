// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>

namespace kinfile {

// The sender of a mail message, as its From: field names it (RFC 5322), for add-address.

// The header section of a message is read up to the blank line that ends it, and no further
// than this: a header larger than that is not a mail message's.
inline constexpr qsizetype MaxHeaderBytes = 256 * 1024;
// What is read and dropped after the header, so that a mail client writing the whole message
// into the pipe is not cut off; past this much the rest is left unread.
inline constexpr qint64 MaxDrainedBytes = qint64(64) * 1024 * 1024;

struct HeaderRead
{
    QByteArray header; // the header section, without the blank line that ends it
    bool tooLarge = false;
};
// Reads the header section from `in`, then the rest of the message up to MaxDrainedBytes.
HeaderRead readMessageHeader(std::FILE* in);

struct MailSender
{
    QString name;    // the display name, or a comment's text for "addr (Name)"; may be empty
    QString address; // local@domain
};

// The first mailbox of the first From: field. Unfolds the field, reads quoted strings,
// comments and angle addresses, the obsolete forms (a blank before the colon, a route in
// the angle address) and groups, and decodes encoded words (RFC 2047) in the name, in any
// character set the system knows; a header in 8-bit is read as UTF-8, or as Windows-1252
// where it is not valid UTF-8. Empty, with `why` set, when there is no usable sender.
std::optional<MailSender> senderOfMessage(const QByteArray& header, QString& why);

// Decodes the encoded words of a phrase or comment; other text stays as it is.
QString decodeEncodedWords(const QString& text);

} // namespace kinfile
