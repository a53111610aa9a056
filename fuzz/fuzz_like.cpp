// LikePattern on any pattern and any bytes (valid UTF-8 or not), and three properties of
// patterns made from the text itself.
// Input: a byte that says where to cut the text, the pattern, "\n", the text.
#include "FuzzSupport.h"

#include "store/LikePattern.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstring>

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
