#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef ZEM_BATCH_RENDER
#include <QGuiApplication>
#include <QImage>

#include "core/datafile/data_file_reader.h"
#include "core/graphs/graph1.h"
#include "core/shell/workbench.h"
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

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class BatchTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("zem_batch_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    Result run(const std::vector<std::string>& args) const {
        std::string cmd = "cd " + quote(dir.string()) + " && " + quote(ZEM_BATCH_EXE);
        for (const auto& a : args) cmd += " " + quote(a);
        cmd += " >" + quote(file(".out")) + " 2>" + quote(file(".err")) + " </dev/null";
        Result r;
        const int st = std::system(cmd.c_str());
        r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = slurp(file(".out"));
        r.err = slurp(file(".err"));
        return r;
    }

    // A random walk along k1: p = 1/2 to k1-1 and k1+1.
    void makeWalk(const std::string& name) {
        ASSERT_EQ(run({"new", "-o", name}).code, 0);
        Result r = run({"set", name, "--table", "0", "--entry", "0", "p=1/2", "dk1=-1", "--entry", "1", "p=1/2",
                        "dk1=1"});
        ASSERT_EQ(r.code, 0) << r.err;
    }

    // A walk in the plane that keeps every step, p = 1/4 to each neighbour
    // along k1 and k2, with the given memory limit.
    void makePlaneWalk(const std::string& name, long maxMemKB) {
        ASSERT_EQ(run({"new", "-o", name, "--set", "MaxAllowedMemOccupationInKB=" + std::to_string(maxMemKB)}).code, 0);
        Result r = run({"set", name, "--entry", "0", "p=1/4", "dk1=1", "--entry", "1", "p=1/4", "dk1=-1", "--entry",
                        "2", "p=1/4", "dk2=1", "--entry", "3", "p=1/4", "dk2=-1"});
        ASSERT_EQ(r.code, 0) << r.err;
    }
};

