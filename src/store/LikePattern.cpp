// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LikePattern.h"

#include "TextFold.h"

#include <QList>

#include <algorithm>

namespace kinfile {

namespace {

// Compiles a wildcard pattern into tokens and tests UTF-8 text against them. The constructor cuts
// the tokens at the stars; matchesUtf8 checks the head forwards, the tail backwards from the end,
// then looks for the middle pieces in order in between. A piece of equal tokens is found by
// counting a run, any other by an automaton over bit sets that is filled in as text is read. These
// tables change inside const calls, so one pattern must not be matched from two threads at once.
constexpr std::size_t NotFound = std::size_t(-1);
// In the automaton's table of next states: a step not yet taken, and one that completes the
// piece (the search ends there, so that state needs no row).
constexpr std::int32_t Unknown = -1;
constexpr std::int32_t Accepting = -2;

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The start of the character that ends at `end`, read as nextCodePoint reads forward. Every
// byte that is not a continuation byte starts a character; `floor` is known to start one.
std::size_t previousStart(const unsigned char* text, std::size_t length, std::size_t end,
                          std::size_t floor)
{
    // Needs end > floor. At most three bytes are stepped back, since a UTF-8 character has at most
    // four.
    std::size_t s = end - 1;
    while (s > floor && end - s < 4 && isContinuation(text[s]))
        --s;
    if (s != floor && isContinuation(text[s]))
        return end - 1; // no lead byte within reach: a stray byte of its own
    std::size_t at = s;
    // Reading forward settles it: if the character at s does not stop exactly at `end`, the last
    // byte counts as a character of its own. For C3 A9 with end 2, s is 0 and the read stops at 2.
    nextCodePoint(text, length, at);
    return at == end ? s : end - 1;
}

} // namespace

// "a*b?*c" gives the tokens a, b, ?, c and the star places 1 and 3: the head is token 0, the
// middle piece tokens 1 and 2, the tail token 3. An empty pattern has an empty head and no star,
// so it matches only empty text.
LikePattern::LikePattern(const QString& pattern, std::size_t automatonBytes) : m_source(pattern)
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
            // A star makes no token; its place is the number of tokens before it. With runs
            // merged, each middle piece has at least one token, which preparePiece and addState
            // count on.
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
                t.literal = baseLetter(c);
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
                // A "-" makes a range only with a character on both sides inside the brackets:
                // "[a-z]" is one range, "[a-]" the two single characters "a" and "-".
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
            t.literal = baseLetter(c);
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
    // The pattern's room for automata is shared by its pieces of different tokens.
    const auto mixed = std::size_t(std::count_if(m_middle.cbegin(), m_middle.cend(),
                                                 [](const Piece& p) { return !p.uniform; }));
    // With 8 MiB and four mixed pieces each gets 2 MiB; with none, the test avoids a division by
    // zero.
    for (Piece& piece : m_middle)
        piece.automatonBytes = mixed ? automatonBytes / mixed : 0;
    m_tail.first = stars.back();
    m_tail.count = m_tokens.size() - stars.back();
}

