// zem-batch --exact: the symmetric walk of the README exact after 1000
// steps, the same files as before wherever 32 bits suffice, and the long
// fractions of a file read as doubles without the option.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_run.h"

namespace {

using zem::test::slurp;

class ExactOption : public zem::test::BatchFolder {
protected:
    void walk(const std::string& name)
    {
        ASSERT_EQ(run({"new", "-o", name}).code, 0);
        ASSERT_EQ(run({"set", name, "--entry", "0", "p=1/2", "dk1=1", "--entry", "1", "p=1/2", "dk1=-1"}).code, 0);
    }
};

// k1 -> the exact text and the double of the list's CSV lines of one step.
std::map<int, std::pair<std::string, double>> points(const std::string& csv)
{
    std::map<int, std::pair<std::string, double>> out;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the head
    while (std::getline(in, line)) {
        std::vector<std::string> c;
        std::string cur;
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"')
                quoted = !quoted;
            else if (ch == ',' && !quoted) {
                c.push_back(cur);
                cur.clear();
            } else
                cur += ch;
        }
        c.push_back(cur);
        // l, n, k1, q, exact, re, im
        if (c.size() >= 7)
            out[std::stoi(c[2])] = {c[3], std::stod(c[5])};
    }
    return out;
}

TEST_F(ExactOption, SymmetricWalkOf1000StepsIsExactlyBinomial)
{
    walk("w.aa1");
    const zem::test::BatchResult r = run({"run", "w.aa1", "--steps", "1000", "--mode", "del", "--exact", "unbounded"});
    ASSERT_EQ(r.code, 0) << r.err;
    const zem::test::BatchResult l = run({"--exact", "unbounded", "list", "w.aa1", "--csv", "--step", "1000"});
    ASSERT_EQ(l.code, 0) << l.err;
    const auto exact = points(l.out);
    ASSERT_EQ(exact.size(), 1001u);
    mpz_class two1000;
    mpz_ui_pow_ui(two1000.get_mpz_t(), 2, 1000);
    for (int k : {0, 2, -2, 40, -500, 1000}) {
        mpz_class c;
        mpz_bin_uiui(c.get_mpz_t(), 1000, unsigned(1000 + k) / 2);
        mpq_class want(c, two1000);
        want.canonicalize();
        ASSERT_EQ(exact.count(k), 1u) << k;
        EXPECT_EQ(exact.at(k).first, want.get_str()) << k;
        // The nearest double (GMP's own conversion truncates).
        const double x = exact.at(k).second;
        const mpq_class d = abs(mpq_class(x) - want);
        EXPECT_LE(d, abs(mpq_class(std::nextafter(x, 1.0)) - want)) << k;
        EXPECT_LE(d, abs(mpq_class(std::nextafter(x, 0.0)) - want)) << k;
    }
    // Without the option the file reads as doubles, the same ones.
    const zem::test::BatchResult f = run({"list", "w.aa1", "--csv", "--step", "1000"});
    ASSERT_EQ(f.code, 0) << f.err;
    const auto floating = points(f.out);
    ASSERT_EQ(floating.size(), exact.size());
    for (const auto& [k, v] : exact) {
        EXPECT_EQ(floating.at(k).second, v.second) << k;
        if (k == 0 || k == 1000) {
            EXPECT_EQ(floating.at(k).first.find('/'), std::string::npos) << floating.at(k).first;
        }
    }
}

TEST_F(ExactOption, Within32BitsEveryModeWritesTheSameFile)
{
    std::vector<std::string> files;
    for (const std::vector<std::string>& option :
         std::vector<std::vector<std::string>>{{}, {"--exact", "32"}, {"--exact=unbounded"}}) {
        const std::string name = "w" + std::to_string(files.size()) + ".aa1";
        walk(name);
        std::vector<std::string> args = {"run", name, "--steps", "20"};
        args.insert(args.end(), option.begin(), option.end());
        const zem::test::BatchResult r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string text = slurp(file(name));
        text = text.substr(text.find('\n', text.find('\n') + 1));  // the date line aside
        files.push_back(text);
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
    EXPECT_NE(files[0].find("1/1048576"), std::string::npos);
}

TEST_F(ExactOption, OtherModesAreUsageErrors)
{
    walk("w.aa1");
    for (const char* bad : {"64", "", "Unbounded", "0"}) {
        const zem::test::BatchResult r = run({"info", "w.aa1", "--exact", bad});
        EXPECT_EQ(r.code, 2) << bad << ": " << r.err;
        EXPECT_NE(r.err.find("--exact"), std::string::npos) << r.err;
    }
    const zem::test::BatchResult h = run({"--help"});
    EXPECT_NE(h.out.find("--exact 32|unbounded "), std::string::npos) << h.out;
    // The choices are named once, not again as a validator list.
    EXPECT_EQ(h.out.find("{32,unbounded}"), std::string::npos) << h.out;
}

}  // namespace
