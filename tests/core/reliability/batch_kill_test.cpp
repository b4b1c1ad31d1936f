// zem-batch killed with SIGKILL at random moments of a run and its save: the
// target is always the complete old file or the complete new one.

#include <gtest/gtest.h>

#ifdef ZEM_BATCH_EXE

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile/datafile_fixture.h"

namespace zem::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs zem-batch in the current directory with its output thrown away;
// returns the child's pid.
pid_t start(const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZEM_BATCH_EXE));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(ZEM_BATCH_EXE, argv.data());
        ::_exit(127);
    }
    return pid;
}

int finish(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

int runBatch(const std::vector<std::string>& args)
{
    return finish(start(args));
}

// The file without its first line, which holds the date of the save.
std::string withoutDate(const std::string& text)
{
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

class BatchKill : public InTempDir {
protected:
    // The save's temporary file beside the target: ".target.aa1.XXXXXX".
    bool temporaryExists() const
    {
        for (const auto& f : std::filesystem::directory_iterator(dir()))
            if (f.path().filename().string().rfind(".target.aa1.", 0) == 0)
                return true;
        return false;
    }
    void removeTemporaries() const
    {
        std::vector<std::filesystem::path> stale;
        for (const auto& f : std::filesystem::directory_iterator(dir()))
            if (f.path().filename().string().rfind(".target.aa1.", 0) == 0)
                stale.push_back(f.path());
        for (const auto& p : stale)
            std::filesystem::remove(p);
    }
};

TEST_F(BatchKill, TargetIsAlwaysTheWholeOldOrTheWholeNewFile)
{
    // A walk along k1 and k2 with complex weights: about 250000 points and
    // 26 MB of file after 90 steps.
    ASSERT_EQ(runBatch({"new", "-o", "src.aa1"}), 0);
    ASSERT_EQ(runBatch({"set", "src.aa1", "--entry", "0", "p=1/4+1/4i", "dk1=1", "--entry", "1", "p=1/4-1/4i",
                        "dk1=-1", "--entry", "2", "p=1/4+1/4i", "dk2=1", "--entry", "3", "p=1/4-1/4i", "dk2=-1"}),
              0);
    ASSERT_EQ(runBatch({"--yes", "run", "src.aa1", "--steps", "20", "-o", "target.aa1"}), 0);
    const std::string old = readFile("target.aa1");
    const std::vector<std::string> run = {"--yes", "run", "src.aa1", "--steps", "90", "-o", "target.aa1"};

    const auto t0 = Clock::now();
    ASSERT_EQ(runBatch(run), 0);
    const auto whole = Clock::now() - t0;
    const std::string fresh = withoutDate(readFile("target.aa1"));
    ASSERT_GT(fresh.size(), 10 * old.size());
    ASSERT_EQ(runBatch({"info", "target.aa1"}), 0);

    // Half of the kills at any moment of the run, half while the save is
    // writing its temporary file (seen appearing in the folder).
    std::mt19937 random(12);
    const long wholeUs = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
    std::uniform_int_distribution<long> anyMoment(0, wholeUs * 6 / 5);
    std::uniform_int_distribution<long> inSave(0, 20000);
    int keptOld = 0, gotNew = 0, duringSave = 0;
    for (int k = 0; k < 12; ++k) {
        removeTemporaries();
        writeFile("target.aa1", old);
        const pid_t pid = start(run);
        ASSERT_GT(pid, 0);
        long us;
        if (k % 2 == 0) {
            us = anyMoment(random);
        } else {
            const auto limit = Clock::now() + 10 * whole + std::chrono::seconds(5);
            while (!temporaryExists() && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            us = inSave(random);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        ::kill(pid, SIGKILL);
        finish(pid);
        duringSave += temporaryExists();
        const std::string now = readFile("target.aa1");
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(us) + " us");
        if (now == old) {
            ++keptOld;
        } else {
            ASSERT_TRUE(withoutDate(now) == fresh) << "neither the old nor the new file, " << now.size() << " bytes";
            ++gotNew;
        }
    }
    // Some kills must have hit the save itself (its temporary file stayed).
    EXPECT_GE(duringSave, 1);
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    RecordProperty("during_save", duringSave);
}

}  // namespace
}  // namespace zem::test

#endif
