#include "LikePattern.h"

#include "TextFold.h"

#include <QList>

#include <algorithm>

namespace kinfile {

LikePattern::LikePattern(const QString& pattern) : m_source(pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    // Where the next "]" stands, from each place on: one pass, so that many "[" cost no more
    // than one each.
    std::vector<qsizetype> nextClose(static_cast<std::size_t>(n) + 1, n);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextClose[static_cast<std::size_t>(i)] = cps[i] == U']' ? i : nextClose[static_cast<std::size_t>(i) + 1];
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
            close = close < n ? nextClose[static_cast<std::size_t>(close)] : n;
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
    for (const Token& t : m_tokens) {
        if (t.kind != Token::AnyRun)
            ++m_minimumLength;
    }
    prepareAutomaton();
}

// A star anywhere but at the end can make the two-cursor match try every place of the text
// for what follows it: text length times pattern length. Such patterns run as an automaton
// instead, one bit a state, all states at once: text length times pattern length / 64.
void LikePattern::prepareAutomaton()
{
    std::size_t stars = 0;
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i].kind == Token::AnyRun && i + 1 < m_tokens.size())
            ++stars;
    }
    if (stars == 0)
        return;
    m_automaton = true;
    // States 0..m: how many tokens other than stars have been matched; a star before token i
    // lets state i stay while it takes any character.
    m_steps.clear();
    m_loop.clear();
    std::vector<bool> loopAt;
    for (const Token& t : m_tokens) {
        if (t.kind == Token::AnyRun) {
            if (loopAt.size() <= m_steps.size())
                loopAt.resize(m_steps.size() + 1, false);
            loopAt[m_steps.size()] = true;
        } else {
            m_steps.push_back(t);
        }
    }
    const std::size_t states = m_steps.size() + 1;
    loopAt.resize(states, false);
    m_words = (states + 63) / 64;
    m_loop.assign(m_words, 0);
    for (std::size_t i = 0; i < states; ++i) {
        if (loopAt[i])
            m_loop[i / 64] |= quint64(1) << (i % 64);
    }
    m_final = states - 1;
    m_asciiMasks.assign(128 * m_words, 0);
    for (char32_t c = 0; c < 128; ++c)
        fillMask(c, m_asciiMasks.data() + c * m_words);

    // Beyond ASCII a character passes the "?" steps, the literal steps of its folded form,
    // and whichever sets take it: found by lookup, not by trying every step.
    m_anyMask.assign(m_words, 0);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const quint64 bit = quint64(1) << ((i + 1) % 64);
        const std::size_t word = (i + 1) / 64;
        switch (m_steps[i].kind) {
        case Token::AnyOne:
            m_anyMask[word] |= bit;
            break;
        case Token::Literal: {
            std::vector<quint64>& mask = m_literalMasks[m_steps[i].literal];
            mask.resize(m_words, 0);
            mask[word] |= bit;
            break;
        }
        case Token::Set:
            m_setSteps.push_back(i);
            break;
        default:
            break;
        }
    }
}

void LikePattern::fillWideMask(char32_t c, quint64* mask) const
{
    std::copy(m_anyMask.cbegin(), m_anyMask.cend(), mask);
    const auto literal = m_literalMasks.find(foldCodePoint(c));
    if (literal != m_literalMasks.end()) {
        for (std::size_t w = 0; w < m_words; ++w)
            mask[w] |= literal->second[w];
    }
    if (m_setSteps.empty())
        return;
    // Sets are tried once for each character and the answer kept, within bounds.
    auto cached = m_setCache.find(c);
    if (cached == m_setCache.end()) {
        std::vector<quint64> sets(m_words, 0);
        for (std::size_t i : m_setSteps) {
            if (tokenMatches(m_steps[i], c))
                sets[(i + 1) / 64] |= quint64(1) << ((i + 1) % 64);
        }
        if (m_setCache.size() >= 4096)
            m_setCache.clear();
        cached = m_setCache.emplace(c, std::move(sets)).first;
    }
    for (std::size_t w = 0; w < m_words; ++w)
        mask[w] |= cached->second[w];
}

// Bit i+1 is set when step i takes the character.
void LikePattern::fillMask(char32_t c, quint64* mask) const
{
    std::fill(mask, mask + m_words, 0);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        if (tokenMatches(m_steps[i], c))
            mask[(i + 1) / 64] |= quint64(1) << ((i + 1) % 64);
    }
}

bool LikePattern::runAutomaton(const unsigned char* text, std::size_t length) const
{
    std::vector<quint64> state(m_words, 0);
    std::vector<quint64> next(m_words, 0);
    std::vector<quint64> other(m_words, 0);
    state[0] = 1;
    // Stars at the start let state 0 take characters too.
    std::size_t i = 0;
    while (i < length) {
        const char32_t c = nextCodePoint(text, length, i);
        const quint64* mask;
        if (c < 128) {
            mask = m_asciiMasks.data() + c * m_words;
        } else {
            fillWideMask(c, other.data());
            mask = other.data();
        }
        quint64 carry = 0;
        bool any = false;
        for (std::size_t w = 0; w < m_words; ++w) {
            const quint64 d = state[w];
            const quint64 shifted = (d << 1) | carry;
            carry = d >> 63;
            next[w] = (shifted & mask[w]) | (d & m_loop[w]);
            any = any || next[w] != 0;
        }
        if (!any)
            return false;
        state.swap(next);
    }
    return (state[m_final / 64] >> (m_final % 64)) & 1;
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
    // Fewer bytes than the pattern needs characters: no match, whatever the pattern holds.
    if (length < m_minimumLength)
        return false;
    if (m_automaton)
        return runAutomaton(text, length);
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
