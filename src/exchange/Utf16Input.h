// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

#include <optional>

namespace kinfile {

// Reads a UTF-16 text (little or big endian, as some Windows programs export contacts) as
// UTF-8, a piece at a time, so that the readers of vCard and CSV need know only UTF-8.
class Utf16Input final : public QIODevice
{
public:
    // The byte order of the text that starts with `head`: by its byte order mark, or by the
    // zero bytes of plain Latin letters; nullopt when it does not look like UTF-16.
    static std::optional<QStringConverter::Encoding> encodingOf(const QByteArray& head);

    Utf16Input(QIODevice* source, QStringConverter::Encoding encoding);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // How much of the source has been read.
    qint64 sourceBytesRead() const { return m_sourceRead; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool fill();

    QIODevice* m_source;
    QStringDecoder m_decoder;
    QByteArray m_chunk;
    QString m_pendingHigh;
    QByteArray m_utf8;
    qsizetype m_offset = 0;
    qint64 m_sourceRead = 0;
};

} // namespace kinfile