// Decides how the piece is searched for and builds its tables. Ranges are compared in the order
// written, so "[ab][ba]" counts as mixed though the sets are equal; that costs speed, not the
// answer. A single token is uniform.
void LikePattern::preparePiece(Piece& piece)
{
    const Token& first = m_tokens[piece.first];
    piece.uniform = true;
    for (std::size_t i = piece.first + 1; i < piece.first + piece.count && piece.uniform; ++i) {
        const Token& t = m_tokens[i];
        // The range counts must be compared before std::equal, which takes the second list to be
        // as long as the first.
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
    // Row c starts at c * words, and bit j % 64 of word j / 64 says that token j takes the
    // character. Token 70 is bit 6 of word 1.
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
    prepareAutomaton(piece);
}

// Groups the ASCII characters by mask, since characters that pass the same tokens lead to the same
// next state. The piece "ab" has three classes, a, b and the rest, so its table starts four
// columns wide.
void LikePattern::prepareAutomaton(Piece& piece)
{
    const std::size_t words = piece.words;
    for (std::size_t c = 0; c < 128; ++c) {
        const quint64* mask = piece.asciiMasks.data() + c * words;
        const auto [at, added] = piece.classByMask.emplace(
            std::string(reinterpret_cast<const char*>(mask), words * sizeof(quint64)),
            std::int32_t(piece.classByMask.size()));
        if (added)
            piece.classMasks.insert(piece.classMasks.end(), mask, mask + words);
        piece.asciiClass[c] = at->second;
    }
    piece.asciiClasses = piece.classByMask.size();
    // With no partial match such a character leaves the state empty, so findMixed can skip it.
    // Bytes from 128 up stay 0, so the skip stops there and they are decoded.
    for (std::size_t c = 0; c < 128; ++c)
        piece.passedOver[c] = (piece.asciiMasks[c * words] & 1) == 0 ? 1 : 0;
    piece.stride = piece.asciiClasses + 1; // made wider as classes beyond ASCII come
    std::int32_t none = -1;
    resetAutomaton(piece, none, false);
}

// State 0 is made again first, so row 0 keeps meaning no partial match. The caller must use the
// new `current`, as a kept state becomes number 1; a value of 0 or below stays as it is.
void LikePattern::resetAutomaton(const Piece& piece, std::int32_t& current, bool classes) const
{
    const std::size_t words = piece.words;
    std::vector<quint64> kept;
    if (current > 0)
        kept.assign(piece.states.cbegin() + qsizetype(std::size_t(current) * words),
                    piece.states.cbegin() + qsizetype(std::size_t(current + 1) * words));
    if (classes) {
        // ASCII classes were added first and have the lowest numbers, so cutting the list here
        // keeps asciiClass valid. wideClass may hold dropped numbers and must be emptied too.
        piece.classMasks.resize(piece.asciiClasses * words);
        for (auto at = piece.classByMask.begin(); at != piece.classByMask.end();) {
            if (std::size_t(at->second) >= piece.asciiClasses)
                at = piece.classByMask.erase(at);
            else
                ++at;
        }
        piece.wideClass.clear();
    }
    piece.states.assign(words, 0);
    piece.next.assign(piece.stride, Unknown);
    piece.accepting.assign(1, 0);
    piece.stateBySet.clear();
    piece.stateBySet.emplace(std::string(words * sizeof(quint64), '\0'), 0);
    if (current > 0)
        current = addState(piece, kept.data());
}

// An estimate, tested before an addition, so the tables can pass the limit by what that addition
// brings. With one word and four columns a state counts 2 * 8 + 4 * 4 + 64 = 96 bytes.
std::size_t LikePattern::automatonSize(const Piece& piece) const
{
    // Each state's set is held twice (the table and the key), with a map node and its row.
    const std::size_t perState = 2 * piece.words * sizeof(quint64) + piece.stride * 4 + 64;
    const std::size_t perClass = 2 * piece.words * sizeof(quint64) + 64;
    return piece.accepting.size() * perState + (piece.classMasks.size() / piece.words) * perClass;
}

// Both `current` and the stride can change here, so the caller must work out its row again. `mask`
// must not point into classMasks, which may be cut or moved before the mask is copied.
std::int32_t LikePattern::classOf(const Piece& piece, const quint64* mask,
                                  std::int32_t& current) const
{
    const std::size_t words = piece.words;
    std::string key(reinterpret_cast<const char*>(mask), words * sizeof(quint64));
    const auto known = piece.classByMask.find(key);
    if (known != piece.classByMask.end())
        return known->second;
    // Classes may be dropped here because the caller holds no class number yet, unlike in stateOf.
    if (automatonSize(piece) > piece.automatonBytes)
        resetAutomaton(piece, current, true);
    const std::size_t id = piece.classMasks.size() / words;
    piece.classMasks.insert(piece.classMasks.end(), mask, mask + words);
    piece.classByMask.emplace(std::move(key), std::int32_t(id));
    // Entries are stored as state * stride, so a wider table needs them rewritten: from stride 4
    // to 8, the entry 12, which is state 3, becomes 24. Negative marks stay. Classes come one at a
    // time, so doubling once is enough.
    if (id >= piece.stride) {
        const std::size_t stride = piece.stride * 2;
        std::vector<std::int32_t> next(piece.accepting.size() * stride, Unknown);
        for (std::size_t s = 0; s < piece.accepting.size(); ++s) {
            for (std::size_t c = 0; c < piece.stride; ++c) {
                const std::int32_t to = piece.next[s * piece.stride + c];
                next[s * stride + c] =
                    to >= 0 ? std::int32_t(std::size_t(to) / piece.stride * stride) : to;
            }
        }
        piece.next.swap(next);
        piece.stride = stride;
    }
    return std::int32_t(id);
}

std::int32_t LikePattern::stateOf(const Piece& piece, const quint64* set,
                                  std::int32_t& current) const
{
    const std::size_t words = piece.words;
    std::string key(reinterpret_cast<const char*>(set), words * sizeof(quint64));
    const auto known = piece.stateBySet.find(key);
    if (known != piece.stateBySet.end())
        return known->second;
    // Only states are dropped: the caller is about to write its result under a class number, which
    // must stay valid. Even with no room at all the search goes on from `current`, only more
    // slowly.
    if (automatonSize(piece) > piece.automatonBytes)
        resetAutomaton(piece, current, false);
    return addState(piece, set);
}

// Grows states, next, accepting and stateBySet together, so the new number fits each of them. The
// set must not be in the table yet. A state accepts if the last token's bit is set: for 65 tokens,
// bit 0 of word 1.
std::int32_t LikePattern::addState(const Piece& piece, const quint64* set) const
{
    const std::size_t words = piece.words;
    const auto id = std::int32_t(piece.accepting.size());
    piece.states.insert(piece.states.end(), set, set + words);
    piece.next.resize(piece.next.size() + piece.stride, Unknown);
    const std::size_t last = piece.count - 1;
    piece.accepting.push_back((set[last / 64] >> (last % 64)) & 1 ? 1 : 0);
    piece.stateBySet.emplace(
        std::string(reinterpret_cast<const char*>(set), words * sizeof(quint64)), id);
    return id;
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
    const auto literal = piece.literalMasks.find(baseLetter(c));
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

// Both searches return the place just after the match, where the next piece may begin, and both
// give `limit` to nextCodePoint as the end of the text.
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
        // takes is 0 or 1, so 0 - takes is no bits or all bits: the run falls to 0 or grows by
        // one. For the piece "##" in "a12" it goes 0, 1, 2, and 3 is returned.
        run = (run + 1) & (std::size_t(0) - takes);
        if (run == piece.count)
            return i;
    }
    return NotFound;
}

