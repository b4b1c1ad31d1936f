// The point lines of a data file against a plain reading of their words:
// the reader's own scanner takes shortcuts (single digits, no copies of the
// words), and the store takes points in key order chunk by chunk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafile/data_file_reader.h"
#include "core/numbers/ratyp.h"
#include "datafile_fixture.h"
#include "support/random_store.h"

namespace zem::test {
namespace {

// The integers of a point line as the format defines them: white-space
// separated words, each a 32-bit decimal integer, read until the first word
// that is not one. -1 when there is no word at all.
int referenceInts(const std::string& rest, std::vector<std::int32_t>& ints, std::string& after)
{
    std::istringstream in(rest);
    std::string w;
    int count = 0;
    ints.clear();
    while (count < MaxDimCount && in >> w) {
        std::int32_t v;
        if (!parse_int32(w, v))
            return count;
        ints.push_back(v);
        ++count;
    }
    if (count == 0)
        return -1;
    if (count == MaxDimCount && in >> after)
        return count + 1;
    return count;
}

std::string randomWord(std::mt19937& rng, bool faulty)
{
    static const std::vector<std::string> fine = {"2147483647", "-2147483648", "+7", "-0", "007", "+0"};
    static const std::vector<std::string> bad = {"+",           "-",  "+-3", "-+3", "3x",  "x3",  "2147483648",
                                                 "-2147483649", "5-", "9.",  "1/2", "1e3", "\x01"};
    if (faulty)
        return bad[rng() % bad.size()];
    const int kind = int(rng() % 10);
    if (kind < 6)
        return std::to_string(rng() % 10);  // single digits: most of a file
    if (kind < 9)
        return std::to_string(std::int32_t(rng()));
    return fine[rng() % fine.size()];
}

std::string randomBlank(std::mt19937& rng)
{
    static const char* const blanks[] = {" ", " ", " ", "  ", "\t", " \t "};
    return blanks[rng() % 6];
}

TEST(PointLines, WordsReadAsTheFormatDefinesThem)
{
    std::mt19937 rng(12345);
    int stored = 0, refused = 0;
    for (int line = 0; line < 3000; ++line) {
        std::string rest;
        // Mostly full lines with a quantity, some short ones.
        const int words = line % 7 == 0 ? int(rng() % 34) : 33;
        // Every third line has a faulty word somewhere.
        const int fault = line % 3 == 0 ? int(rng() % 32) : -1;
        for (int i = 0; i < words; ++i) {
            // The keyword ends at a blank.
            rest += i == 0 ? std::string(" ") : randomBlank(rng);
            rest += i == 32 ? std::string("3/4") : randomWord(rng, i == fault);
        }
        if (line % 5 == 0)
            rest += randomBlank(rng);

        std::vector<std::int32_t> ints;
        std::string quantity;
        const int count = referenceInts(rest, ints, quantity);

        ScriptedUi ui;
        Workbench wb(ui);
        std::int32_t lsiz = 0;
        int status = -1;
        const std::string err = ParseDataLine(wb, lsiz, status, ReadAllSteps, "e_l" + rest);
        SCOPED_TRACE("e_l" + rest);
        if (count != MaxDimCount + 1) {
            EXPECT_EQ(err, "entry_lattice: sscanf = " + std::to_string(count) + " instead of 33");
            EXPECT_TRUE(wb.store.map.empty());
            ++refused;
            continue;
        }
        ASSERT_EQ(err, "");
        ASSERT_EQ(wb.store.map.size(), 1u);
        Lk key;
        for (int j = 0; j < MaxDimCount; ++j)
            key.coo[sl_icoo(j)] = ints[std::size_t(j)];
        EXPECT_EQ(wb.store.map.begin()->first, key);
        EXPECT_EQ(wb.store.map.begin()->second, cotyp(ratyp(3, 4)));
        ++stored;
    }
    // Both outcomes were met often.
    EXPECT_GT(stored, 300);
    EXPECT_GT(refused, 300);
}

// Runs of zeros, which the scanner takes eight or four at a time, of every
// length at every place, cut short or followed by a faulty word.
TEST(PointLines, RunsOfZerosAnywhere)
{
    std::mt19937 rng(99);
    int stored = 0, refused = 0;
    for (int first = 0; first < MaxDimCount; ++first) {
        for (int length : {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 24, 28, 31, 32}) {
            for (const int variant : {0, 1, 2, 3}) {
                // 0: a whole line; 1: the words end inside the run; 2: a
                // faulty word right behind it; 3: a tab inside the run (the
                // tag itself ends at a blank).
                std::vector<std::string> words;
                for (int j = 0; j < MaxDimCount; ++j) {
                    const bool zero = j >= first && j < first + length;
                    words.push_back(zero ? "0" : std::to_string(std::int32_t(rng() % 2000) - 1000));
                }
                words.push_back("-1");
                const int end = std::min(first + length, MaxDimCount);
                if (variant == 1)
                    words.resize(std::size_t(first + (end - first) / 2 + 1));
                if (variant == 2 && end < MaxDimCount)
                    words[std::size_t(end)] = "0x";
                std::string rest;
                for (std::size_t i = 0; i < words.size(); ++i)
                    rest += (variant == 3 && int(i) == std::max(1, first + length / 2) ? "\t" : " ") + words[i];

                std::vector<std::int32_t> ints;
                std::string quantity;
                const int count = referenceInts(rest, ints, quantity);
                SCOPED_TRACE("e_l" + rest);
                // The key of the point before is still there (the reading in
                // blocks keeps one key for all lines).
                Lk got = LkFilled(77);
                cotyp q;
                const std::string err = ReadPointWords(rest, got, q);
                if (count != MaxDimCount + 1) {
                    EXPECT_EQ(err, "entry_lattice: sscanf = " + std::to_string(count) + " instead of 33");
                    ++refused;
                    continue;
                }
                ASSERT_EQ(err, "");
                Lk key;
                for (int j = 0; j < MaxDimCount; ++j)
                    key.coo[sl_icoo(j)] = ints[std::size_t(j)];
                EXPECT_EQ(got, key);
                EXPECT_EQ(Bits(q), Bits(cotyp(ratyp(-1))));
                ++stored;
            }
        }
    }
    EXPECT_GT(stored, 500);
    EXPECT_GT(refused, 500);
}

Lk keyOf(int i)
{
    Lk k;
    k.coo[LkIndexN] = i / 1000;
    k.coo[1] = i % 1000 - 500;
    k.coo[2] = (i * 7) % 3;
    return k;
}

std::string lineOf(const Lk& k, const std::string& q)
{
    std::string s = "e_l";
    for (int j = 0; j < MaxDimCount; ++j)
        s += " " + std::to_string(k.coo[sl_icoo(j)]);
    return s + " " + q;
}

// The quantity word of a point line is the value its text reads as, in
// the same form, and the same words are refused.
TEST(PointLines, QuantitiesAsTheirTextReads)
{
    for (const bool unbounded : {false, true}) {
        set_unbounded_exact(unbounded);
        for (const std::string w :
             {"1",          "-1",          "7",          "-9",         "10",          "123456789",   "-123456789",
              "1234567890", "-1234567890", "2147483646", "2147483647", "-2147483647", "-2147483648", "99999999999",
              "+5",         "-0",          "0",          "000",        "007",         "-",           "--1",
              "1-",         "1/2",         "-397/2048",  "6/4",        "3i",          "1-2i",        "1.5",
              "-2.5E-3",    "1e3",         "5x",         "x"}) {
            SCOPED_TRACE(w + (unbounded ? " unbounded" : " 32-bit"));
            cotyp expect;
            const bool readable = expect.from_text(w);
            ScriptedUi ui;
            Workbench wb(ui);
            std::int32_t lsiz = 0;
            int status = -1;
            const std::string err = ParseDataLine(wb, lsiz, status, ReadAllSteps, lineOf(Lk(), w));
            if (!readable) {
                EXPECT_EQ(err, "entry_lattice: Error in cotyp quantity");
            } else if (expect.is_zero()) {
                EXPECT_EQ(err, "entry_lattice: NullQuantity input is redundant");
            } else {
                ASSERT_EQ(err, "");
                ASSERT_EQ(wb.store.map.size(), 1u);
                EXPECT_EQ(Bits(wb.store.map.begin()->second), Bits(expect));
            }
        }
    }
    set_unbounded_exact(false);
}

// A point line as the writer writes it is read in one pass; whatever that
// pass takes it takes as the general reading of the line does, and every
// other line (or one too near the end of the text) is left to it.
TEST(PointLines, WrittenLinesReadInOnePassAsInGeneral)
{
    ScriptedUi ui;
    const Workbench wb(ui);
    const cparclass& c = wb.cpar;
    // The general reading of the first line of text: the line feed, key and quantity.
    auto general = [&](const std::string& text, Lk& key, cotyp& q) -> std::size_t {
        const std::size_t nl = text.find('\n');
        const std::string_view v = StripDataLine(std::string_view(text).substr(0, nl));
        if (nl == std::string::npos || !IsPointLine(c, v) || !ReadPointWords(v.substr(c.tag_l.size()), key, q).empty())
            return std::string::npos;
        return nl;
    };
    auto check = [&](const std::string& line, const std::string& behind) -> bool {
        const std::string text = line + behind;
        SCOPED_TRACE(text);
        Lk fast = LkFilled(55), slow = LkFilled(66);
        cotyp fq, sq;
        const char* end = ReadWrittenPointLine(c.tag_l, text.data(), text.data() + text.size(), fast, fq);
        if (!end)
            return false;
        const std::size_t nl = general(text, slow, sq);
        EXPECT_EQ(std::size_t(end - text.data()), nl);
        EXPECT_EQ(fast, slow);
        EXPECT_EQ(Bits(fq), Bits(sq));
        return true;
    };
    const std::string next = "\ne_l 0 0 0 0 0 0 0 0 0 0 0 0\n";  // room behind the line, as in a file

    Lk k;
    for (int j = 0; j < MaxDimCount; ++j)
        k.coo[sl_icoo(j)] = j % 3 == 0 ? 0 : j % 3 == 1 ? -j * 37 : j;
    k.coo[sl_icoo(5)] = 999999999;
    k.coo[sl_icoo(6)] = -999999999;
    k.coo[sl_icoo(7)] = 12345678;
    k.coo[sl_icoo(8)] = -2147483647 - 1;
    k.coo[sl_icoo(9)] = 2147483647;
    k.coo[sl_icoo(10)] = 1000000000;
    // The writer's forms: taken, in both exact modes.
    for (const bool unbounded : {false, true}) {
        set_unbounded_exact(unbounded);
        for (const char* q : {"1", "-1", "7", "123456789", "-123456789", "-397/2048", "6/4", "1/-2",
                              "999999999/999999998", "-12345678/87654321", "1/1073741824", "-2147483648/2147483647",
                              "2147483647", "-2147483648", "-2147483647", "1/-2147483648", "12/1000000000",
                              "1.5", "-4635.0", "1.2345E+07", "-3.2802129431479926E-142"}) {
            EXPECT_TRUE(check(lineOf(k, q), next)) << q;
            EXPECT_TRUE(check(lineOf(Lk(), q), next)) << q;
            EXPECT_TRUE(check(lineOf(keyOf(123457), q), next)) << q;
        }
    }
    set_unbounded_exact(false);
    // Anything else: left to the general reading (which may take or refuse it).
    const std::string plain = lineOf(k, "5");
    for (const std::string& line : std::vector<std::string>{lineOf(k, "0"),
                                                            lineOf(k, "-0"),
                                                            lineOf(k, "0/5"),
                                                            lineOf(k, "1/0"),
                                                            lineOf(k, "1.5i"),
                                                            lineOf(k, "3i"),
                                                            lineOf(k, "+5"),
                                                            lineOf(k, "2147483648"),
                                                            lineOf(k, "1/-2147483649"),
                                                            lineOf(k, "12345678901"),
                                                            lineOf(k, "1/2/3"),
                                                            lineOf(k, "1/"),
                                                            lineOf(k, "1//2"),
                                                            plain + " ",
                                                            plain + "\r",
                                                            " " + plain,
                                                            "e_l  " + plain.substr(4),
                                                            "e_l\t" + plain.substr(4),
                                                            "e_x" + plain.substr(3),
                                                            "e_l" + plain.substr(4),
                                                            plain.substr(0, 20) + "  " + plain.substr(20),
                                                            plain.substr(0, 20) + "\t" + plain.substr(21),
                                                            lineOf(keyOf(5), "1").substr(0, 60),
                                                            "e_l",
                                                            "e_l ",
                                                            std::string(),
                                                            [&] {
                                                                std::string t = lineOf(k, "1");
                                                                t.replace(t.find("2147483647"), 10, "2147483648");
                                                                return t;
                                                            }(),
                                                            [&] {
                                                                std::string t = plain;
                                                                t.replace(t.find(" -"), 2, " +");
                                                                return t;
                                                            }()})
        EXPECT_FALSE(check(line, next)) << line;

    // Too near the end of the text: left to the general reading, read no
    // further than the end (the sanitizers see the exact buffer).
    for (const std::string& behind : {std::string(), std::string("\n"), std::string("\ne_l")}) {
        const std::string text = plain + behind;
        const std::unique_ptr<char[]> exact(new char[text.size()]);
        std::memcpy(exact.get(), text.data(), text.size());
        Lk key;
        cotyp q;
        EXPECT_EQ(ReadWrittenPointLine(c.tag_l, exact.get(), exact.get() + text.size(), key, q), nullptr) << behind;
    }

    // Random lines near the writer's form: whatever is taken reads as in general.
    std::mt19937 rng(2024);
    int taken = 0, left = 0;
    static const char* const words[] = {
        "0",  "0",           "0",           "0",           "7",   "-3", "12", "-999999999", "123456789", "1234567890",
        "+7", "-2147483648", "-2147483649", "12345678901", "007", "-0", "-",  "5x",         "2147483647"};
    static const char* const quantities[] = {"1",
                                             "-1",
                                             "3/4",
                                             "-6/8",
                                             "0",
                                             "1/0",
                                             "0/3",
                                             "1/-2",
                                             "123456789/2",
                                             "1234567890/3",
                                             "2147483648/2",
                                             "-2147483647",
                                             "4/-2147483648",
                                             "-1/1234567",
                                             "1.5",
                                             "2i",
                                             "1e3",
                                             "-",
                                             "/2"};
    static const char* const ends[] = {"\n", "\n", "\n", "\n", "\r\n", " \n", "\t\n"};
    for (int i = 0; i < 20000; ++i) {
        std::string line = i % 50 ? "e_l" : (i % 100 ? " e_l" : "e_lx");
        for (int j = 0; j < MaxDimCount; ++j) {
            line += rng() % 40 ? " " : (rng() % 2 ? "  " : "\t");
            line += words[rng() % (i % 4 ? 6 : std::size(words))];
        }
        line += rng() % 40 ? " " : "  ";
        line += quantities[rng() % (i % 4 ? 4 : std::size(quantities))];
        line += ends[rng() % (i % 4 ? 4 : std::size(ends))];
        line.pop_back();  // the line feed is the first of `next`
        if (check(line, next))
            ++taken;
        else
            ++left;
    }
    EXPECT_GT(taken, 5000);
    EXPECT_GT(left, 2000);
}

// Floating quantities in the writer's form are read in one pass to the
// double the general reading makes of them, bit for bit; the words that
// reading refuses or reads otherwise are left to it.
TEST(PointLines, WrittenDoublesReadInOnePassAsInGeneral)
{
    ScriptedUi ui;
    const Workbench wb(ui);
    const cparclass& c = wb.cpar;
    const std::string next = "\ne_l 0 0 0 0 0 0 0 0 0 0 0 0\n";
    Lk k;
    for (int j = 0; j < MaxDimCount; ++j)
        k.coo[sl_icoo(j)] = j % 4 == 1 ? -j : j % 4 == 2 ? 100000 * j : 0;
    // Taken: nullptr, else the bits of the quantity read; the general reading must agree.
    auto fast = [&](const std::string& q, const std::string& behind, std::string& bits) {
        const std::string text = lineOf(k, q) + behind;
        Lk key = LkFilled(55);
        cotyp fq;
        const char* end = ReadWrittenPointLine(c.tag_l, text.data(), text.data() + text.size(), key, fq);
        if (!end)
            return false;
        const std::string_view line(text.data(), std::size_t(end - text.data()));
        EXPECT_EQ(end - text.data(), std::ptrdiff_t(text.find('\n'))) << q;
        Lk slowKey = LkFilled(66);
        cotyp sq;
        EXPECT_EQ(ReadPointWords(StripDataLine(line).substr(c.tag_l.size()), slowKey, sq), "") << q;
        EXPECT_EQ(key, slowKey) << q;
        EXPECT_EQ(Bits(fq), Bits(sq)) << q;
        EXPECT_FALSE(fq.re().isrational()) << q;
        bits = Bits(fq);
        return true;
    };
    const double denormalMin = std::numeric_limits<double>::denorm_min();
    const double values[] = {1.5,
                             -1.5,
                             0.1,
                             1.0 / 3,
                             -2.0 / 3,
                             4635.0,
                             -3.0,
                             1e5,
                             1e6,
                             123456.5,
                             1e-4,
                             9.99e-5,
                             0.00012345678901234567,
                             3.2802129431479926e-142,
                             7.7085004163977825e-140,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::min() * (1 - std::numeric_limits<double>::epsilon()),
                             denormalMin,
                             -denormalMin,
                             denormalMin * 12345,
                             1e300,
                             1e-300,
                             1e100,
                             9007199254740993.0,
                             0.30000000000000004,
                             2147483648.0,
                             -2147483649.0,
                             std::nextafter(1.0, 2.0),
                             std::nextafter(1.0, 0.0)};
    for (const bool unbounded : {false, true}) {
        set_unbounded_exact(unbounded);
        for (const double x : values) {
            const std::string w = ratyp(x).to_file_text();
            std::string bits;
            EXPECT_TRUE(fast(w, next, bits)) << w;
            EXPECT_EQ(bits, Bits(cotyp(ratyp(x)))) << w;
            // Lower-case exponents and longer spellings read the same way.
            std::string lower = w;
            std::replace(lower.begin(), lower.end(), 'E', 'e');
            EXPECT_TRUE(fast(lower, next, bits)) << lower;
            EXPECT_EQ(bits, Bits(cotyp(ratyp(x)))) << lower;
        }
    }
    set_unbounded_exact(false);
    // Also taken, as the general reading takes them.
    for (const std::string w : {"1.50", "01.5", "1e3", "1E3", "1E+3", "1.0E-3", "-0.5e-0", "1.5E+0007",
                                "4.9406564584124654E-324", "2.4703282292062328E-324", "1.7976931348623157E+308",
                                "1.",   ".5",   "-.5"}) {
        std::string bits;
        EXPECT_TRUE(fast(w, next, bits)) << w;
    }
    // Left to the general reading: zeros, words beyond the doubles, other
    // spellings, complex values, and lines that do not end at the word.
    for (const std::string& w : std::vector<std::string>{"0.0", "-0.0", "0E+00", "1E-400", "2.4703282292062327E-324", "1E+309",
                                "-1.7976931348623159E+308", "NAN", "INF", "-INF", "inf", "nan", "infinity", "-nan", "1.5E", "1.5E+",
                                "1.5.2", "1.5E+07.0", "1.5E2E3", "+1.5", "--1.5", "-", "1.5i", "1.5+2i", "-1.5E-3i",
                                "1.5/2", "1.5 ", "1.5\r", "1.5\t", "1,5", "0x1p3", "1.5x", std::string(70, '1') + ".5"}) {
        std::string bits;
        EXPECT_FALSE(fast(w, next, bits)) << w;
    }
    // Words long enough to be scanned up to the text's end: read no further
    // (the sanitizers see the exact buffer), taken only with their line feed.
    for (const std::string w : {"-3.2802129431479926E-142", "1.2345678901234567E+100", "1.234567890123456789E"}) {
        const std::string text = lineOf(k, w);
        const std::unique_ptr<char[]> exact(new char[text.size() + 1]);
        std::memcpy(exact.get(), text.data(), text.size());
        exact[text.size()] = '\n';
        Lk key;
        cotyp q;
        EXPECT_EQ(ReadWrittenPointLine(c.tag_l, exact.get(), exact.get() + text.size(), key, q), nullptr) << w;
        const char* end = ReadWrittenPointLine(c.tag_l, exact.get(), exact.get() + text.size() + 1, key, q);
        EXPECT_EQ(end != nullptr, w.back() != 'E') << w;
    }
    // Random doubles of every exponent: each written form read back to its bits.
    std::mt19937_64 rng(25);
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        double x;
        const std::uint64_t u = rng();
        std::memcpy(&x, &u, sizeof x);
        if (!std::isfinite(x) || x == 0.0)
            continue;
        const std::string w = ratyp(x).to_file_text();
        std::string bits;
        ASSERT_TRUE(fast(w, next, bits)) << w;
        ASSERT_EQ(bits, Bits(cotyp(ratyp(x)))) << w;
        ++taken;
    }
    EXPECT_GT(taken, 19000);
}

// Points in key order fill whole chunks, points out of order land where
// they belong, and both end up as the same store.
TEST(PointLines, InOrderAndOutOfOrderGiveTheSameStore)
{
    std::map<Lk, std::string, LkLess> points;
    for (int i = 0; i < 3 * int(Lmap::ChunkMax) + 7; ++i)
        points[keyOf(i * 3)] = std::to_string(i % 11 + 1) + "/" + std::to_string(i % 5 + 2) +
                               (i % 3 ? "-" + std::to_string(i % 4 + 1) + "i" : "");
    std::vector<std::string> lines;
    for (const auto& [k, q] : points)
        lines.push_back(lineOf(k, q));
    std::vector<std::string> shuffled = lines;
    std::mt19937 rng(7);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);

