// zem-batch killed with SIGKILL at random moments of a run and its save: the
// target is always the complete old file or the complete new one, and no
// temporary file stays behind.

#include <gtest/gtest.h>

#ifdef ZEM_BATCH_EXE

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile/datafile_fixture.h"
#include "support/child_process.h"

namespace zem::test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs zem-batch in the current directory, its output kept in .out (a file
// of the test's own folder that no assertion reads); returns the child's pid.
pid_t start(const std::vector<std::string>& args)
{
    return startChild(ZEM_BATCH_EXE, args, ".out", ".out");
}

int runBatch(const std::vector<std::string>& args)
{
    return waitChild(start(args));
}

// The file without its first line, which holds the date of the save.
std::string withoutDate(const std::string& text)
{
    const auto nl = text.find('\n');
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
}

class BatchKill : public InTempDir {
protected:
    // The child has a file of this folder open other than its output, the
    // source and the target (which it holds locked): the save's temporary
    // file (it may have no name, which shows as "#...").
    bool saving(pid_t pid) const
    {
        std::error_code ec;
        const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto& f : std::filesystem::directory_iterator(fds, ec)) {
            const std::filesystem::path to = std::filesystem::read_symlink(f.path(), ec);
            if (!ec && to.parent_path() == dir() && !known(to.filename()))
                return true;
        }
        return false;
    }
    // Everything in the folder but the files of the test.
    std::vector<std::string> strayFiles() const
    {
        std::vector<std::string> out;
        for (const auto& f : std::filesystem::directory_iterator(dir()))
            if (!known(f.path().filename()))
                out.push_back(f.path().filename().string());
        return out;
    }
    static bool known(const std::filesystem::path& name)
    {
        return name == "src.aa1" || name == "target.aa1" || name == ".out";
    }
};

TEST_F(BatchKill, TargetIsAlwaysTheWholeOldOrTheWholeNewFile)
{
    // A walk along k1 and k2 with complex weights: about 250000 points and
    // 26 MB of file after 90 steps.
    ASSERT_EQ(runBatch({"new", "-o", "src.aa1"}), 0);
    ASSERT_EQ(runBatch({"set", "src.aa1", "--entry", "0", "p=1/4+1/4i", "dk1=1", "--entry", "1", "p=1/4-1/4i", "dk1=-1",
                        "--entry", "2", "p=1/4+1/4i", "dk2=1", "--entry", "3", "p=1/4-1/4i", "dk2=-1"}),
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
        writeFile("target.aa1", old);
        const pid_t pid = start(run);
        ASSERT_GT(pid, 0);
        long us;
        if (k % 2 == 0) {
            us = anyMoment(random);
        } else {
            const auto limit = Clock::now() + 10 * whole + std::chrono::seconds(5);
            while (!saving(pid) && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            us = inSave(random);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        duringSave += saving(pid);
        ::kill(pid, SIGKILL);
        waitChild(pid);
        const std::string now = readFile("target.aa1");
        SCOPED_TRACE("kill " + std::to_string(k) + " after " + std::to_string(us) + " us");
        // Not even a killed save leaves its temporary file behind.
        EXPECT_EQ(strayFiles(), std::vector<std::string>{});
        if (now == old) {
            ++keptOld;
        } else {
            ASSERT_TRUE(withoutDate(now) == fresh) << "neither the old nor the new file, " << now.size() << " bytes";
            ++gotNew;
        }
    }
    // Some kills must have hit the save itself (its temporary file was open).
    EXPECT_GE(duringSave, 1);
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    RecordProperty("during_save", duringSave);
}

}  // namespace
}  // namespace zem::test

#endif