// Follows the table from state 0, filling in an entry the first time it is needed. For the piece
// "ab" in "aab" the state after each "a" is the same, token 0 matched; "b" completes it and 3 is
// returned.
std::size_t LikePattern::findMixed(const Piece& piece, const unsigned char* text, std::size_t from,
                                   std::size_t limit) const
{
    const std::size_t words = piece.words;
    if (piece.bitParallelOnly)
        return stepMixed(piece, text, from, limit, std::vector<quint64>(words, 0));
    std::size_t made = 0;
    // The row of the current state in the table of next states.
    std::size_t row = 0;
    std::size_t i = from;
    std::size_t found = NotFound;
    bool given = false;
    while (i < limit) {
        if (row == 0) {
            // No partial match: what the first token does not take is passed over.
            while (i < limit && piece.passedOver[text[i]])
                ++i;
            if (i == limit)
                break;
        }
        const unsigned char b = text[i];
        std::size_t cls;
        if (b < 0x80) {
            cls = std::size_t(piece.asciiClass[b]);
            ++i;
        } else {
            const char32_t c = nextCodePoint(text, limit, i);
            const auto known = piece.wideClass.find(c);
            if (known != piece.wideClass.end()) {
                cls = std::size_t(known->second);
            } else {
                piece.scratch.resize(2 * words);
                fillWideMask(piece, c, piece.scratch.data());
                // classOf may renumber the state or widen the table, so the state goes in as a
                // number and the row is worked out from what comes back.
                auto s = std::int32_t(row / piece.stride);
                const std::int32_t id = classOf(piece, piece.scratch.data(), s);
                row = std::size_t(s) * piece.stride;
                if (piece.wideClass.size() >= 4096)
                    piece.wideClass.clear();
                piece.wideClass.emplace(c, id);
                cls = std::size_t(id);
            }
        }
        const std::int32_t to = piece.next[row + cls];
        if (to >= 0) {
            row = std::size_t(to);
            continue;
        }
        if (to == Accepting) {
            found = i;
            break;
        }
        // A step not taken before.
        auto s = std::int32_t(row / piece.stride);
        piece.scratch.resize(2 * words);
        // Built in the second half of scratch, outside the tables, so a reset in stateOf cannot
        // destroy it. d points into states and must not be used after that call.
        quint64* set = piece.scratch.data() + words;
        const quint64* d = piece.states.data() + std::size_t(s) * words;
        const quint64* mask = piece.classMasks.data() + cls * words;
        quint64 carry = 1; // the star before the piece lets it begin anywhere
        for (std::size_t w = 0; w < words; ++w) {
            // The shift moves each partial match on to its next token, and the mask keeps those
            // whose token takes this character. Bit 63 is carried into the next word.
            set[w] = ((d[w] << 1) | carry) & mask[w];
            carry = d[w] >> 63;
        }
        const std::int32_t t = stateOf(piece, set, s);
        const bool accepts = piece.accepting[std::size_t(t)] != 0;
        // Uses s and not the old row, as stateOf may have renumbered the state.
        piece.next[std::size_t(s) * piece.stride + cls] =
            accepts ? Accepting : std::int32_t(std::size_t(t) * piece.stride);
        ++made;
        if (accepts) {
            found = i;
            break;
        }
        row = std::size_t(t) * piece.stride;
        // Most characters lead to a state not seen before: the automaton does not pay.
        if (made > 4096 && made * 4 > i - from) {
            given = true;
            break;
        }
    }
    if (given) {
        // The search goes on at i with the same set, so a match already begun is not lost.
        const quint64* d = piece.states.data() + (row / piece.stride) * words;
        found = stepMixed(piece, text, i, limit, std::vector<quint64>(d, d + words));
    }
    piece.charsRead += (found == NotFound ? limit : found) - from;
    piece.statesMade += made;
    // A short text cannot reach 4096 by itself, so totals over all texts decide. With 5000 made in
    // 16000 bytes read, 20000 is above 16000 and later searches skip the automaton.
    if (piece.statesMade > 4096 && piece.statesMade * 4 > piece.charsRead)
        piece.bitParallelOnly = true;
    return found;
}

