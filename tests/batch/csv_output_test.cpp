// The numbers zem-batch writes for other programs: the lattice points with
// their exact text and their parts as numbers, the sums at full precision,
// read back here and by Python's csv module.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_run.h"

namespace {

using zem::test::slurp;

// Cells of one CSV line, with quotes as RFC 4180 has them.
std::vector<std::string> cells(const std::string& line, std::vector<bool>* quoted = nullptr)
{
    // One pass over the line with a single state, whether the scan is inside quotes. A comma
    // outside quotes closes a cell, one inside is text, and the end of the line closes the last
    // cell. So N separating commas give N + 1 cells, and an empty line gives one empty cell.
    std::vector<std::string> out;
    std::string cur;
    bool inQuotes = false, wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            // The doubled quote has to be tested before the closing one, or the first quote of the
            // pair would end the quoted part. The extra ++i steps over the second quote: "a""b"
            // gives a"b.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            // inQuotes ends at the closing quote, while wasQuoted stays set until the comma, so
            // the flag is still known when the cell is stored.
            inQuotes = wasQuoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            // One flag per cell, at the cell's index. The flags are appended, so the caller passes
            // an empty vector.
            if (quoted)
                quoted->push_back(wasQuoted);
            cur.clear();
            wasQuoted = false;
        } else {
            cur += c;
        }
    }
    // The last cell has no comma after it and would be lost without this.
    out.push_back(cur);
    if (quoted)
        quoted->push_back(wasQuoted);
    return out;
}

// Splits at newlines. A newline at the end of the text adds no empty last entry, so the size can
// be compared with the head plus the number of rows.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> l;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        l.push_back(line);
    return l;
}

// Importing the module tests the interpreter and the library at once; a missing python3 makes the
// command fail just the same.
bool python()
{
    return zem::test::succeeds("python3 -c 'import csv'");
}

class CsvOutput : public zem::test::BatchFolder {
protected:
    // Two moves with complex weights: the points carry fractions with
    // imaginary parts.
    void walk(int steps)
    {
        // ASSERT_EQ returns from the function it stands in, which is why walk has to be void.
        ASSERT_EQ(run({"new", "-o", "w.aa1"}).code, 0);
        // Entry 0 moves k1 up by one, entry 1 down by one. After n steps the points lie at k1 =
        // -n, -n + 2, ..., n, which makes n + 1 of them.
        ASSERT_EQ(run({"set", "w.aa1", "--entry", "0", "p=1/2", "dk1=1", "--entry", "1", "p=1/3+1/5i", "dk1=-1"}).code,
                  0);
        ASSERT_EQ(run({"run", "w.aa1", "--steps", std::to_string(steps)}).code, 0);
    }
};

