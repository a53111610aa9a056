#pragma once

#include <QString>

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

    QString m_source;
    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
};

} // namespace kinfile
