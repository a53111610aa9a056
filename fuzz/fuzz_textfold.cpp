// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// compareFolded on any three byte strings must be a total order, as SQLite needs of a
// collation: a text equals itself, swapping the sides flips the sign, the order is transitive,
// and texts are equal only when their folded code points are.
#include "FuzzSupport.h"
#include "store/TextFold.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

using namespace kinfile;

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

int cmp(const std::string& a, const std::string& b)
{
    return sign(compareFolded(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                              reinterpret_cast<const unsigned char*>(b.data()), b.size()));
}

std::vector<char32_t> folded(const std::string& s)
{
    const auto* text = reinterpret_cast<const unsigned char*>(s.data());
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t before = i;
        out.push_back(foldCodePoint(nextCodePoint(text, s.size(), i)));
        FUZZ_CHECK(i > before && i - before <= 4 && i <= s.size());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string a = in.ConsumeRandomLengthString();
    const std::string b = in.ConsumeRandomLengthString();
    const std::string c = in.ConsumeRemainingBytesAsString();

    FUZZ_CHECK(cmp(a, a) == 0);
    const int ab = cmp(a, b);
    const int bc = cmp(b, c);
    const int ac = cmp(a, c);
    FUZZ_CHECK(ab == -cmp(b, a));
    FUZZ_CHECK(bc == -cmp(c, b));
    FUZZ_CHECK(ac == -cmp(c, a));
    if (ab <= 0 && bc <= 0)
        FUZZ_CHECK(ac <= 0 && (ac < 0 || (ab == 0 && bc == 0)));
    if (ab >= 0 && bc >= 0)
        FUZZ_CHECK(ac >= 0 && (ac > 0 || (ab == 0 && bc == 0)));
    FUZZ_CHECK((ab == 0) == (folded(a) == folded(b)));

    const QString qa = QString::fromStdString(a);
    const QString qb = QString::fromStdString(b);
    if (qa.toStdString() == a && qb.toStdString() == b)
        FUZZ_CHECK(sign(compareFolded(qa, qb)) == ab);
    return 0;
}
