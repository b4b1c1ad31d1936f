// zem-batch and the signals that end processes: during a run SIGINT, SIGTERM
// and SIGHUP are the Break button, a second one lets the save finish, a
// third ends at once; SIGXCPU is a Break however often it comes; no signal
// leaves a temporary file or a cut target.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef ZEM_BATCH_EXE

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile/datafile_fixture.h"
#include "support/child_process.h"

namespace zem::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// zem-batch in the current folder: stdin empty, stdout to .out and stderr
// to .err, files of the test's own folder.
pid_t startBatch(const std::vector<std::string>& args)
{
    return startChild(ZEM_BATCH_EXE, args, ".out", ".err");
}

// Exit code, or -signal; a child that does not end in time is killed.
int finish(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(120))
{
    return waitChild(pid, limit);
}

int runBatch(const std::vector<std::string>& args)
{
    return finish(startBatch(args));
}

// The child has a handler for `sig` (it has taken over that signal).
bool catches(pid_t pid, int sig)
{
    std::ifstream st("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(st, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

bool waitUntil(const std::function<bool()>& what, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = Clock::now() + limit;
    while (!what()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The saved file is whole: as many point lines as its header announces.
void expectWholeDataFile(const std::string& name)
{
    std::ifstream in(name);
    std::string line;
    long announced = -1, points = 0;
    bool emptyLine = false;
    while (std::getline(in, line)) {
        if (line.rfind("e_lpd ", 0) == 0)
            announced = std::stol(line.substr(6));
        points += line.rfind("e_l ", 0) == 0;
        emptyLine = line == "; Lattices are empty. ";
    }
    EXPECT_GT(announced, 1);
    EXPECT_EQ(points, announced);
    EXPECT_FALSE(emptyLine);
}

class BatchSignals : public InTempDir {
protected:
    // src.aa1: a walk along k1 and k2 with complex weights, whose store and
    // file grow fast with the steps.
    void makePlaneWalk()
    {
        ASSERT_EQ(runBatch({"new", "-o", "src.aa1"}), 0);
        ASSERT_EQ(runBatch({"set", "src.aa1", "--entry", "0", "p=1/4+1/4i", "dk1=1", "--entry", "1", "p=1/4-1/4i",
                            "dk1=-1", "--entry", "2", "p=1/4+1/4i", "dk2=1", "--entry", "3", "p=1/4-1/4i", "dk2=-1"}),
                  0);
    }
    // Everything in the folder but the files of the test.
    std::vector<std::string> strayFiles(const std::vector<std::string>& known) const
    {
        std::vector<std::string> out;
        for (const auto& f : fs::directory_iterator(dir())) {
            const std::string n = f.path().filename().string();
            if (std::find(known.begin(), known.end(), n) == known.end())
                out.push_back(n);
        }
        return out;
    }
    // A file of this folder open in the child other than `except`: the
    // save's temporary file (without a name it shows as "#...").
    bool saving(pid_t pid, const std::vector<std::string>& except) const
    {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            const fs::path to = fs::read_symlink(f.path(), ec);
            if (!ec && to.parent_path() == dir() &&
                std::find(except.begin(), except.end(), to.filename().string()) == except.end())
                return true;
        }
        return false;
    }
};

TEST_F(BatchSignals, InterruptTerminateAndHangUpStopTheRunAndSaveIt)
{
    ASSERT_EQ(runBatch({"new", "-o", "walk.aa1"}), 0);
    ASSERT_EQ(runBatch({"set", "walk.aa1", "--table", "0", "--entry", "0", "p=1", "dk1=1"}), 0);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = startBatch({"run", "walk.aa1", "--steps", "100000000", "-o", "out.aa1"});
        ASSERT_TRUE(waitUntil([&] { return catches(pid, sig); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid, sig);
        // Stopped early with its result saved.
        EXPECT_EQ(finish(pid), 3) << readFile(".err");
        EXPECT_THAT(readFile(".err"), HasSubstr("run stopped by the user"));
        expectWholeDataFile("out.aa1");
        EXPECT_EQ(strayFiles({"walk.aa1", "out.aa1", ".err", ".out"}), std::vector<std::string>{});
        fs::remove("out.aa1");
    }
}

// CPU seconds the process has used.
long cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i >= 14)  // utime, stime
            ticks += std::stol(f);
    }
    return ticks / ::sysconf(_SC_CLK_TCK);
}

TEST_F(BatchSignals, TheCpuTimeLimitStopsTheRunAndSavesItHoweverOftenItComes)
{
    ASSERT_EQ(runBatch({"new", "-o", "walk.aa1"}), 0);
    ASSERT_EQ(runBatch({"set", "walk.aa1", "--table", "0", "--entry", "0", "p=1", "dk1=1"}), 0);
    pid_t pid = startBatch({"run", "walk.aa1", "--steps", "100000000", "-o", "out.aa1"});
    ASSERT_TRUE(waitUntil([&] { return catches(pid, SIGXCPU); }));
    // A soft limit a CPU second ahead.
    const rlimit limit{rlim_t(cpuSeconds(pid) + 1), RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid, RLIMIT_CPU, &limit, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(finish(pid), 3) << readFile(".err");
    EXPECT_THAT(readFile(".err"), HasSubstr("the CPU time limit is reached; stopping after this step"));
    EXPECT_THAT(readFile(".err"), HasSubstr("run stopped at the CPU time limit after "));
    expectWholeDataFile("out.aa1");
    EXPECT_EQ(strayFiles({"walk.aa1", "out.aa1", ".err", ".out"}), std::vector<std::string>{});

    // Past the soft limit the kernel sends it again every CPU second, also
    // while the save writes: the save goes on to the end.
    ASSERT_NO_FATAL_FAILURE(makePlaneWalk());
    const std::vector<std::string> run = {"run", "src.aa1", "--steps", "120", "-o", "target.aa1"};
    ASSERT_EQ(runBatch(run), 0);
    const std::string fresh = readFile("target.aa1");
    fs::remove("target.aa1");
    pid = startBatch(run);
    ASSERT_TRUE(waitUntil([&] { return saving(pid, {"src.aa1", "walk.aa1", "out.aa1", ".err", ".out"}); }));
    for (int i = 0; i < 3; ++i) {
        ::kill(pid, SIGXCPU);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(finish(pid), 0) << "every step was done before the limit: " << readFile(".err");
    // The whole new file (it differs only in the date line).
    EXPECT_EQ(readFile("target.aa1").size(), fresh.size());
    expectWholeDataFile("target.aa1");
}

TEST_F(BatchSignals, ASecondSignalLetsTheSaveFinishAThirdEndsAtOnce)
{
    // A run of 120 steps of a two-dimensional walk: 600000 points, whose
    // save takes a while.
    ASSERT_NO_FATAL_FAILURE(makePlaneWalk());
    const std::vector<std::string> run = {"run", "src.aa1", "--steps", "120", "-o", "target.aa1"};
    ASSERT_EQ(runBatch(run), 0);
    const std::string fresh = readFile("target.aa1");
    const std::string old = "e_dt old = T.M.J h:m:s\n;the previous contents\n";
    const std::vector<std::string> known = {"src.aa1", "target.aa1", ".err", ".out"};

    struct Case {
        int signals;  // sent while the save writes
        int code;     // the run ends all the same (0) or at once (-SIGTERM)
    };
    for (const Case& c : {Case{2, 0}, Case{3, -SIGTERM}}) {
        SCOPED_TRACE(std::to_string(c.signals) + " signals");
        writeFile("target.aa1", old);
        const pid_t pid = startBatch(run);
        ASSERT_TRUE(waitUntil([&] { return saving(pid, known); })) << "the save was not seen";
        // One at a time: signals sent together arrive as one.
        const char* const told[] = {"stopping after this step", "the save goes on"};
        for (int i = 0; i < c.signals; ++i) {
            ::kill(pid, SIGTERM);
            if (i < 2) {
                EXPECT_TRUE(waitUntil([&] { return readFile(".err").find(told[i]) != std::string::npos; }));
            }
        }
        EXPECT_EQ(finish(pid), c.code) << readFile(".err");
        const std::string now = readFile("target.aa1");
        if (c.code == 0) {
            // The whole new file (it differs only in the date line).
            EXPECT_EQ(now.size(), fresh.size());
            expectWholeDataFile("target.aa1");
        } else {
            EXPECT_TRUE(now == old) << "the target was changed, " << now.size() << " bytes";
        }
        EXPECT_EQ(strayFiles(known), std::vector<std::string>{});
    }
}

TEST_F(BatchSignals, ASignalDuringTheSaveOfAnotherCommandEndsItOnlyAfterTheSave)
{
    // A set whose save takes a while, terminated while it writes: the file
    // is the whole new one, and the process ends by the signal after it.
    ASSERT_NO_FATAL_FAILURE(makePlaneWalk());
    ASSERT_EQ(runBatch({"run", "src.aa1", "--steps", "120", "-o", "big.aa1"}), 0);
    const std::vector<std::string> known = {"src.aa1", "big.aa1", ".err", ".out"};
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = startBatch({"set", "big.aa1", "Sums_lt_precision=" + std::to_string(3 + sig % 5)});
        ASSERT_TRUE(waitUntil([&] { return saving(pid, known); })) << "the save was not seen";
        ::kill(pid, sig);
        EXPECT_EQ(finish(pid), -sig) << readFile(".err");
        expectWholeDataFile("big.aa1");
        EXPECT_THAT(readFile("big.aa1"), HasSubstr("\nSums_lt_precision " + std::to_string(3 + sig % 5) + " "));
        EXPECT_EQ(strayFiles(known), std::vector<std::string>{});
    }
}

TEST_F(BatchSignals, TheCombSearchStopsAtABreakAndReplacesItsResultOnlyThen)
{
    ASSERT_NO_FATAL_FAILURE(makePlaneWalk());
    ASSERT_EQ(runBatch({"run", "src.aa1", "--steps", "60"}), 0);
    ASSERT_EQ(runBatch({"set", "src.aa1", "--range", "0", "r1min.n=60", "r1max.n=60"}), 0);
    const std::string old = "an earlier result\n";
    const std::vector<std::string> known = {"src.aa1", "zemcomb.aa2", ".err", ".out"};
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        writeFile("zemcomb.aa2", old);
        // Far too many combinations to end on its own.
        const pid_t pid = startBatch({"--yes", "comb", "src.aa1", "--elements", "60", "--order", "12"});
        ASSERT_TRUE(waitUntil([&] { return catches(pid, sig) && saving(pid, known); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(readFile("zemcomb.aa2"), old) << "the result file was cut before there was a result";
        ::kill(pid, sig);
        EXPECT_EQ(finish(pid), 3) << readFile(".err");
        const std::string result = readFile("zemcomb.aa2");
        EXPECT_THAT(result, HasSubstr("###### Results of combinations of order 1:"));
        EXPECT_THAT(result, HasSubstr("\n user break ! \n"));
        EXPECT_THAT(result.substr(result.rfind('\n', result.size() - 2) + 1), HasSubstr(" pm-combinations tested\n"));
        EXPECT_EQ(strayFiles(known), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zem::test

#endif
