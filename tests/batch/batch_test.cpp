#include <gtest/gtest.h>

#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/address_sanitizer.h"
#include "core/base/cpu_count.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

#ifdef ZEM_BATCH_RENDER
#include <QGuiApplication>
#include <QImage>

#include "core/app/data_file_commands.h"
#include "core/app/workbench.h"
#include "core/graphs/graph1.h"
#include "render/qimage_canvas.h"
#include "support/scripted_ui.h"
#endif

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class BatchTest : public ::testing::Test {
protected:
    zem::test::TempFolder folder{"zem_batch_"};
    fs::path dir = folder.path();

    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    // Runs zem-batch in the test's folder; `env` is put before the command
    // (VAR=value ...), `input` names a file of the folder for standard input.
    Result run(const std::vector<std::string>& args, const std::string& env = "", const std::string& input = "") const
    {
        // Without an input file, standard input is an empty pipe: no device path is named.
        std::string cmd =
            "cd " + quote(dir.string()) + " && " + (input.empty() ? ": | " : "") + env + " " + quote(ZEM_BATCH_EXE);
        for (const auto& a : args)
            cmd += " " + quote(a);
        cmd += " >" + quote(file(".out")) + " 2>" + quote(file(".err"));
        if (!input.empty())
            cmd += " <" + quote(file(input));
        Result r;
        const int st = std::system(cmd.c_str());
        r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = slurp(file(".out"));
        r.err = slurp(file(".err"));
        return r;
    }

    // A shell pipeline in the test's folder; $B is zem-batch.
    Result pipeline(const std::string& script) const
    {
        // Standard input is an empty pipe.
        const std::string cmd = "cd " + quote(dir.string()) + " && B=" + quote(ZEM_BATCH_EXE) + " && : | (" + script +
                                ") >" + quote(file(".out")) + " 2>" + quote(file(".err"));
        Result r;
        const int st = std::system(cmd.c_str());
        r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = slurp(file(".out"));
        r.err = slurp(file(".err"));
        return r;
    }

    // A random walk along k1: p = 1/2 to k1-1 and k1+1.
    void makeWalk(const std::string& name)
    {
        ASSERT_EQ(run({"new", "-o", name}).code, 0);
        Result r =
            run({"set", name, "--table", "0", "--entry", "0", "p=1/2", "dk1=-1", "--entry", "1", "p=1/2", "dk1=1"});
        ASSERT_EQ(r.code, 0) << r.err;
    }

    // c.aa1: a walk along k1 with weights 1/2 and 1/3 run `steps` steps, its
    // Range 1 on the last step: the source of a combination search.
    void makeCombSource(int steps)
    {
        ASSERT_EQ(run({"new", "-o", "c.aa1"}).code, 0);
        const std::string n = std::to_string(steps);
        ASSERT_EQ(run({"set", "c.aa1", "--entry", "0", "p=1/2", "dk1=1", "--entry", "1", "p=1/3", "dk1=-1", "--range",
                       "0", "r1min.n=" + n, "r1max.n=" + n})
                      .code,
                  0);
        ASSERT_EQ(run({"run", "c.aa1", "--steps", n}).code, 0);
    }

    // A walk in the plane that keeps every step, p = 1/4 to each neighbour
    // along k1 and k2, with the given memory limit.
    void makePlaneWalk(const std::string& name, long maxMemKB)
    {
        ASSERT_EQ(run({"new", "-o", name, "--set", "MaxAllowedMemOccupationInKB=" + std::to_string(maxMemKB)}).code, 0);
        Result r = run({"set", name, "--entry", "0", "p=1/4", "dk1=1", "--entry", "1", "p=1/4", "dk1=-1", "--entry",
                        "2", "p=1/4", "dk2=1", "--entry", "3", "p=1/4", "dk2=-1"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

// Every kind of command line: its exit code, what stdout and stderr hold,
// and what it wrote. A usage error reads and writes nothing.
TEST_F(BatchTest, CommandLineTable)
{
    makeWalk("walk.aa1");
    const std::string walk = slurp(file("walk.aa1"));
    // The walk's step 2, as every accepted run below must leave it in out.aa1.
    const std::string step2 =
        "l,n,k1,q,exact,re,im\n0,2,-2,\"1/4\",1,0.25,0\n0,2,0,\"1/2\",1,0.5,0\n0,2,2,\"1/4\",1,0.25,0\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;  // part of stdout; "" with exit 2 means stdout stays empty
        const char* err;  // part of stderr
        const char* env = "";
        bool writesOut = false;  // out.aa1 holds the walk after two steps
    } cases[] = {
        {{"--help"}, 0, "usage: zem-batch [OPTIONS] COMMAND", ""},
        {{"-h"}, 0, "\n  3  stopped early, what was computed is saved", ""},
        {{"--help"}, 0, "--skip-bad-lines", ""},
        {{"-V"}, 0, "zem-batch " ZEM_VERSION "\n", ""},
        {{"--version"}, 0, "zem-batch " ZEM_VERSION "\n", ""},
        {{"run", "--help"}, 0, "usage: zem-batch run FILE --steps N", ""},
        {{"run", "walk.aa1", "-h"}, 0, "Example:\n  zem-batch run ", ""},
        {{"help", "set"}, 0, "--entries-from MOVES", ""},
        {{"--yes", "help", "list"}, 0, "usage: zem-batch list FILE", ""},
        {{"help"}, 0, "Commands:\n  new ", ""},

        {{}, 2, "", "no command given"},
        {{"frobnicate"}, 2, "", "unknown command frobnicate\n"},
        {{"runn", "walk.aa1", "--steps", "1"}, 2, "", "unknown command runn; did you mean run?"},
        {{"help", "lsit"}, 2, "", "help: unknown command lsit; did you mean list?"},
        {{"--bogus", "info", "x"}, 2, "", "unknown option --bogus"},
        {{"run", "walk.aa1", "--stpes", "1"}, 2, "", "unknown option --stpes; did you mean --steps?"},
        {{"list", "walk.aa1", "--cvs"}, 2, "", "unknown option --cvs; did you mean --csv?"},
        {{"info", "walk.aa1", "other.aa1"}, 2, "", "info: unexpected argument other.aa1"},
        {{"new"}, 2, "", "new: -o FILE is required"},
        {{"new", "-o", "out.aa1", "--init", "cube"}, 2, "", "--init must be one, one_1, test or area"},
        {{"new", "-o", "out.aa1", "--set", "NoSuchKey=1"}, 2, "", "unknown parameter NoSuchKey"},
        {{"new", "-o", "out.aa1", "--set", "Combtest1_nscnt=500"},
         2,
         "",
         "Combtest1_nscnt=500 is out of range [1..127]"},
        {{"new", "-o", "out.aa1", "--set", "Combtest1_nscnt"}, 2, "", "'Combtest1_nscnt' is not KEY=VALUE"},
        {{"new", "-o", "out.aa1", "Combtest1_nscnt=0"}, 2, "", "Combtest1_nscnt=0 is out of range [1..127]"},
        {{"run", "walk.aa1"}, 2, "", "run: --steps N is required"},
        {{"run", "--steps", "1"}, 2, "", "run: FILE is required"},
        {{"run", "walk.aa1", "--steps", "-3"}, 2, "", "--steps: '-3' is not an integer"},
        {{"run", "walk.aa1", "--steps", "x"}, 2, "", "--steps: 'x' is not an integer"},
        {{"run", "walk.aa1", "--steps", "1", "--threads", "0"}, 2, "", "--threads: '0' is not an integer in 1..1024"},
        {{"run", "walk.aa1", "--steps", "1", "--threads=abc"}, 2, "", "--threads: 'abc' is not an integer in 1..1024"},
        {{"run", "walk.aa1", "--steps", "1"},
         2,
         "",
         "ZEM_THREADS: 'abc' is not an integer in 1..1024",
         "ZEM_THREADS=abc"},
        {{"run", "walk.aa1", "--steps", "1"}, 2, "", "ZEM_THREADS: '0' is not an integer in 1..1024", "ZEM_THREADS=0"},
        {{"run", "walk.aa1", "--steps", "1"},
         2,
         "",
         "ZEM_THREADS: '-3' is not an integer in 1..1024",
         "ZEM_THREADS=-3"},
        {{"run", "walk.aa1", "--steps", "1", "--mode", "fast"},
         2,
         "",
         "--mode must be plain, del, outside-s1 or tracking"},
        {{"--warnlevel", "9", "info", "walk.aa1"}, 2, "", "--warnlevel: '9' is not an integer in 0..4"},
        {{"set", "walk.aa1", "p=1/2"}, 2, "", "'p=1/2' is an entry field: give --entry I before it"},
        {{"set", "walk.aa1", "r1min.n=2"}, 2, "", "'r1min.n=2' is a range field: give --range T before it"},
        {{"set", "walk.aa1", "MaxAllowedMemOcupationInKB=500"},
         2,
         "",
         "unknown parameter MaxAllowedMemOcupationInKB; did you mean MaxAllowedMemOccupationInKB?"},
        {{"set", "walk.aa1", "--entry", "0", "p=x"}, 2, "", "--entry: p='x' is not a quantity"},
        {{"set", "walk.aa1", "--entry", "256", "p=1"}, 2, "", "--entry: '256' is not an integer in 0..255"},
        {{"set", "walk.aa1", "--range", "0", "r3min.n=1"}, 2, "", "--range: unknown box r3min"},
        {{"set", "walk.aa1", "--point", "0 1 2"}, 2, "", "--point: '0 1 2' has no '= q'"},
        {{"set", "walk.aa1"}, 2, "", "set: nothing to change"},
        {{"sums1", "walk.aa1", "--table", "32"}, 2, "", "--table: '32' is not an integer in 0..31"},

        // Options before or after the command, in any order, --opt=value or --opt value.
        {{"run", "--steps", "2", "walk.aa1", "-o", "out.aa1"}, 0, "", "2 of 2 steps done", "", true},
        {{"run", "walk.aa1", "--steps=2", "--output=out.aa1", "--yes", "--warnlevel=2"},
         0,
         "",
         "2 of 2 steps done",
         "",
         true},
        {{"--yes", "run", "-o", "out.aa1", "--threads", "2", "walk.aa1", "--steps", "2"},
         0,
         "",
         "2 of 2 steps done",
         "",
         true},
        {{"run", "walk.aa1", "--steps", "2", "-o", "out.aa1"}, 0, "", "2 of 2 steps done", "ZEM_THREADS=3", true},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += " " + a;
        SCOPED_TRACE(std::string(c.env) + line);
        std::ofstream(file("walk.aa1"), std::ios::binary) << walk;
        Result r = run(c.args, c.env);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.code == 2) {
            EXPECT_TRUE(r.out.empty()) << r.out;
            EXPECT_NE(r.err.find("\nTry 'zem-batch "), std::string::npos) << r.err;
            EXPECT_EQ(slurp(file("walk.aa1")), walk);
        }
        if (c.code == 0 && c.args.size() > 0 && (c.args[0] == "-h" || c.args[0] == "--help")) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
        EXPECT_EQ(fs::exists(file("out.aa1")), c.writesOut);
        if (c.writesOut) {
            EXPECT_EQ(run({"list", "out.aa1", "--from", "2", "--csv"}).out, step2);
        }
        fs::remove(file("out.aa1"));
    }
    // Both ways to ask for a command's help give the same text.
    EXPECT_EQ(run({"help", "comb"}).out, run({"comb", "--help"}).out);
    // Every command the help lists has its own help with usage, an example and the global options.
    const std::string help = run({"--help"}).out;
    std::istringstream lines(help.substr(help.find("Commands:\n") + 10));
    std::string line;
    int commands = 0;
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        SCOPED_TRACE(name);
        Result h = run({"help", name});
        EXPECT_EQ(h.code, 0);
        EXPECT_EQ(h.out.rfind("usage: zem-batch " + name, 0), 0u) << h.out;
        EXPECT_NE(h.out.find("Example:\n  zem-batch " + name + " "), std::string::npos) << h.out;
        EXPECT_NE(h.out.find("Global options (--yes, --skip-bad-lines"), std::string::npos) << h.out;
        ++commands;
    }
    EXPECT_GE(commands, 9);
}

// A registry keyword is a parameter wherever it stands, also among the
// fields of an entry.
TEST_F(BatchTest, ParametersAmongEntryFields)
{
    ASSERT_EQ(run({"new", "-o", "f.aa1"}).code, 0);
    Result r = run({"set", "f.aa1", "--entry", "0", "p=1/2", "Sums_ShowAsFloat=0", "dk1=1", "--entry", "1", "dk1=-1",
                    "p=1/2", "Combtest1_nscnt=9"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string f = slurp(file("f.aa1"));
    EXPECT_NE(f.find("\nSums_ShowAsFloat 0 "), std::string::npos);
    EXPECT_NE(f.find("\nCombtest1_nscnt 9 "), std::string::npos);
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_NE(f.find("\ne_aa 0 0 1/2 0 0 1 1" + zeros), std::string::npos) << f;
    EXPECT_NE(f.find("\ne_aa 0 1 1/2 0 0 1 -1" + zeros), std::string::npos) << f;
    // KEY=VALUE before the file name and in a command that only reads.
    ASSERT_EQ(run({"set", "MaxAllowedMemOccupationInKB=5000", "f.aa1"}).code, 0);
    EXPECT_NE(slurp(file("f.aa1")).find("\nMaxAllowedMemOccupationInKB 5000 "), std::string::npos);
    ASSERT_EQ(run({"run", "f.aa1", "--steps", "3"}).code, 0);
    EXPECT_NE(run({"sums2", "f.aa1", "--csv"}).out, run({"sums2", "f.aa1", "--csv", "Sums_ShowAsFloat=1"}).out);
}

TEST_F(BatchTest, MissingOrFaultyFileFails)
{
    Result r = run({"info", "nothere.aa1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read nothere.aa1: no such file"), std::string::npos) << r.err;
    std::ofstream(file("bad.aa1")) << "e_lpd x 176 32\n";
    Result b = run({"info", "bad.aa1"});
    EXPECT_EQ(b.code, 1);
    EXPECT_NE(b.err.find("Error reading line 1 of bad.aa1:\ne_lpd: lsiz_of_infile is no int"), std::string::npos)
        << b.err;
    EXPECT_NE(b.err.find("reading bad.aa1 failed"), std::string::npos) << b.err;
    EXPECT_TRUE(b.out.empty());
    // At warn level 0 the faulty line is passed over silently.
    EXPECT_EQ(run({"--warnlevel", "0", "info", "bad.aa1"}).code, 0);
}

TEST_F(BatchTest, NewInfoAndList)
{
    Result n = run({"new", "-o", "one.aa1", "--set", "Combtest1_nscnt=9"});
    ASSERT_EQ(n.code, 0) << n.err;
    ASSERT_TRUE(fs::exists(file("one.aa1")));
    EXPECT_NE(slurp(file("one.aa1")).find("Combtest1_nscnt 9 "), std::string::npos);
    Result i = run({"info", "one.aa1"});
    ASSERT_EQ(i.code, 0) << i.err;
    EXPECT_NE(i.out.find("e_dt"), std::string::npos);
    EXPECT_NE(i.out.find("Lattice"), std::string::npos);
    Result l = run({"list", "one.aa1", "--csv"});
    ASSERT_EQ(l.code, 0) << l.err;
    EXPECT_EQ(l.out, "l,n,k1,q,exact,re,im\n0,0,0,\"1\",1,1,0\n");
}

TEST_F(BatchTest, SetRunListTheWalk)
{
    makeWalk("walk.aa1");
    Result r = run({"run", "walk.aa1", "--steps", "2", "--threads", "3", "-o", "walked.aa1"});
    ASSERT_EQ(r.code, 0) << r.err;
    Result l = run({"list", "walked.aa1", "--from", "2"});
    ASSERT_EQ(l.code, 0) << l.err;
    EXPECT_EQ(l.out, "l n k1 = q\n0 2 -2 = 1/4\n0 2 0 = 1/2\n0 2 2 = 1/4\n");
    // The source file is untouched when -o names another file.
    EXPECT_EQ(run({"list", "walk.aa1", "--csv"}).out, "l,n,k1,q,exact,re,im\n0,0,0,\"1\",1,1,0\n");
    Result p = run({"set", "walked.aa1", "--point", "3 2 5 = 3/4-1i", "--point", "0 2 0 = 0"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(run({"list", "walked.aa1", "--from", "2", "--csv"}).out,
              "l,n,k1,q,exact,re,im\n0,2,-2,\"1/4\",1,0.25,0\n0,2,2,\"1/4\",1,0.25,0\n3,2,5,\"3/4-1i\",1,0.75,-1\n");
}

TEST_F(BatchTest, ListWritesFloatingValuesSoThatTheyReadBackFloating)
{
    ASSERT_EQ(run({"new", "-o", "f.aa1"}).code, 0);
    Result p = run({"set", "f.aa1", "--point", "0 0 1 = 4635.0", "--point", "0 0 2 = 1.0+0.5i", "--point",
                    "0 0 3 = -3.0i", "--point", "0 0 4 = 4635"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(run({"list", "f.aa1"}).out,
              "l n k1 = q\n0 0 0 = 1\n0 0 1 = 4635.0\n0 0 2 = 1.0+0.5i\n0 0 3 = -3.0i\n0 0 4 = 4635\n");
    // The exact column: 1 only when no part is a double.
    EXPECT_EQ(run({"list", "f.aa1", "--csv"}).out,
              "l,n,k1,q,exact,re,im\n0,0,0,\"1\",1,1,0\n0,0,1,\"4635.0\",0,4635,0\n0,0,2,\"1.0+0.5i\",0,1,0.5\n"
              "0,0,3,\"-3.0i\",0,0,-3\n0,0,4,\"4635\",1,4635,0\n");
}

TEST_F(BatchTest, InfoCountsExactAndFloatingQuantitiesPerLattice)
{
    ASSERT_EQ(run({"new", "-o", "m.aa1"}).code, 0);
    Result p = run({"set", "m.aa1", "--point", "0 0 1 = 1/3", "--point", "0 0 2 = 2.5", "--point", "3 0 0 = 1-0.5i",
                    "--point", "3 0 1 = 7.0", "--point", "12 4 = -2147483647"});
    ASSERT_EQ(p.code, 0) << p.err;
    Result i = run({"info", "m.aa1"});
    ASSERT_EQ(i.code, 0) << i.err;
    const std::string counts = "lattice l=0: 2 exact, 1 floating quantities\n"
                               "lattice l=3: 0 exact, 2 floating quantities\n"
                               "lattice l=12: 1 exact, 0 floating quantities\n";
    ASSERT_GE(i.out.size(), counts.size()) << i.out;
    EXPECT_EQ(i.out.substr(i.out.size() - counts.size()), counts) << i.out;
}

TEST_F(BatchTest, TableTextKeepsFloatingWeightsFloating)
{
    ASSERT_EQ(run({"new", "-o", "a.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "a.aa1", "--entry", "0", "p=2.0", "dk1=1", "--entry", "1", "p=1/2-1.0i", "dk1=-1"}).code, 0);
    Result t = run({"info", "a.aa1", "--table", "0"});
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(t.out, "# Algadd table 0, 2 entries: p ldest l dn dk1\n2.0 0 0 1 1\n1/2-1.0i 0 0 1 -1\n");
    // Read back into another file, the weights make the same run.
    std::ofstream(file("t.txt")) << t.out;
    ASSERT_EQ(run({"new", "-o", "b.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "b.aa1", "--entries-from", "t.txt"}).code, 0);
    for (const char* f : {"a.aa1", "b.aa1"})
        ASSERT_EQ(run({"run", f, "--steps", "1"}).code, 0) << f;
    const std::string list = run({"list", "a.aa1", "--step", "1"}).out;
    EXPECT_EQ(list, "l n k1 = q\n0 1 -1 = 0.5-1.0i\n0 1 1 = 2.0\n");
    EXPECT_EQ(run({"list", "b.aa1", "--step", "1"}).out, list);
}

TEST_F(BatchTest, SumsOfTheWalk)
{
    makeWalk("w.aa1");
    ASSERT_EQ(run({"set", "w.aa1", "--range", "0", "r1min.n=2", "r1max.n=2"}).code, 0);
    ASSERT_EQ(run({"run", "w.aa1", "--steps", "2"}).code, 0);
    Result t = run({"sums1", "w.aa1"});
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_NE(t.out.find("s   : cnt             3                0                6\n"), std::string::npos) << t.out;
    Result c = run({"sums1", "w.aa1", "--csv"});
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out.rfind(",Sum 1,Sum 2,Sum total\ns   : cnt,3,0,6\ns   : Sum  q,1,,3\n", 0), 0u);
    Result s2 = run({"sums2", "w.aa1", "--csv"});
    ASSERT_EQ(s2.code, 0) << s2.err;
    EXPECT_NE(s2.out.find("all n: cnt,6\n"), std::string::npos) << s2.out;
    Result bad = run({"sums1", "w.aa1", "--table", "32"});
    EXPECT_EQ(bad.code, 2);
}

TEST_F(BatchTest, ThreadCountDoesNotChangeTheResult)
{
    ASSERT_EQ(run({"new", "-o", "c.aa1"}).code, 0);
    // Complex weights along k1 and k2: floating sums once 4^n overflows.
    ASSERT_EQ(run({"set", "c.aa1", "--entry", "0", "p=1/4+1/4i", "dk1=1", "--entry", "1", "p=1/4-1/4i", "dk1=-1",
                   "--entry", "2", "p=1/4+1/4i", "dk2=1", "--entry", "3", "p=1/4-1/4i", "dk2=-1"})
                  .code,
              0);
    ASSERT_EQ(run({"--yes", "run", "c.aa1", "--steps", "40", "--threads", "1", "-o", "one.aa1"}).code, 0);
    ASSERT_EQ(run({"--yes", "run", "c.aa1", "--steps", "40", "--threads", "4", "-o", "four.aa1"}).code, 0);
    auto points = [&](const std::string& name) { return run({"list", name, "--from", "30", "--csv"}).out; };
    const std::string a = points("one.aa1"), b = points("four.aa1");
    EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 1000);
    EXPECT_TRUE(a == b);
}

std::string entryLines(const std::string& dataFile, const std::string& prefix = "e_aa ")
{
    std::istringstream in(dataFile);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            lines += line + "\n";
    return lines;
}

// A table of moves as text: read with set --entries-from, printed by info
// --table, the same entries as the --entry options make.
TEST_F(BatchTest, TablesOfMovesAsText)
{
    ASSERT_EQ(run({"new", "-o", "a.aa1"}).code, 0);
    ASSERT_EQ(run({"new", "-o", "b.aa1"}).code, 0);
    std::ofstream(file("moves.txt")) << "# a walk with a drift into lattice 2\n"
                                        "1/2 0 0 1 1      # right\n"
                                        "\n"
                                        "   1/4-1/4i 0 0 1 -1 0 3\n"
                                        "1/4 2 0\n";
    Result r = run({"set", "a.aa1", "--table", "3", "--entries-from", "moves.txt", "Algadd_DefaultTableIndex=3"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(run({"set", "b.aa1", "--table", "3", "--entry", "0", "p=1/2", "dk1=1", "--entry", "1", "p=1/4-1/4i",
                   "dk1=-1", "dk3=3", "--entry", "2", "p=1/4", "ldest=2", "Algadd_DefaultTableIndex=3"})
                  .code,
              0);
    const std::string a = entryLines(slurp(file("a.aa1")));
    EXPECT_EQ(a, entryLines(slurp(file("b.aa1"))));
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 3);
    // And they run alike.
    ASSERT_EQ(run({"run", "a.aa1", "--steps", "3"}).code, 0);
    ASSERT_EQ(run({"run", "b.aa1", "--steps", "3"}).code, 0);
    EXPECT_EQ(run({"list", "a.aa1", "--csv"}).out, run({"list", "b.aa1", "--csv"}).out);

    // Exported, edited and read back into another file and table.
    Result t = run({"info", "a.aa1", "--table", "3"});
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_EQ(t.out.rfind("# Algadd table 3, 3 entries: p ldest l dn dk1 dk2 dk3\n", 0), 0u) << t.out;
    std::ofstream(file("t.txt")) << t.out << "1/8 0 0 1 0 0 0\n";
    ASSERT_EQ(run({"new", "-o", "c.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "c.aa1", "--table", "5", "--entries-from", "-"}, "", "t.txt").code, 0);
    std::string back = entryLines(slurp(file("c.aa1")), "e_aa 5 ");
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 4);
    const std::string first3 = entryLines(slurp(file("a.aa1")), "e_aa 3 ");
    for (std::size_t at = 0; (at = back.find("e_aa 5 ", at)) != std::string::npos;)
        back.replace(at, 7, "e_aa 3 ");
    EXPECT_EQ(back.substr(0, first3.size()), first3);
    // A table read again is replaced, not added to.
    std::ofstream(file("one.txt")) << "1 0 0 1 2\n";
    ASSERT_EQ(run({"set", "c.aa1", "--table", "5", "--entries-from", "one.txt"}).code, 0);
    EXPECT_EQ(run({"info", "c.aa1", "--table", "5"}).out, "# Algadd table 5, 1 entry: p ldest l dn dk1\n1 0 0 1 2\n");

    // Faults: the line and the field are named, nothing is changed.
    const std::string before = slurp(file("c.aa1"));
    std::string tooMany = "1";
    for (int i = 0; i < 34; ++i)
        tooMany += " 0";
    std::string tooLong;
    for (int i = 0; i < 257; ++i)
        tooLong += "1/2 0 0 1 1\n";
    struct Case {
        std::string text;
        const char* err;
    } cases[] = {
        {"1/2 0 0 1 1\n# fine\nhalf 0 0 1 1\n", "bad.txt line 3: p 'half' is not a quantity"},
        {"1/2 0 0 1 1.5\n", "bad.txt line 1: dk1 '1.5' is not an integer"},
        {"1/2 x\n", "bad.txt line 1: ldest 'x' is not an integer"},
        {"1/2 0 0 99999999999\n", "bad.txt line 1: dn '99999999999' is not an integer"},
        {tooMany + "\n", "bad.txt line 1: more than 34 fields (p ldest l dn dk1..dk30)"},
        {tooLong, "bad.txt line 257: a table holds 256 entries"},
    };
    for (const auto& c : cases) {
        std::ofstream(file("bad.txt")) << c.text;
        Result b = run({"set", "c.aa1", "--table", "5", "--entries-from", "bad.txt"});
        EXPECT_EQ(b.code, 1) << c.err;
        EXPECT_NE(b.err.find(std::string(c.err) + "; nothing was changed"), std::string::npos) << b.err;
        EXPECT_EQ(slurp(file("c.aa1")), before);
    }
    EXPECT_EQ(run({"set", "c.aa1", "--entries-from", "missing.txt"}).code, 1);
    EXPECT_EQ(run({"set", "-", "--entries-from", "-"}).code, 2);
    EXPECT_EQ(slurp(file("c.aa1")), before);
}

// comb writes its result file and prints the best combination of every order.
TEST_F(BatchTest, CombPrintsASummaryOfItsResultFile)
{
    ASSERT_NO_FATAL_FAILURE(makeCombSource(4));
    Result r = run({"comb", "c.aa1", "--elements", "5", "--order", "3", "-o", "res.aa2"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string res = slurp(file("res.aa2"));
    // The first (best) row after each order's heading, as the file has it.
    for (int k = 1; k <= 3; ++k) {
        const auto h = res.find("###### Results of combinations of order " + std::to_string(k) + ":");
        ASSERT_NE(h, std::string::npos);
        const auto row = res.find("0: absdiff to 1.0 = ", h);
        const std::string dev = res.substr(row + 20, res.find('\n', row) - row - 20);
        EXPECT_NE(r.out.find("order " + std::to_string(k) + ": absdiff to 1.0 = " + dev + "  "), std::string::npos)
            << r.out;
    }
    const auto tested = res.rfind('\n', res.find(" pm-combinations tested"));
    EXPECT_NE(r.out.find(res.substr(tested + 1, res.find('\n', tested + 1) - tested)), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
}

// A result file that cannot be written completely fails the command; an
// existing result stays as it was.
TEST_F(BatchTest, CombWhoseResultFileFailsExitsWithOne)
{
    ASSERT_NO_FATAL_FAILURE(makeCombSource(6));
    std::ofstream(file("res.aa2")) << "old result\n";
    // A file size limit of 2 KB (with SIGXFSZ ignored the write fails with EFBIG).
    Result r = pipeline("trap '' XFSZ; ulimit -f 2; $B comb c.aa1 --elements 7 --order 4 -o res.aa2");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("Search Comb: writing\nres.aa2\nfailed: "), std::string::npos) << r.err;
    EXPECT_EQ(slurp(file("res.aa2")), "old result\n");
    // Without the limit the same search succeeds.
    Result ok = run({"comb", "c.aa1", "--elements", "7", "--order", "4", "-o", "res.aa2"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_GT(slurp(file("res.aa2")).size(), 2048u);
}

// On a terminal the run's progress is one line, rewritten in place, never
// wider than the terminal (80 columns when it does not say), with step i of N.
TEST_F(BatchTest, ProgressLineOnATerminal)
{
    makeWalk("w.aa1");
    const int steps = 8000;
    for (const int cols : {60, 0, 24}) {
        SCOPED_TRACE(cols);
        int master = -1, slave = -1;
        winsize ws{};
        ws.ws_row = 24;
        ws.ws_col = static_cast<unsigned short>(cols);
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
        const std::string out = file("run.out");
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(master);
            setsid();
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = zem::test::emptyInput();
            if (o < 0 || in < 0 || chdir(dir.c_str()) != 0)
                _exit(126);
            dup2(in, 0);
            dup2(o, 1);
            dup2(slave, 2);
            const std::string n = std::to_string(steps);
            execl(ZEM_BATCH_EXE, "zem-batch", "run", "w.aa1", "--steps", n.c_str(), "--mode", "del", "-o", "o.aa1",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(slave);
        const auto started = std::chrono::steady_clock::now();
        std::string text;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, std::size_t(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // EIO once the child has closed the terminal
            }
        }
        ::close(master);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 0) << text;

        // Lines end in "\r\n" on a terminal; the progress line is rewritten after a bare "\r".
        const std::size_t width = std::size_t(cols > 0 ? cols : 80);
        std::vector<std::string> progress;
        std::string seg;
        int newlines = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
                if (seg.rfind("step ", 0) == 0)
                    progress.push_back(seg);
                // Messages are ordinary lines; every progress line fits.
                if (seg.rfind("zem-batch: ", 0) != 0) {
                    EXPECT_LT(seg.size(), width) << seg;
                }
                seg.clear();
                newlines += i < text.size() && text[i] == '\n';
            } else if (text.compare(i, 3, "\x1b[K") == 0) {
                i += 2;
            } else {
                seg += text[i];
            }
        }
        // Only the summary ends a line: the steps did not scroll.
        EXPECT_EQ(newlines, 1) << text;
        EXPECT_NE(text.find("zem-batch: " + std::to_string(steps) + " of " + std::to_string(steps) + " steps done, "),
                  std::string::npos)
            << text;
        ASSERT_GE(progress.size(), 2u) << text;
        // "step i/N" with i growing and N the steps asked for.
        long last = -1;
        for (const std::string& p : progress) {
            const auto slash = p.find('/');
            ASSERT_NE(slash, std::string::npos) << p;
            const long i = std::stol(p.substr(5, slash - 5));
            EXPECT_EQ(std::stol(p.substr(slash + 1)), steps) << p;
            EXPECT_GE(i, last) << p;
            EXPECT_LE(i, steps);
            last = i;
        }
        EXPECT_GT(last, 0);
        // At most ten updates a second (plus the first and the run's own new boxes).
        EXPECT_LE(double(progress.size()), 10 * seconds + 3) << progress.size() << " lines in " << seconds << " s";
        // Points and the time left where the width allows.
        if (width >= 80) {
            EXPECT_NE(progress.back().find(" points  "), std::string::npos) << progress.back();
            EXPECT_NE(progress.back().find("  left "), std::string::npos) << progress.back();
        }
        EXPECT_TRUE(slurp(out).empty());
    }
}

// Under an affinity mask of two CPUs (as taskset -c 0,1 gives) a run starts
// two threads, not one per core of the machine; --threads still decides.
TEST_F(BatchTest, ARunUsesTheCpusOfItsAffinityMask)
{
    makeWalk("w.aa1");
    auto runPinned = [&](const std::string& extra) {
        const std::string cmd = "cd " + quote(dir.string()) + " && unset ZEM_THREADS && : | " + quote(ZEM_BATCH_EXE) +
                                " run w.aa1 --steps 3 " + extra + " 2>" + quote(file(".err"));
        const pid_t pid = fork();
        if (pid == 0) {
            cpu_set_t all, two;
            CPU_ZERO(&all);
            CPU_ZERO(&two);
            sched_getaffinity(0, sizeof all, &all);
            for (int c = 0, k = 0; c < CPU_SETSIZE && k < 2; ++c)
                if (CPU_ISSET(c, &all)) {
                    CPU_SET(c, &two);
                    ++k;
                }
            if (sched_setaffinity(0, sizeof two, &two) != 0)
                _exit(126);
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << slurp(file(".err"));
        return slurp(file(".err"));
    };
    const int mask = std::min(2, zem::affinity_cpu_count());
    const int quota = zem::cgroup_cpu_limit();
    const int expected = quota > 0 ? std::min(mask, quota) : mask;
    const std::string err = runPinned("");
    EXPECT_NE(err.find(" s, " + std::to_string(expected) + (expected == 1 ? " thread\n" : " threads\n")),
              std::string::npos)
        << err;
    EXPECT_NE(runPinned("--threads 5").find(" s, 5 threads\n"), std::string::npos);
}

// The memory limit of the configuration stops a run that would go on for
// 100000 steps, after the first step beyond it, and the peak memory of the
// process stays in proportion to the limit.
TEST_F(BatchTest, LongRunStopsAtTheConfiguredMemoryLimit)
{
    const long limitKB = 100000;
    makePlaneWalk("m.aa1", limitKB);
    const pid_t pid =
        zem::test::startChild(ZEM_BATCH_EXE, {"--yes", "run", "m.aa1", "--steps", "100000", "-o", "out.aa1"},
                              file(".out"), file(".err"), dir.string());
    ASSERT_GE(pid, 0);
    int st = 0;
    rusage ru{};
    ASSERT_EQ(wait4(pid, &st, 0, &ru), pid);
    ASSERT_TRUE(WIFEXITED(st));
    // Stopped early, the partial result saved.
    EXPECT_EQ(WEXITSTATUS(st), 3);
    const std::string err = slurp(file(".err"));
    EXPECT_NE(
        err.find("\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB"),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("zem-batch: run stopped at the memory limit (MaxAllowedMemOccupationInKB) after "),
              std::string::npos)
        << err;

    // nlast and the point count of the saved store, from "nlast = N (... = Pe)".
    auto stepAndPoints = [&](const std::string& name, long& n, long& points) {
        const Result i = run({"info", name});
        ASSERT_EQ(i.code, 0) << i.err;
        const auto at = i.out.find("nlast = ");
        ASSERT_NE(at, std::string::npos) << i.out;
        n = std::stol(i.out.substr(at + 8));
        const auto eq = i.out.find(" = ", i.out.find("KB", at));
        ASSERT_NE(eq, std::string::npos) << i.out;
        points = std::stol(i.out.substr(eq + 3));
    };
    long n = 0, points = 0;
    stepAndPoints("out.aa1", n, points);
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 100000);
    EXPECT_GT(points * 176, limitKB * 1000);
    // One step fewer stays within the limit: the run stopped at the first step beyond it.
    ASSERT_EQ(run({"--yes", "run", "m.aa1", "--steps", std::to_string(n - 1), "-o", "before.aa1"}).code, 0);
    long n1 = 0, points1 = 0;
    stepAndPoints("before.aa1", n1, points1);
    EXPECT_EQ(n1, n - 1);
    EXPECT_LE(points1 * 176, limitKB * 1000);
#if !ZEM_ADDRESS_SANITIZER
    // ru_maxrss is in KB; the store costs less per point than the estimate.
    EXPECT_LT(ru.ru_maxrss, 2 * limitKB) << "peak resident KB";
#endif
}

#if !ZEM_ADDRESS_SANITIZER
// An address-space limit on the child only, never on the whole machine.
TEST_F(BatchTest, AllocationFailureInAStepIsReportedAndTheRestIsSaved)
{
    makePlaneWalk("m.aa1", 2147483647);
    const std::string cmd = "cd " + quote(dir.string()) + " && ulimit -v 450000 && : | " + quote(ZEM_BATCH_EXE) +
                            " --yes run m.aa1 --steps 100000 -o out.aa1 2>" + quote(file(".err"));
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 3);
    const std::string err = slurp(file(".err"));
    EXPECT_EQ(err.rfind("std::bad_alloc\n\nLast n=", 0), 0u) << err;
    EXPECT_NE(err.find(" deleted, because not necessarily complete."), std::string::npos);
    EXPECT_NE(err.find("zem-batch: run stopped by a failure after "), std::string::npos) << err;
    // What was complete is saved and reads back.
    Result i = run({"info", "out.aa1"});
    EXPECT_EQ(i.code, 0) << i.err;
    EXPECT_NE(i.out.find("nlast = "), std::string::npos);
}
#endif

// The size question would throw away what the run was asked to compute: it
// is not asked, with or without --yes.
TEST_F(BatchTest, TheCommandsOwnResultIsWrittenWithoutTheSizeQuestion)
{
    makeWalk("w.aa1");
    ASSERT_EQ(run({"set", "w.aa1", "File_Save_WarnKB=100"}).code, 0);
    const std::string before = slurp(file("w.aa1"));
    Result r = run({"run", "w.aa1", "--steps", "40"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("Do you really want to save all data?"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("40 of 40 steps done, 861 points"), std::string::npos) << r.err;
    // stderr is not a terminal: the summary only, no progress line.
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("step "), std::string::npos) << r.err;
    EXPECT_NE(slurp(file("w.aa1")), before);
    EXPECT_NE(run({"info", "w.aa1"}).out.find("nlast = 40"), std::string::npos);
    // The same for set and new on a store over the limit.
    ASSERT_EQ(run({"set", "w.aa1", "Combtest1_nscnt=7", "-o", "s.aa1"}).code, 0);
    EXPECT_NE(slurp(file("s.aa1")).find("\nCombtest1_nscnt 7 "), std::string::npos);
    Result n = run({"new", "-o", "a.aa1", "--init", "area", "--yes", "File_Save_WarnKB=100", "N0iniarea_maxcoo=40"});
    EXPECT_EQ(n.code, 0) << n.err;
    EXPECT_EQ(n.err.find("Do you really want to save all data?"), std::string::npos) << n.err;
}

// What the other questions get: No without --yes; and --yes never reads on
// past a faulty line, only --skip-bad-lines does.
TEST_F(BatchTest, YesAndSkipBadLinesAreSeparate)
{
    Result no = run({"new", "-o", "a.aa1", "--init", "area"});
    EXPECT_EQ(no.code, 1);
    EXPECT_NE(no.err.find("a.aa1 was not written: the question was answered No"), std::string::npos) << no.err;
    EXPECT_FALSE(fs::exists(file("a.aa1")));
    Result yes = run({"new", "-o", "a.aa1", "--init", "area", "--yes"});
    EXPECT_EQ(yes.code, 0) << yes.err;
    EXPECT_GT(std::stol(run({"info", "a.aa1"}).out.substr(run({"info", "a.aa1"}).out.find("e_lpd ") + 6)), 1);

    std::string point = "e_l";
    for (int i = 0; i < 32; ++i)
        point += " 0";
    std::ofstream(file("bad.aa1")) << "e_lpd 1 176 32\nSums_ShowAsFloat x 0 1\n" << point << " 3/4\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"list", "bad.aa1", "--csv"}, 1, "(answered Abort; give --skip-bad-lines to read on past faulty lines)"},
        {{"--yes", "list", "bad.aa1", "--csv"}, 1, "reading bad.aa1 failed"},
        {{"list", "bad.aa1", "--csv", "--skip-bad-lines"}, 0, "(answered Yes: --skip-bad-lines)"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << c.args[1];
        EXPECT_NE(r.err.find("Error reading line 2 of bad.aa1:\nSums_ShowAsFloat: i is no int"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, c.code == 0 ? "l,n,k1,q,exact,re,im\n0,0,0,\"3/4\",1,0.75,0\n" : "");
    }
}

// Exit 1 when nothing or not everything was done, 3 when the run stopped
// early but saved what it made.
TEST_F(BatchTest, ExitCodesTellTheOutcome)
{
    ASSERT_EQ(run({"new", "-o", "e.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "e.aa1", "--point", "0 0 0 = 0", "--entry", "0", "p=1", "dk1=1"}).code, 0);
    const std::string empty = slurp(file("e.aa1"));
    Result e = run({"run", "e.aa1", "--steps", "3"});
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.err.find(" Lattices are empty. "), std::string::npos) << e.err;
    EXPECT_EQ(slurp(file("e.aa1")), empty);

    // Two steps below the largest step number only two steps are possible.
    ASSERT_EQ(run({"set", "e.aa1", "--point", "0 2147483645 0 = 1"}).code, 0);
    Result f = run({"run", "e.aa1", "--steps", "5"});
    EXPECT_EQ(f.code, 3) << f.err;
    EXPECT_NE(f.err.find("zem-batch: only 2 of 5 steps were possible; saving them"), std::string::npos) << f.err;
    EXPECT_NE(run({"info", "e.aa1"}).out.find("nlast = 2147483647"), std::string::npos);

    // A floating overflow in step 5: the four complete steps are saved.
    ASSERT_EQ(run({"new", "-o", "o.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "o.aa1", "--point", "0 0 0 = 1E307", "--entry", "0", "p=2", "dk1=1"}).code, 0);
    Result o = run({"run", "o.aa1", "--steps", "10"});
    EXPECT_EQ(o.code, 3);
    EXPECT_NE(o.err.find("Break because of floating point overflow in Algadd\n"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("zem-batch: run stopped by a failure after 4 of 10 steps"), std::string::npos) << o.err;
    EXPECT_NE(run({"info", "o.aa1"}).out.find("nlast = 4 "), std::string::npos);

    // A file that is not a data file.
    std::ofstream(file("picture.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::ofstream(file("notes.txt")) << "shopping list\nmilk\n";
    std::ofstream(file("nothing.aa1"));
    for (const char* name : {"picture.png", "notes.txt", "nothing.aa1"}) {
        Result i = run({"info", name});
        EXPECT_EQ(i.code, 1) << name;
        EXPECT_NE(i.err.find(std::string(name) + " is not a data file"), std::string::npos) << i.err;
        EXPECT_TRUE(i.out.empty()) << i.out;
    }
}

// A write error on standard output is reported and fails the command; a
// closed pipe stays quiet.
TEST_F(BatchTest, WriteErrorsOnStandardOutput)
{
    makeWalk("w.aa1");
    ASSERT_EQ(run({"run", "w.aa1", "--steps", "30"}).code, 0);
    // A file size limit of 4 KB (with SIGXFSZ ignored the write fails with EFBIG).
    Result r = pipeline("trap '' XFSZ; ulimit -f 4; $B list w.aa1 --csv > big.csv");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("zem-batch: write error on standard output: File too large"), std::string::npos) << r.err;
    Result d = pipeline("trap '' XFSZ; ulimit -f 4; $B run w.aa1 --steps 1 -o - > big.aa1");
    EXPECT_EQ(d.code, 1);
    EXPECT_NE(d.err.find("writing the data file to standard output failed"), std::string::npos) << d.err;
    Result p = pipeline("$B list w.aa1 | head -1");
    EXPECT_EQ(p.code, 0);
    EXPECT_EQ(p.out, "l n k1 = q\n");
    EXPECT_TRUE(p.err.empty()) << p.err;
}

// - reads the data file from standard input, -o - writes it to standard output.
TEST_F(BatchTest, StandardStreams)
{
    makeWalk("w.aa1");
    const std::string listed = run({"list", "w.aa1", "--csv"}).out;
    Result in = run({"list", "-", "--csv"}, "", "w.aa1");
    EXPECT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(in.out, listed);
    // Through pipes, as from a decompressor into a run and on.
    Result p = pipeline("cat w.aa1 | $B run - --steps 2 -o - | $B list - --from 2 --csv");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.out, "l,n,k1,q,exact,re,im\n0,2,-2,\"1/4\",1,0.25,0\n0,2,0,\"1/2\",1,0.5,0\n0,2,2,\"1/4\",1,0.25,0\n");
    Result n = pipeline("$B new -o - > n.aa1 && $B set - Combtest1_nscnt=8 < n.aa1 > s.aa1");
    EXPECT_EQ(n.code, 0) << n.err;
    EXPECT_NE(slurp(file("s.aa1")).find("\nCombtest1_nscnt 8 "), std::string::npos);
    EXPECT_EQ(run({"list", "s.aa1", "--csv"}).out, "l,n,k1,q,exact,re,im\n0,0,0,\"1\",1,1,0\n");
#ifdef ZEM_BATCH_RENDER
    // A picture on standard output is the picture written to a file.
    ASSERT_EQ(run({"run", "w.aa1", "--steps", "4"}).code, 0);
    ASSERT_EQ(run({"set", "w.aa1", "--range", "0", "r1min.n=4", "r1max.n=4"}).code, 0);
    Result png =
        pipeline("$B graph1 w.aa1 -o - --size 200x100 > piped.png && $B graph1 w.aa1 -o file.png --size 200x100");
    EXPECT_EQ(png.code, 0) << png.err;
    EXPECT_GT(slurp(file("piped.png")).size(), 100u);
    EXPECT_EQ(slurp(file("piped.png")), slurp(file("file.png")));
#endif
    // Nothing but the data file on standard output; no file named "-".
    EXPECT_FALSE(fs::exists(file("-")));
    EXPECT_EQ(slurp(file("n.aa1")).rfind("e_dt ", 0), 0u);
}

TEST_F(BatchTest, InterruptStopsTheRunAndSavesACompleteFile)
{
    // One point per step: the walk's square growth can reach the memory stop
    // before the interrupt arrives, and then the run ends on its own.
    ASSERT_EQ(run({"new", "-o", "long.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "long.aa1", "--table", "0", "--entry", "0", "p=1", "dk1=1"}).code, 0);
    const pid_t pid = zem::test::startChild(ZEM_BATCH_EXE, {"--yes", "run", "long.aa1", "--steps", "100000000"},
                                            file(".out"), file(".err"), dir.string());
    ASSERT_GE(pid, 0);
    // Interrupt only once the run has taken over Ctrl+C, however loaded the machine is.
    auto catchesSigint = [pid] {
        std::ifstream st("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(st, line))
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
        return 0ull;
    };
    for (int i = 0; i < 1000 && !catchesSigint(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(catchesSigint());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 3) << slurp(file(".err"));
    EXPECT_NE(slurp(file(".err")).find("run stopped by the user"), std::string::npos);
    Result i = run({"info", "long.aa1"});
    EXPECT_EQ(i.code, 0) << i.err;
    Result l = run({"list", "long.aa1", "--from", "1", "--csv"});
    EXPECT_EQ(l.code, 0);
    EXPECT_GT(std::count(l.out.begin(), l.out.end(), '\n'), 3);
}

#ifdef ZEM_BATCH_RENDER
TEST_F(BatchTest, Graph1PictureIsWhatThePageDraws)
{
    makeWalk("g.aa1");
    ASSERT_EQ(run({"set", "g.aa1", "--range", "0", "r1min.n=4", "r1max.n=4"}).code, 0);
    ASSERT_EQ(run({"run", "g.aa1", "--steps", "4"}).code, 0);
    Result r = run({"graph1", "g.aa1", "-o", "g.png", "--size", "320x200"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;

    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    zem::test::ScriptedUi ui;
    zem::Workbench wb(ui);
    wb.fileName = file("g.aa1");
    ASSERT_TRUE(zem::ReadDataFile(wb, zem::ReadAllSteps));
    zem::render::QImageCanvas canvas(320, 200);
    zem::G1Par g;
    zem::Graph1Refresh(wb, g, canvas, 320, 200, true);
    const QImage expected = canvas.image().convertToFormat(QImage::Format_RGB32);
    const QImage got = QImage(QString::fromStdString(file("g.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(got.size(), QSize(320, 200));
    EXPECT_TRUE(got == expected);
    // Not a blank picture: the curve of step 4 has colour in it.
    int coloured = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            coloured += got.pixel(x, y) != got.pixel(0, 0);
    EXPECT_GT(coloured, 100);

    Result empty = run({"new", "-o", "e.aa1"});
    ASSERT_EQ(empty.code, 0);
    ASSERT_EQ(run({"set", "e.aa1", "--point", "0 0 0 = 0"}).code, 0);
    Result none = run({"graph1", "e.aa1", "-o", "e.png"});
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(fs::exists(file("e.png")));
    EXPECT_EQ(run({"graph1", "g.aa1", "-o", "x.png", "--size", "10x10"}).code, 2);
    Result g2 = run({"graph2", "g.aa1", "-o", "g2.png", "--legend", "l.png", "--size", "200x100"});
    ASSERT_EQ(g2.code, 0) << g2.err;
    EXPECT_EQ(QImage(QString::fromStdString(file("g2.png"))).size(), QSize(200, 100));
    EXPECT_FALSE(QImage(QString::fromStdString(file("l.png"))).isNull());
}
#endif

}  // namespace
