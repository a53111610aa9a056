#include "LikePattern.h"

#include "TextFold.h"

#include <QList>

#include <algorithm>

namespace kinfile {

namespace {

constexpr std::size_t NotFound = std::size_t(-1);

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The start of the character that ends at `end`, read as nextCodePoint reads forward. Every
// byte that is not a continuation byte starts a character; `floor` is known to start one.
std::size_t previousStart(const unsigned char* text, std::size_t length, std::size_t end,
                          std::size_t floor)
{
    std::size_t s = end - 1;
    while (s > floor && end - s < 4 && isContinuation(text[s]))
        --s;
    if (s != floor && isContinuation(text[s]))
        return end - 1; // no lead byte within reach: a stray byte of its own
    std::size_t at = s;
    nextCodePoint(text, length, at);
    return at == end ? s : end - 1;
}

} // namespace

LikePattern::LikePattern(const QString& pattern) : m_source(pattern)
{
    const QList<uint> cps = pattern.toUcs4();
    const qsizetype n = cps.size();
    // Where the next "]" stands, from each place on: one pass, so that many "[" cost no more
    // than one each.
    std::vector<qsizetype> nextClose(static_cast<std::size_t>(n) + 1, n);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextClose[static_cast<std::size_t>(i)] =
            cps[i] == U']' ? i : nextClose[static_cast<std::size_t>(i) + 1];
    // Where each star stands among the other tokens.
    std::vector<std::size_t> stars;
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = cps[i];
        Token t{Token::Literal};
        if (c == U'*') {
            // Runs of stars are one star.
            if (stars.empty() || stars.back() != m_tokens.size())
                stars.push_back(m_tokens.size());
            continue;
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
    m_minimumLength = m_tokens.size();

    m_star = !stars.empty();
    m_head.count = m_star ? stars.front() : m_tokens.size();
    if (!m_star)
        return;
    for (std::size_t s = 0; s + 1 < stars.size(); ++s) {
        Piece piece;
        piece.first = stars[s];
        piece.count = stars[s + 1] - stars[s];
        preparePiece(piece);
        if (!piece.uniform)
            m_steps += piece.count;
        m_middle.push_back(std::move(piece));
    }
    m_tail.first = stars.back();
    m_tail.count = m_tokens.size() - stars.back();
}

void LikePattern::preparePiece(Piece& piece)
{
    const Token& first = m_tokens[piece.first];
    piece.uniform = true;
    for (std::size_t i = piece.first + 1; i < piece.first + piece.count && piece.uniform; ++i) {
        const Token& t = m_tokens[i];
        piece.uniform = t.kind == first.kind && t.literal == first.literal &&
                        t.negated == first.negated && t.rangeCount == first.rangeCount &&
                        std::equal(m_ranges.cbegin() + qsizetype(t.firstRange),
                                   m_ranges.cbegin() + qsizetype(t.firstRange + t.rangeCount),
                                   m_ranges.cbegin() + qsizetype(first.firstRange),
                                   [](const Range& a, const Range& b) {
                                       return a.low == b.low && a.high == b.high;
                                   });
    }
    if (piece.uniform) {
        for (char32_t c = 0; c < 128; ++c)
            piece.asciiTakes[c] = tokenMatches(first, c) ? 1 : 0;
        return;
    }

    const std::size_t words = (piece.count + 63) / 64;
    piece.words = words;
    piece.asciiMasks.assign(128 * words, 0);
    piece.anyMask.assign(words, 0);
    for (std::size_t j = 0; j < piece.count; ++j) {
        const Token& t = m_tokens[piece.first + j];
        const quint64 bit = quint64(1) << (j % 64);
        const std::size_t word = j / 64;
        for (char32_t c = 0; c < 128; ++c) {
            if (tokenMatches(t, c))
                piece.asciiMasks[c * words + word] |= bit;
        }
        // Beyond ASCII a character passes the "?" tokens, the literal tokens of its folded
        // form, and whichever sets take it: found by lookup, not by trying every token.
        switch (t.kind) {
        case Token::AnyOne:
            piece.anyMask[word] |= bit;
            break;
        case Token::Literal: {
            std::vector<quint64>& mask = piece.literalMasks[t.literal];
            mask.resize(words, 0);
            mask[word] |= bit;
            break;
        }
        case Token::Set:
            piece.setTokens.push_back(j);
            break;
        case Token::Digit:
            break;
        }
    }
}

bool LikePattern::pieceTakes(const Piece& piece, char32_t c) const
{
    const Token& t = m_tokens[piece.first];
    if (t.kind != Token::Set)
        return tokenMatches(t, c);
    // A set is tried once for each character and the answer kept, within bounds.
    const auto cached = piece.wideCache.find(c);
    if (cached != piece.wideCache.end())
        return cached->second;
    const bool takes = tokenMatches(t, c);
    if (piece.wideCache.size() >= 4096)
        piece.wideCache.clear();
    piece.wideCache.emplace(c, takes);
    return takes;
}

void LikePattern::fillWideMask(const Piece& piece, char32_t c, quint64* mask) const
{
    std::copy(piece.anyMask.cbegin(), piece.anyMask.cend(), mask);
    const auto literal = piece.literalMasks.find(foldCodePoint(c));
    if (literal != piece.literalMasks.end()) {
        for (std::size_t w = 0; w < piece.words; ++w)
            mask[w] |= literal->second[w];
    }
    if (piece.setTokens.empty())
        return;
    auto cached = piece.setCache.find(c);
    if (cached == piece.setCache.end()) {
        std::vector<quint64> sets(piece.words, 0);
        for (std::size_t j : piece.setTokens) {
            if (tokenMatches(m_tokens[piece.first + j], c))
                sets[j / 64] |= quint64(1) << (j % 64);
        }
        if (piece.setCache.size() >= 4096)
            piece.setCache.clear();
        cached = piece.setCache.emplace(c, std::move(sets)).first;
    }
    for (std::size_t w = 0; w < piece.words; ++w)
        mask[w] |= cached->second[w];
}

std::size_t LikePattern::findPiece(const Piece& piece, const unsigned char* text, std::size_t from,
                                   std::size_t limit) const
{
    return piece.uniform ? findUniform(piece, text, from, limit)
                         : findMixed(piece, text, from, limit);
}

std::size_t LikePattern::findUniform(const Piece& piece, const unsigned char* text,
                                     std::size_t from, std::size_t limit) const
{
    // The length of the run of characters that the piece takes, ending here: without a
    // branch on each character, since in ordinary text it changes at random.
    std::size_t run = 0;
    std::size_t i = from;
    while (i < limit) {
        const unsigned char b = text[i];
        std::size_t takes;
        if (b < 0x80) {
            takes = piece.asciiTakes[b];
            ++i;
        } else {
            takes = pieceTakes(piece, nextCodePoint(text, limit, i)) ? 1 : 0;
        }
        run = (run + 1) & (std::size_t(0) - takes);
        if (run == piece.count)
            return i;
    }
    return NotFound;
}

std::size_t LikePattern::findMixed(const Piece& piece, const unsigned char* text, std::size_t from,
                                   std::size_t limit) const
{
    const std::size_t words = piece.words;
    const std::size_t lastWord = (piece.count - 1) / 64;
    const quint64 lastBit = quint64(1) << ((piece.count - 1) % 64);
    std::vector<quint64> state(words, 0);
    std::vector<quint64> wide(words, 0);
    // Only the words up to the highest one that holds a partial match, and the one above it
    // that such a match may reach, have anything to do.
    std::size_t top = 0;
    std::size_t i = from;
    while (i < limit) {
        const unsigned char b = text[i];
        const quint64* mask;
        if (b < 0x80) {
            mask = piece.asciiMasks.data() + std::size_t(b) * words;
            ++i;
        } else {
            fillWideMask(piece, nextCodePoint(text, limit, i), wide.data());
            mask = wide.data();
        }
        const std::size_t high = std::min(top + 1, words - 1);
        quint64 carry = 1; // the star before the piece lets it begin anywhere
        std::size_t newTop = 0;
        for (std::size_t w = 0; w <= high; ++w) {
            const quint64 d = state[w];
            state[w] = ((d << 1) | carry) & mask[w];
            carry = d >> 63;
            if (state[w])
                newTop = w;
        }
        top = newTop;
        if (state[lastWord] & lastBit)
            return i;
    }
    return NotFound;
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
    }
    return false;
}

bool LikePattern::matchesUtf8(const unsigned char* text, std::size_t length) const
{
    // Fewer bytes than the pattern needs characters: no match, whatever the pattern holds.
    if (length < m_minimumLength)
        return false;
    std::size_t i = 0;
    for (std::size_t k = 0; k < m_head.count; ++k) {
        if (i >= length || !tokenMatches(m_tokens[k], nextCodePoint(text, length, i)))
            return false;
    }
    if (!m_star)
        return i == length;

    // The last piece stands at the very end, after the first.
    std::size_t end = length;
    for (std::size_t k = m_tail.count; k-- > 0;) {
        if (end <= i)
            return false;
        const std::size_t start = previousStart(text, length, end, i);
        std::size_t at = start;
        if (!tokenMatches(m_tokens[m_tail.first + k], nextCodePoint(text, length, at)))
            return false;
        end = start;
    }
    for (const Piece& piece : m_middle) {
        i = findPiece(piece, text, i, end);
        if (i == NotFound)
            return false;
    }
    return true;
}

bool LikePattern::matches(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    return matchesUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<std::size_t>(utf8.size()));
}

} // namespace kinfile