    ScriptedUi ui;
    Workbench inOrder(ui), outOfOrder(ui);
    std::int32_t lsiz = 0;
    int status = -1;
    for (const std::string& l : lines) {
        ASSERT_EQ(ParseDataLine(inOrder, lsiz, status, ReadAllSteps, l), "") << l;
        ASSERT_EQ(status, LinePointStored);
    }
    for (const std::string& l : shuffled)
        ASSERT_EQ(ParseDataLine(outOfOrder, lsiz, status, ReadAllSteps, l), "") << l;

    const Lmap& a = inOrder.store.map;
    ASSERT_EQ(a.size(), points.size());
    ASSERT_EQ(outOfOrder.store.map.size(), points.size());
    for (std::size_t c = 0; c + 1 < a.chunk_count(); ++c)
        EXPECT_EQ(a.chunk_size(c), Lmap::ChunkMax) << c;
    EXPECT_EQ(a.chunk_count(), (points.size() + Lmap::ChunkMax - 1) / Lmap::ChunkMax);
    auto it = points.begin();
    auto o = outOfOrder.store.map.begin();
    for (const auto& [k, q] : a) {
        EXPECT_EQ(k, it->first);
        cotyp expect;
        ASSERT_TRUE(expect.from_text(it->second));
        EXPECT_EQ(q, expect) << it->second;
        EXPECT_EQ(o->first, k);
        EXPECT_EQ(o->second, q);
        ++it;
        ++o;
    }

    // The last key again, and one inside: both are taken already.
    EXPECT_EQ(ParseDataLine(inOrder, lsiz, status, ReadAllSteps, lines.back()),
              "entry_lattice: coordinate already occupied");
    EXPECT_EQ(ParseDataLine(inOrder, lsiz, status, ReadAllSteps, lines[lines.size() / 2]),
              "entry_lattice: coordinate already occupied");
    EXPECT_EQ(a.size(), points.size());
}

}  // namespace
}  // namespace zem::test