std::size_t LikePattern::stepMixed(const Piece& piece, const unsigned char* text, std::size_t from,
                                   std::size_t limit, std::vector<quint64> state) const
{
    const std::size_t words = piece.words;
    const std::size_t lastWord = (piece.count - 1) / 64;
    const quint64 lastBit = quint64(1) << ((piece.count - 1) % 64);
    std::vector<quint64> wide(words, 0);
    if (words == 1) {
        // The state in a register.
        quint64 d = state[0];
        std::size_t i = from;
        while (i < limit) {
            const unsigned char b = text[i];
            quint64 mask;
            if (b < 0x80) {
                mask = piece.asciiMasks[b];
                ++i;
            } else {
                fillWideMask(piece, nextCodePoint(text, limit, i), wide.data());
                mask = wide[0];
            }
            // Bit 0 is fed in at each character, so a match may begin anywhere. For "ab" in "ab",
            // d goes to 1, then 2, which is lastBit.
            d = ((d << 1) | 1) & mask;
            if (d & lastBit)
                return i;
        }
        return NotFound;
    }
    // Only the words up to the highest one that holds a partial match, and the one above it
    // that such a match may reach, have anything to do.
    std::size_t top = 0;
    for (std::size_t w = 0; w < words; ++w) {
        if (state[w])
            top = w;
    }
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
        quint64 carry = 1;
        std::size_t newTop = 0;
        for (std::size_t w = 0; w <= high; ++w) {
            const quint64 d = state[w];
            state[w] = ((d << 1) | carry) & mask[w];
            carry = d >> 63;
            if (state[w])
                newTop = w;
        }
        // This can also fall, when the longer partial matches fail, and the next character then
        // costs fewer words.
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
        return baseLetter(c) == token.literal;
    case Token::AnyOne:
        return true;
    case Token::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Set: {
        const char32_t base = baseLetter(c);
        bool in = false;
        for (std::size_t r = token.firstRange; r < token.firstRange + token.rangeCount && !in;
             ++r) {
            const Range& range = m_ranges[r];
            // A single character is compared by folded form alone. A range takes a character that
            // lies between its ends as written, or whose folded form lies between the folded ends.
            if (range.low == range.high)
                in = baseLetter(range.low) == base;
            else
                in = (c >= range.low && c <= range.high) ||
                     (base >= baseLetter(range.low) && base <= baseLetter(range.high));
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
        // The tail must not reach back into the head: "éb*bc" does not match "ébc", whose four
        // bytes pass the length test, because after "c" nothing is left for the second "b".
        if (end <= i)
            return false;
        const std::size_t start = previousStart(text, length, end, i);
        std::size_t at = start;
        if (!tokenMatches(m_tokens[m_tail.first + k], nextCodePoint(text, length, at)))
            return false;
        end = start;
    }
    for (const Piece& piece : m_middle) {
        // `end` as the limit keeps the tail's characters out of the middle pieces. What remains
        // between the last piece and `end` falls to the last star.
        i = findPiece(piece, text, i, end);
        if (i == NotFound)
            return false;
    }
    return true;
}

bool LikePattern::matches(const QString& text) const
{
    // A local, so that the bytes outlive the call. The length goes along, so a zero character does
    // not end the text.
    const QByteArray utf8 = text.toUtf8();
    return matchesUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()),
                       static_cast<std::size_t>(utf8.size()));
}

} // namespace kinfile
