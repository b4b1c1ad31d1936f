// The point lines of a data file against a plain reading of their words:
// the reader's own scanner takes shortcuts (single digits, no copies of the
// words), and the store takes points in key order chunk by chunk.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
