#include "LikePattern.h"

#include "TextFold.h"

#include <QList>

namespace kinfile {

LikePattern::LikePattern(const QString& pattern) : m_source(pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        Token t{Token::Literal};
        if (c == U'*') {
            // Runs of stars are one star.
            if (!m_tokens.empty() && m_tokens.back().kind == Token::AnyRun)
                continue;
            t.kind = Token::AnyRun;
        } else if (c == U'?') {
            t.kind = Token::AnyOne;
        } else if (c == U'#') {
            t.kind = Token::Digit;
        } else if (c == U'[') {
            qsizetype close = i + 1;
            if (close < n && cps[close] == U'!')
                ++close;
            // A "]" straight after "[" or "[!" belongs to the set.
            if (close < n && cps[close] == U']')
                ++close;
            while (close < n && cps[close] != U']')
                ++close;
            if (close >= n) {
                t.literal = foldCodePoint(c);
                m_tokens.push_back(t);
                continue;
            }
            qsizetype k = i + 1;
            t.kind = Token::Set;
            if (cps[k] == U'!') {
                t.negated = true;
                ++k;
            }
            t.firstRange = m_ranges.size();
            while (k < close) {
                char32_t low = cps[k];
                char32_t high = low;
                if (k + 2 < close && cps[k + 1] == U'-') {
                    high = cps[k + 2];
                    k += 3;
                } else {
                    ++k;
                }
                if (high < low)
                    std::swap(low, high);
                m_ranges.push_back({low, high});
            }
            t.rangeCount = m_ranges.size() - t.firstRange;
            i = close;
        } else {
            t.literal = foldCodePoint(c);
        }
        m_tokens.push_back(t);
    }
}

bool LikePattern::tokenMatches(const Token& token, char32_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return foldCodePoint(c) == token.literal;
    case Token::AnyOne:
        return true;
    case Token::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Set: {
        const char32_t folded = foldCodePoint(c);
        bool in = false;
        for (std::size_t r = token.firstRange; r < token.firstRange + token.rangeCount && !in;
             ++r) {
            const Range& range = m_ranges[r];
            if (range.low == range.high)
                in = foldCodePoint(range.low) == folded;
            else
                in = (c >= range.low && c <= range.high) ||
                     (folded >= foldCodePoint(range.low) && folded <= foldCodePoint(range.high));
        }
        return in != token.negated;
    }
    case Token::AnyRun:
        break;
    }
    return false;
}

bool LikePattern::matchesUtf8(const unsigned char* text, std::size_t length) const
{
    // Two cursors with one saved star: linear for the usual patterns, and never recursive.
    const std::size_t m = m_tokens.size();
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starToken = m;
    std::size_t starText = 0;
    for (;;) {
        if (p < m && m_tokens[p].kind == Token::AnyRun) {
            if (p + 1 == m)
                return true; // a trailing star takes the rest, whatever it is
            starToken = p++;
            starText = s;
            continue;
        }
        if (s >= length)
            break;
        std::size_t next = s;
        const char32_t c = nextCodePoint(text, length, next);
        if (p < m && tokenMatches(m_tokens[p], c)) {
            ++p;
            s = next;
            continue;
        }
        if (starToken == m)
            return false;
        p = starToken + 1;
        nextCodePoint(text, length, starText);
        s = starText;
    }
    while (p < m && m_tokens[p].kind == Token::AnyRun)
        ++p;
    return p == m;
}

bool LikePattern::matches(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    return matchesUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<std::size_t>(utf8.size()));
}

} // namespace kinfile
