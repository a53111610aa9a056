#pragma once

#include <QString>
#include <QtGlobal>

#include <unordered_map>
#include <vector>

namespace kinfile {

// A compiled Like pattern: "*" any run of characters, "?" one character, "#" one digit,
// "[abc]" and "[a-z]" one character of the set, "[!abc]" one character outside it.
// Everything else is a literal; letter case is ignored for all of Unicode. A "[" with no
// closing "]" stands for itself.
class LikePattern final
{
public:
    explicit LikePattern(const QString& pattern);

    bool matches(const QString& text) const;
    bool matchesUtf8(const unsigned char* text, std::size_t length) const;

    const QString& source() const { return m_source; }

    // A pattern with a star before other tokens costs, for each character of the text,
    // this many tokens (64 at a time); a search refuses patterns above MaxSteps.
    std::size_t automatonSteps() const { return m_automaton ? m_steps.size() : 0; }
    static constexpr std::size_t MaxSteps = 2048;

private:
    struct Range
    {
        char32_t low;
        char32_t high;
    };
    struct Token
    {
        enum Kind { Literal, AnyRun, AnyOne, Digit, Set } kind;
        char32_t literal = 0;
        bool negated = false;
        std::size_t firstRange = 0;
        std::size_t rangeCount = 0;
    };

    bool tokenMatches(const Token& token, char32_t folded) const;
    void prepareAutomaton();
    void fillMask(char32_t c, quint64* mask) const;
    void fillWideMask(char32_t c, quint64* mask) const;
    bool runAutomaton(const unsigned char* text, std::size_t length) const;

    QString m_source;
    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
    std::size_t m_minimumLength = 0; // characters every match needs

    // The automaton, for patterns with a star before other tokens.
    bool m_automaton = false;
    std::vector<Token> m_steps;       // the tokens other than stars
    std::vector<quint64> m_loop;      // states that a star lets take any character
    std::vector<quint64> m_asciiMasks; // for each ASCII character, the steps it passes
    std::vector<quint64> m_anyMask;   // the "?" steps
    std::unordered_map<char32_t, std::vector<quint64>> m_literalMasks; // by folded character
    std::vector<std::size_t> m_setSteps;
    mutable std::unordered_map<char32_t, std::vector<quint64>> m_setCache;
    std::size_t m_words = 0;
    std::size_t m_final = 0;
};

} // namespace kinfile
