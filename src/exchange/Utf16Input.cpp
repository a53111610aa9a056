// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Utf16Input.h"

#include <cstring>

namespace kinfile {

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

bool isLatinLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '"';
}

} // namespace

std::optional<QStringConverter::Encoding> Utf16Input::encodingOf(const QByteArray& head)
{
    if (head.startsWith("\xFF\xFE"))
        return QStringConverter::Utf16LE;
    if (head.startsWith("\xFE\xFF"))
        return QStringConverter::Utf16BE;
    // "BEGIN:VCARD" or a CSV header without a mark: every other byte zero.
    if (head.size() >= 4 && isLatinLetter(head[0]) && head[1] == 0 && isLatinLetter(head[2]) &&
        head[3] == 0)
        return QStringConverter::Utf16LE;
    if (head.size() >= 4 && head[0] == 0 && isLatinLetter(head[1]) && head[2] == 0 &&
        isLatinLetter(head[3]))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

Utf16Input::Utf16Input(QIODevice* source, QStringConverter::Encoding encoding)
    : m_source(source), m_decoder(encoding)
{
    m_chunk.resize(ChunkSize);
    open(QIODevice::ReadOnly);
}

qint64 Utf16Input::bytesAvailable() const
{
    return m_utf8.size() - m_offset + QIODevice::bytesAvailable();
}

bool Utf16Input::fill()
{
    const qint64 n = m_source->read(m_chunk.data(), m_chunk.size());
    if (n <= 0) {
        if (n == 0 && m_source->waitForReadyRead(-1))
            return true;
        return false;
    }
    m_sourceRead += n;
    // The decoder keeps half a character for the next piece; a pair of surrogates split
    // between two pieces is joined here, before it is encoded.
    QString text = m_pendingHigh + m_decoder.decode(QByteArrayView(m_chunk.constData(), n));
    m_pendingHigh.clear();
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_pendingHigh = text.back();
        text.chop(1);
    }
    m_utf8 = text.toUtf8();
    m_offset = 0;
    return true;
}

qint64 Utf16Input::readData(char* data, qint64 maxSize)
{
    while (m_offset >= m_utf8.size()) {
        if (!fill()) {
            if (m_pendingHigh.isEmpty())
                return -1;
            m_utf8 = std::exchange(m_pendingHigh, QString()).toUtf8(); // a lone one at the end
            m_offset = 0;
        }
    }
    const qint64 n = std::min<qint64>(maxSize, m_utf8.size() - m_offset);
    std::memcpy(data, m_utf8.constData() + m_offset, std::size_t(n));
    m_offset += n;
    return n;
}

} // namespace kinfile
