// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kinfile {

// A compiled Like pattern: "*" any run of characters, "?" one character, "#" one digit,
// "[abc]" and "[a-z]" one character of the set, "[!abc]" one character outside it.
// Everything else is a literal; letter case and accents are ignored for all of Unicode, as
// the book's order ignores them first: "alv" matches "Álvarez" and "σωκ" "ΣΩΚΡΑΤΗΣ". A "["
// with no closing "]" stands for itself.
//
// The stars cut the pattern into pieces of one character per token. The first piece must
// stand at the start of the text and the last at its end; each piece between stars is
// looked for from where the one before it ended, and its earliest place is always the
// best. So the text is read once, from left to right, whatever the pattern holds.
//
// A piece of different tokens is looked for with an automaton built as the texts are read:
// one table lookup per character once the states that the texts lead to are known. Where
// the texts keep leading to new states, the piece is stepped bit-parallel instead.
class LikePattern final
{
public:
    // The automata of a pattern's pieces are kept within about this many bytes in all.
    static constexpr std::size_t DefaultAutomatonBytes = std::size_t(8) << 20;

    explicit LikePattern(const QString& pattern,
                         std::size_t automatonBytes = DefaultAutomatonBytes);

    bool matches(const QString& text) const;
    bool matchesUtf8(const unsigned char* text, std::size_t length) const;

    const QString& source() const { return m_source; }

    // A piece between stars whose tokens are not all the same costs, for each character
    // of the text it is looked for in, this many tokens (64 at a time); a search refuses
    // patterns above MaxSteps. A piece of one repeated token costs one step, however long.
    std::size_t automatonSteps() const { return m_steps; }
    static constexpr std::size_t MaxSteps = 2048;

private:
    struct Range
    {
        char32_t low;
        char32_t high;
    };
    struct Token
    {
        enum Kind
        {
            Literal,
            AnyOne,
            Digit,
            Set
        } kind;
        char32_t literal = 0;
        bool negated = false;
        std::size_t firstRange = 0;
        std::size_t rangeCount = 0;
    };
    // Tokens [first, first + count) between two stars.
    struct Piece
    {
        std::size_t first = 0;
        std::size_t count = 0;
        // Every token the same: the piece is a run of `count` characters that it takes,
        // counted as the text goes by.
        bool uniform = false;
        std::array<unsigned char, 128> asciiTakes{}; // 1 where the token takes the character
        // Otherwise bit-parallel: bit j of the state is set where tokens 0..j match the
        // characters that end here.
        std::size_t words = 0;
        std::vector<quint64> asciiMasks; // for each ASCII character, the tokens it passes
        std::vector<quint64> anyMask;    // the "?" tokens
        std::unordered_map<char32_t, std::vector<quint64>> literalMasks; // by folded character
        std::vector<std::size_t> setTokens;
        mutable std::unordered_map<char32_t, std::vector<quint64>> setCache;
        mutable std::unordered_map<char32_t, bool> wideCache; // a uniform set, beyond ASCII

        // The automaton. Characters that pass the same tokens are one class; a state is a
        // bit-parallel state, and state 0 the empty one.
        std::array<std::int32_t, 128> asciiClass{};
        std::size_t asciiClasses = 0;
        std::array<unsigned char, 256> passedOver{}; // ASCII that the first token does not take
        mutable std::vector<quint64> classMasks;     // class c at c * words
        mutable std::unordered_map<std::string, std::int32_t> classByMask;
        mutable std::unordered_map<char32_t, std::int32_t> wideClass;
        mutable std::vector<quint64> states; // state s at s * words
        // By row (state * stride) and class: the next state's row, or a mark.
        mutable std::vector<std::int32_t> next;
        mutable std::vector<quint64> scratch;
        mutable std::vector<unsigned char> accepting;
        mutable std::unordered_map<std::string, std::int32_t> stateBySet;
        mutable std::size_t stride = 0;
        // Characters read and states made, over every text: an automaton that keeps making
        // states is given up for the bit-parallel steps.
        mutable std::size_t charsRead = 0;
        mutable std::size_t statesMade = 0;
        mutable bool bitParallelOnly = false;
        std::size_t automatonBytes = 0; // this piece's share of the pattern's room
    };

    bool tokenMatches(const Token& token, char32_t c) const;
    void preparePiece(Piece& piece);
    bool pieceTakes(const Piece& piece, char32_t c) const;
    void fillWideMask(const Piece& piece, char32_t c, quint64* mask) const;
    // The end of the earliest place in text[from, limit) where the piece stands, or npos.
    std::size_t findPiece(const Piece& piece, const unsigned char* text, std::size_t from,
                          std::size_t limit) const;
    std::size_t findUniform(const Piece& piece, const unsigned char* text, std::size_t from,
                            std::size_t limit) const;
    std::size_t findMixed(const Piece& piece, const unsigned char* text, std::size_t from,
                          std::size_t limit) const;
    // Bit-parallel from the given state on.
    std::size_t stepMixed(const Piece& piece, const unsigned char* text, std::size_t from,
                          std::size_t limit, std::vector<quint64> state) const;
    void prepareAutomaton(Piece& piece);
    std::int32_t classOf(const Piece& piece, const quint64* mask, std::int32_t& current) const;
    std::int32_t stateOf(const Piece& piece, const quint64* set, std::int32_t& current) const;
    std::int32_t addState(const Piece& piece, const quint64* set) const;
    // Forgets every state but the empty one and `current`, which gets its new number; with
    // `classes`, also every class that is not one of ASCII.
    void resetAutomaton(const Piece& piece, std::int32_t& current, bool classes) const;
    std::size_t automatonSize(const Piece& piece) const;

    QString m_source;
    std::vector<Token> m_tokens; // every token but the stars
    std::vector<Range> m_ranges;
    std::size_t m_minimumLength = 0; // characters every match needs

    bool m_star = false;
    Piece m_head;                // before the first star (or the whole pattern)
    Piece m_tail;                // after the last star
    std::vector<Piece> m_middle; // between stars
    std::size_t m_steps = 0;
};

} // namespace kinfile