TEST_F(CsvOutput, ListHasTheExactTextAndItsPartsAsNumbers)
{
    walk(3);
    zem::test::BatchResult r = run({"list", "w.aa1", "--csv", "--step", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> l = lines(r.out);
    // The head and the three points of step 2.
    ASSERT_EQ(l.size(), 4u) << r.out;
    EXPECT_EQ(l[0], "l,n,k1,q,exact,re,im");
    // (1/2 + (1/3+1/5i))^2 spread over k1 = 2, 0, -2.
    struct Point {
        // In rising k1, the order of the rows. Two moves down give (1/3+1/5i)^2 = 1/9 - 1/25 +
        // 2/15i = 16/225+2/15i; one each way gives 2 * 1/2 * (1/3+1/5i) = 1/3+1/5i; two up give
        // 1/4.
        int k1;
        double re, im;
    } expected[] = {{-2, 16.0 / 225, 2.0 / 15}, {0, 1.0 / 3, 1.0 / 5}, {2, 0.25, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::vector<bool> quoted;
        const std::vector<std::string> c = cells(l[i + 1], &quoted);
        ASSERT_EQ(c.size(), 7u) << l[i + 1];
        EXPECT_EQ(std::stoi(c[1]), 2);
        EXPECT_EQ(std::stoi(c[2]), expected[i].k1);
        EXPECT_TRUE(quoted[3]) << "the exact text is quoted: " << l[i + 1];
        EXPECT_EQ(c[4], "1") << "every part exact: " << l[i + 1];
        EXPECT_FALSE(quoted[5]);
        // Every digit: the numbers are the doubles of the exact parts.
        EXPECT_EQ(std::stod(c[5]), expected[i].re) << l[i + 1];
        EXPECT_EQ(std::stod(c[6]), expected[i].im) << l[i + 1];
        // Holds for the real point too, which must read as a fraction and not as 0.25.
        EXPECT_NE(c[3].find('/'), std::string::npos) << c[3];
    }
    EXPECT_EQ(cells(l[1])[3], "16/225+2/15i");

    // --from and --to give a band, --step one step, in every form.
    struct Band {
        std::vector<std::string> args;
        // Both ends belong to the band. A first above last stands for no steps at all: step 7 lies
        // beyond the three that were run, and the command still ends with code 0.
        int first, last;
    } bands[] = {{{"--from", "1", "--to", "2"}, 1, 2},
                 {{"--to", "0"}, 0, 0},
                 {{"--step", "3"}, 3, 3},
                 {{"--from", "2"}, 2, 3},
                 {{"--step", "7"}, 1, 0}};
    for (const Band& b : bands) {
        std::vector<std::string> args = {"list", "w.aa1"};
        args.insert(args.end(), b.args.begin(), b.args.end());
        r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> t = lines(r.out);
        std::map<int, int> perStep;
        for (std::size_t i = 1; i < t.size(); ++i) {
            // Without --csv the list is split at blanks, and the first two numbers of a row are
            // the index and the step.
            std::stringstream ss(t[i]);
            int lIndex = 0, n = 0;
            ss >> lIndex >> n;
            ++perStep[n];
        }
        // Step n has n + 1 points, so --from 1 --to 2 expects 0, 2, 3 and 0 rows for n = 0 to 3. A
        // step without rows reads as 0, since the map's operator[] creates the entry.
        for (int n = 0; n <= 3; ++n)
            EXPECT_EQ(perStep[n], n >= b.first && n <= b.last ? n + 1 : 0) << b.args[0] << " n=" << n;
    }
    r = run({"list", "w.aa1", "--step", "1", "--from", "0"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--step N stands alone"), std::string::npos) << r.err;
}

TEST_F(CsvOutput, SumsCarryEveryDigitUnlessTheGridsTextsAreAsked)
{
    // 101/5152 is 0.0196 at the grid's precision.
    ASSERT_EQ(run({"new", "-o", "s.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "s.aa1", "--point", "0 0 0 = 101/5152"}).code, 0);
    struct Case {
        std::vector<std::string> extra;
        std::string expected;
    } cases[] = {{{}, "0.019604037267080744"}, {{"--display-precision"}, "0.0196"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sums1", "s.aa1", "--csv"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        zem::test::BatchResult r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<std::string> l = lines(r.out);
        ASSERT_GE(l.size(), 3u);
        const std::vector<std::string> sum = cells(l[2]);
        ASSERT_EQ(sum.size(), 4u) << l[2];
        // Compared as text, because the number of digits written is what the two cases differ in.
        EXPECT_EQ(sum[1], c.expected);
        EXPECT_EQ(sum[3], c.expected);
    }
    // The full text must also read back as the very double of the quotient, without tolerance.
    EXPECT_EQ(std::stod(cells(lines(run({"sums1", "s.aa1", "--csv"}).out)[2])[1]), 101.0 / 5152);
    // Exact texts when the grid shows exact values: quoted, not a date.
    zem::test::BatchResult e = run({"sums1", "s.aa1", "--csv", "Sums_ShowAsFloat=0"});
    ASSERT_EQ(e.code, 0) << e.err;
    // The commas and quotes belong to the search, so the fraction has to fill a whole quoted cell.
    EXPECT_NE(e.out.find(",\"101/5152\","), std::string::npos) << e.out;
    zem::test::BatchResult s2 = run({"sums2", "s.aa1", "--csv"});
    ASSERT_EQ(s2.code, 0) << s2.err;
    EXPECT_NE(s2.out.find("0.019604037267080744"), std::string::npos) << s2.out;
    // --display-precision without --csv is a usage error.
    EXPECT_EQ(run({"sums1", "s.aa1", "--display-precision"}).code, 2);
}

TEST_F(CsvOutput, PythonReadsTheListsNumbersAsFloats)
{
    if (!python())
        GTEST_SKIP() << "python3 is not installed";
    walk(4);
    ASSERT_EQ(shell(zem::test::shellQuote(ZEM_BATCH_EXE) + " list w.aa1 --csv > list.csv"), 0);
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before Python starts. A failed assert in it gives a nonzero exit code, and
    // its message lands in py.out.
    std::ofstream(file("check.py")) << "import csv, sys\n"
                                       "rows = list(csv.DictReader(open('list.csv', newline='')))\n"
                                       "re = [float(r['re']) for r in rows]\n"
                                       "im = [float(r['im']) for r in rows]\n"
                                       "exact = [r['q'] for r in rows]\n"
                                       "assert all('/' in q or q in ('0', '1') or q.lstrip('-').isdigit() "
                                       "or 'i' in q for q in exact), exact\n"
                                       "print(len(rows), repr(sum(re)), repr(max(im)))\n";
    ASSERT_EQ(shell("python3 check.py > py.out 2>&1"), 0) << slurp(file("py.out"));
    // 1 + 2 + 3 + 4 + 5 points; re over all steps from the list read here.
    const std::vector<std::string> l = lines(run({"list", "w.aa1", "--csv"}).out);
    // Starts far below the data so that the first row replaces it, even a negative one.
    double re = 0, im = -1e300;
    for (std::size_t i = 1; i < l.size(); ++i) {
        const std::vector<std::string> c = cells(l[i]);
        re += std::stod(c[5]);
        im = std::max(im, std::stod(c[6]));
    }
    std::stringstream got(slurp(file("py.out")));
    int n = 0;
    double pre = 0, pim = 0;
    got >> n >> pre >> pim;
    EXPECT_EQ(n, 15);
    // Adding up rounds, so the sums may differ by a few units in the last place. The maximum is
    // one of the values read and must match bit for bit.
    EXPECT_DOUBLE_EQ(pre, re);
    EXPECT_EQ(pim, im);
}

}  // namespace

namespace {

// An interpreter that has pandas, or "".
std::string pandasPython()
{
    // The first interpreter that can import pandas wins; the python3 on the path and the one in
    // /usr/bin may have different packages.
    for (const char* py : {"python3", "/usr/bin/python3"})
        if (zem::test::succeeds(std::string(py) + " -c 'import pandas'"))
            return py;
    return {};
}

TEST_F(CsvOutput, PandasGivesFloatColumnsAndKeepsTheExactText)
{
    const std::string py = pandasPython();
    if (py.empty())
        GTEST_SKIP() << "pandas is not installed";
    walk(3);
    ASSERT_EQ(shell(zem::test::shellQuote(ZEM_BATCH_EXE) + " list w.aa1 --csv > list.csv"), 0);
    // Prints three lines: the column types, then the point n = 2, k1 = -2 as the default reader
    // gives it, then the same point from the round-trip reader.
    std::ofstream(file("check.py")) << "import pandas as pd\n"
                                       "d = pd.read_csv('list.csv')\n"
                                       "print(d['re'].dtype, d['im'].dtype, d['q'].dtype)\n"
                                       "r = d[(d.n == 2) & (d.k1 == -2)].iloc[0]\n"
                                       "print(r['q'], repr(r['re']), repr(r['im']))\n"
                                       "d = pd.read_csv('list.csv', float_precision='round_trip')\n"
                                       "r = d[(d.n == 2) & (d.k1 == -2)].iloc[0]\n"
                                       "print(r['q'], repr(r['re']), repr(r['im']))\n";
    ASSERT_EQ(shell(py + " check.py > py.out 2>&1"), 0) << slurp(file("py.out"));
    const std::vector<std::string> l = lines(slurp(file("py.out")));
    ASSERT_EQ(l.size(), 3u) << slurp(file("py.out"));
    EXPECT_EQ(l[0], "float64 float64 object");
    // The exact text as written, its parts the doubles of 16/225 and 2/15:
    // pandas' fast reader may miss by a unit in the last place, its
    // round-trip reader gives them bit for bit.
    for (std::size_t i = 1; i <= 2; ++i) {
        std::stringstream ss(l[i]);
        std::string q;
        double re = 0, im = 0;
        ss >> q >> re >> im;
        EXPECT_EQ(q, "16/225+2/15i");
        if (i == 1) {
            // nextafter minus the value is one unit in the last place, 2^-56 at 16/225, and the
            // bound allows two of them.
            EXPECT_LE(std::fabs(re - 16.0 / 225), 2 * (std::nextafter(16.0 / 225, 1.0) - 16.0 / 225));
            EXPECT_LE(std::fabs(im - 2.0 / 15), 2 * (std::nextafter(2.0 / 15, 1.0) - 2.0 / 15));
        } else {
            EXPECT_EQ(re, 16.0 / 225);
            EXPECT_EQ(im, 2.0 / 15);
        }
    }
}

}  // namespace