TEST_F(BatchTest, HelpVersionAndUsageErrors) {
    Result h = run({"--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_EQ(h.out.rfind("usage: zem-batch", 0), 0u);
    Result v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out.rfind("zem-batch ", 0), 0u);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--bogus", "info", "x"}, "unknown option --bogus"},
        {{"new"}, "new: -o FILE is required"},
        {{"new", "-o", "a.aa1", "--init", "cube"}, "--init must be one, one_1, test or area"},
        {{"new", "-o", "a.aa1", "--set", "NoSuchKey=1"}, "unknown parameter NoSuchKey"},
        {{"new", "-o", "a.aa1", "--set", "Combtest1_nscnt=500"}, "Combtest1_nscnt=500 is out of range [1..127]"},
        {{"new", "-o", "a.aa1", "--set", "Combtest1_nscnt"}, "'Combtest1_nscnt' is not KEY=VALUE"},
        {{"run", "a.aa1"}, "run: --steps N is required"},
        {{"run", "a.aa1", "--steps", "-3"}, "--steps: '-3' is not an integer"},
        {{"run", "a.aa1", "--steps", "x"}, "--steps: 'x' is not an integer"},
        {{"run", "a.aa1", "--steps", "1", "--threads", "0"}, "--threads: '0' is not an integer in 1..1024"},
        {{"--warnlevel", "9", "info", "a.aa1"}, "--warnlevel: '9' is not an integer in 0..4"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'zem-batch --help'."), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(fs::exists(file("a.aa1")));
}

TEST_F(BatchTest, MissingOrFaultyFileFails) {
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

TEST_F(BatchTest, NewInfoAndList) {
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
    EXPECT_EQ(l.out, "l,n,k1,q\n0,0,0,1\n");
}

TEST_F(BatchTest, SetRunListTheWalk) {
    makeWalk("walk.aa1");
    Result r = run({"run", "walk.aa1", "--steps", "2", "--threads", "3", "-o", "walked.aa1"});
    ASSERT_EQ(r.code, 0) << r.err;
    Result l = run({"list", "walked.aa1", "--from", "2"});
    ASSERT_EQ(l.code, 0) << l.err;
    EXPECT_EQ(l.out, "l n k1 = q\n0 2 -2 = 1/4\n0 2 0 = 1/2\n0 2 2 = 1/4\n");
    // The source file is untouched when -o names another file.
    EXPECT_EQ(run({"list", "walk.aa1", "--csv"}).out, "l,n,k1,q\n0,0,0,1\n");
    Result p = run({"set", "walked.aa1", "--point", "3 2 5 = 3/4-1i", "--point", "0 2 0 = 0"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(run({"list", "walked.aa1", "--from", "2", "--csv"}).out,
              "l,n,k1,q\n0,2,-2,1/4\n0,2,2,1/4\n3,2,5,3/4-1i\n");
}

TEST_F(BatchTest, ListWritesFloatingValuesSoThatTheyReadBackFloating) {
    ASSERT_EQ(run({"new", "-o", "f.aa1"}).code, 0);
    Result p = run({"set", "f.aa1", "--point", "0 0 1 = 4635.0", "--point", "0 0 2 = 1.0+0.5i", "--point",
                    "0 0 3 = -3.0i", "--point", "0 0 4 = 4635"});
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(run({"list", "f.aa1"}).out,
              "l n k1 = q\n0 0 0 = 1\n0 0 1 = 4635.0\n0 0 2 = 1.0+0.5i\n0 0 3 = -3.0i\n0 0 4 = 4635\n");
    const std::string csv = run({"list", "f.aa1", "--csv"}).out;
    EXPECT_NE(csv.find("\n0,0,1,4635.0"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n0,0,4,4635"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("\n0,0,4,4635.0"), std::string::npos) << csv;
}

TEST_F(BatchTest, SumsOfTheWalk) {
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

TEST_F(BatchTest, ThreadCountDoesNotChangeTheResult) {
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

// The memory limit of the configuration stops a run that would go on for
// 100000 steps, after the first step beyond it, and the peak memory of the
// process stays in proportion to the limit.
TEST_F(BatchTest, LongRunStopsAtTheConfiguredMemoryLimit) {
    const long limitKB = 100000;
    makePlaneWalk("m.aa1", limitKB);
    const std::string cmd = "cd " + quote(dir.string()) + " && exec " + quote(ZEM_BATCH_EXE) +
                            " --yes run m.aa1 --steps 100000 -o out.aa1 2>" + quote(file(".err")) + " </dev/null";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    ASSERT_EQ(wait4(pid, &st, 0, &ru), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    const std::string err = slurp(file(".err"));
    EXPECT_NE(err.find("\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB"),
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
#if !defined(__SANITIZE_ADDRESS__)
    // ru_maxrss is in KB; the store costs less per point than the estimate.
    EXPECT_LT(ru.ru_maxrss, 2 * limitKB) << "peak resident KB";
#endif
}

#if !defined(__SANITIZE_ADDRESS__)
// An address-space limit on the child only, never on the whole machine.
TEST_F(BatchTest, AllocationFailureInAStepIsReportedAndTheRestIsSaved) {
    makePlaneWalk("m.aa1", 2147483647);
    const std::string cmd = "cd " + quote(dir.string()) + " && ulimit -v 450000 && exec " + quote(ZEM_BATCH_EXE) +
                            " --yes run m.aa1 --steps 100000 -o out.aa1 2>" + quote(file(".err")) + " </dev/null";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    const std::string err = slurp(file(".err"));
    EXPECT_EQ(err.rfind("std::bad_alloc\n\nLast n=", 0), 0u) << err;
    EXPECT_NE(err.find(" deleted, because not necessarily complete."), std::string::npos);
    // What was complete is saved and reads back.
    Result i = run({"info", "out.aa1"});
    EXPECT_EQ(i.code, 0) << i.err;
    EXPECT_NE(i.out.find("nlast = "), std::string::npos);
}
#endif

TEST_F(BatchTest, RefusedSizeWarningWritesNothing) {
    makeWalk("w.aa1");
    ASSERT_EQ(run({"set", "w.aa1", "File_Save_WarnKB=100"}).code, 0);
    const std::string before = slurp(file("w.aa1"));
    Result r = run({"run", "w.aa1", "--steps", "40"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Do you really want to save all data?"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("w.aa1 was not written: the question was answered No"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(file("w.aa1")), before);
    EXPECT_EQ(run({"--yes", "run", "w.aa1", "--steps", "40"}).code, 0);
    EXPECT_NE(slurp(file("w.aa1")), before);
}

TEST_F(BatchTest, InterruptStopsTheRunAndSavesACompleteFile) {
    // One point per step: the walk's square growth can reach the memory stop
    // before the interrupt arrives, and then the run ends on its own.
    ASSERT_EQ(run({"new", "-o", "long.aa1"}).code, 0);
    ASSERT_EQ(run({"set", "long.aa1", "--table", "0", "--entry", "0", "p=1", "dk1=1"}).code, 0);
    const std::string cmd = std::string(ZEM_BATCH_EXE) + " --yes run " + file("long.aa1") + " --steps 100000000";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int devnull = ::open("/dev/null", 0);
        dup2(devnull, 0);
        execl("/bin/sh", "sh", "-c", ("exec " + cmd + " 2>" + quote(file(".err"))).c_str(), (char*)nullptr);
        _exit(127);
    }
    // Interrupt only once the run has taken over Ctrl+C, however loaded the machine is.
    auto catchesSigint = [pid] {
        std::ifstream st("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(st, line))
            if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
        return 0ull;
    };
    for (int i = 0; i < 1000 && !catchesSigint(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(catchesSigint());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << slurp(file(".err"));
    EXPECT_NE(slurp(file(".err")).find("run stopped by the user"), std::string::npos);
    Result i = run({"info", "long.aa1"});
    EXPECT_EQ(i.code, 0) << i.err;
    Result l = run({"list", "long.aa1", "--from", "1", "--csv"});
    EXPECT_EQ(l.code, 0);
    EXPECT_GT(std::count(l.out.begin(), l.out.end(), '\n'), 3);
}

#ifdef ZEM_BATCH_RENDER
TEST_F(BatchTest, Graph1PictureIsWhatThePageDraws) {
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
        for (int x = 0; x < got.width(); ++x) coloured += got.pixel(x, y) != got.pixel(0, 0);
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
