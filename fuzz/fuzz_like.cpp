// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// LikePattern on any pattern and any bytes (valid UTF-8 or not) against a plain table of
// which pattern prefix matches which text prefix, and three properties of patterns made from
// the text itself.
// Input: a byte that says where to cut the text, the pattern, "\n", the text.
#include "FuzzSupport.h"
#include "store/LikePattern.h"
#include "store/TextFold.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kinfile;

namespace {

// Every wildcard in brackets, so that the pattern matches exactly the text, letter case ignored.
QString literalPattern(const QList<uint>& cps, qsizetype from, qsizetype count)
{
    QString out;
    for (qsizetype i = from; i < from + count; ++i) {
        const char32_t c = cps[i];
        const bool wildcard = c == U'*' || c == U'?' || c == U'#' || c == U'[';
        if (wildcard)
            out += QLatin1Char('[');
        out += QString::fromUcs4(&c, 1);
        if (wildcard)
            out += QLatin1Char(']');
    }
    return out;
}

// The pattern cut into its tokens, each as a pattern of its own ("*", or one that takes
// exactly one character), by the rules of the find box.
QStringList tokensOf(const QString& pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    QStringList out;
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        qsizetype end = i + 1;
        if (c == U'[') {
            qsizetype k = i + 1;
            if (k < n && cps[k] == U'!')
                ++k;
            if (k < n && cps[k] == U']')
                ++k;
            while (k < n && cps[k] != U']')
                ++k;
            if (k < n)
                end = k + 1;
        }
        QString token;
        for (qsizetype j = i; j < end; ++j) {
            const char32_t d = cps[j];
            token += QString::fromUcs4(&d, 1);
        }
        out.append(token);
        i = end - 1;
    }
    return out;
}

// Which prefix of the pattern matches which prefix of the text: the slow, sure way.
bool referenceMatch(const QString& pattern, const QByteArray& text)
{
    const QStringList tokens = tokensOf(pattern);
    std::vector<QByteArray> chars;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.constData());
    for (std::size_t i = 0; i < std::size_t(text.size());) {
        const std::size_t from = i;
        nextCodePoint(bytes, std::size_t(text.size()), i);
        chars.push_back(text.mid(qsizetype(from), qsizetype(i - from)));
    }
    const std::size_t n = chars.size();
    std::vector<bool> row(n + 1, false);
    row[0] = true;
    for (const QString& token : tokens) {
        std::vector<bool> next(n + 1, false);
        if (token == QStringLiteral("*")) {
            bool any = false;
            for (std::size_t j = 0; j <= n; ++j) {
                any = any || row[j];
                next[j] = any;
            }
        } else {
            const LikePattern one(token);
            for (std::size_t j = 0; j < n; ++j) {
                if (row[j])
                    next[j + 1] = one.matchesUtf8(
                        reinterpret_cast<const unsigned char*>(chars[j].constData()),
                        std::size_t(chars[j].size()));
            }
        }
        row.swap(next);
    }
    return row[n];
}

bool matchesBytes(const LikePattern& p, const QByteArray& bytes)
{
    return p.matchesUtf8(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned cut = data[0];
    ++data;
    --size;
    const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    const std::size_t patternSize = newline ? static_cast<std::size_t>(newline - data) : size;
    const QString pattern = fromUtf8(data, patternSize);
    const QByteArray text = newline ? QByteArray(reinterpret_cast<const char*>(newline + 1),
                                                 static_cast<qsizetype>(size - patternSize - 1))
                                    : QByteArray();

    const LikePattern given(pattern);
    const bool matched = matchesBytes(given, text);
    if (pattern.size() <= 64 && text.size() <= 256) {
        FUZZ_CHECK(referenceMatch(pattern, text) == matched);
        // The automaton as it stands after one text, on another; and one with no room, that
        // is rebuilt at each new state.
        const QByteArray rest = text.mid(qsizetype(cut) % (text.size() + 1));
        FUZZ_CHECK(matchesBytes(given, rest) == referenceMatch(pattern, rest));
        const LikePattern tight(pattern, 0);
        FUZZ_CHECK(matchesBytes(tight, text) == matched);
        FUZZ_CHECK(matchesBytes(tight, rest) == matchesBytes(given, rest));
    }
    const QString decoded = QString::fromUtf8(text);
    if (decoded.toUtf8() != text)
        return 0; // the rest needs text that survives QString
    FUZZ_CHECK(given.matches(decoded) == matched);

    const QList<uint> cps = decoded.toUcs4();
    const qsizetype n = cps.size();
    const LikePattern whole(literalPattern(cps, 0, n));
    FUZZ_CHECK(whole.matches(decoded));
    FUZZ_CHECK(!whole.matches(decoded + QLatin1Char('x')));
    const qsizetype prefix = std::min<qsizetype>(cut, n);
    FUZZ_CHECK(LikePattern(literalPattern(cps, 0, prefix) + QLatin1Char('*')).matches(decoded));
    const qsizetype from = n ? static_cast<qsizetype>(cut) % n : 0;
    const qsizetype count = (n - from) / 2;
    FUZZ_CHECK(LikePattern(QLatin1Char('*') + literalPattern(cps, from, count) + QLatin1Char('*'))
                   .matches(decoded));
    return 0;
}
