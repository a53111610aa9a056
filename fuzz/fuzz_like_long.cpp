// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// LikePattern on long inputs: the pattern's first character followed by the rest repeated to the
// longest pattern a search takes (as "*" and a long text typed in the find box), the text repeated
// to a long Comments field. A match that is not linear in the text runs into libFuzzer's -timeout.
// Input: the pattern, "\n", the text.
#include "FuzzSupport.h"
#include "store/LikePattern.h"

#include <QByteArray>

#include <cstring>

using namespace kinfile;

namespace {
// A search refuses longer patterns that need the automaton; others match in linear time.
constexpr qsizetype FindBoxLength = qsizetype(LikePattern::MaxSteps);
constexpr qsizetype CommentsBytes = 1 << 18;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    if (!newline)
        return 0;
    const std::size_t patternSize = static_cast<std::size_t>(newline - data);
    const QString pattern = fromUtf8(data, patternSize);
    const QByteArray text(reinterpret_cast<const char*>(newline + 1),
                          static_cast<qsizetype>(size - patternSize - 1));
    if (pattern.isEmpty() || text.isEmpty())
        return 0;
    const qsizetype head = pattern.at(0).isHighSurrogate() ? 2 : 1;
    const QString body = pattern.mid(head);
    const LikePattern p(body.isEmpty() ? pattern.repeated(FindBoxLength / pattern.size())
                                       : pattern.left(head) +
                                             body.repeated((FindBoxLength - head) / body.size()));
    const QByteArray longText = text.repeated(CommentsBytes / text.size());
    p.matchesUtf8(reinterpret_cast<const unsigned char*>(longText.constData()),
                  static_cast<std::size_t>(longText.size()));
    return 0;
}
