// zem-batch and the user's files: a file it could not read as a data file
// is never written back, an output that cannot be written is found before
// the work, and two processes changing one file never lose a change.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef ZEM_BATCH_EXE

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile/datafile_fixture.h"

namespace zem::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

struct Outcome {
    int code = -1;  // exit code, or -signal
    std::string err;
};

// zem-batch in the current folder, stdin empty, stderr kept.
pid_t startBatch(const std::vector<std::string>& args, const std::string& errFile)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZEM_BATCH_EXE));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(ZEM_BATCH_EXE, argv.data());
        ::_exit(127);
    }
    return pid;
}

int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs to the end, or is killed after `limit` (then code is -SIGKILL).
Outcome batch(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const std::string errFile = ".err." + std::to_string(::getpid());
    const pid_t pid = startBatch(args, errFile);
    Outcome o;
    const auto end = Clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    o.err = readFile(errFile);
    fs::remove(errFile);
    return o;
}

class BatchFiles : public InTempDir {
protected:
    // A walk of one point per step: a run of many steps takes long.
    void makeWalk(const std::string& name)
    {
        ASSERT_EQ(batch({"new", "-o", name}).code, 0);
        ASSERT_EQ(batch({"set", name, "--table", "0", "--entry", "0", "p=1", "dk1=1"}).code, 0);
    }
};

TEST_F(BatchFiles, AFileThatIsNoDataFileIsNotWrittenBack)
{
    const std::string data = [this] {
        makeWalk("walk.aa1");
        return readFile("walk.aa1");
    }();
    std::string crOnly = data;
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {{"notes.txt", "Shopping list\n; not a comment of ours\nmilk = 2\n"},
                          {"cr.aa1", crOnly},
                          {"commented.aa1", ";a comment\n;another\n\"quoted\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.text);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"run", c.name, "--steps", "1"},
              std::vector<std::string>{"set", c.name, "Sums_lt_precision=9"}}) {
            SCOPED_TRACE(args[0]);
            const Outcome o = batch(args);
            EXPECT_EQ(o.code, 1) << o.err;
            EXPECT_THAT(o.err, HasSubstr(std::string(c.name) + " is not a data file of this program: not changed"));
            EXPECT_TRUE(readFile(c.name) == c.text) << "the file was replaced";
        }
    }
    // A data file is written back as ever; --force writes the others too.
    EXPECT_EQ(batch({"run", "walk.aa1", "--steps", "2"}).code, 0);
    EXPECT_NE(readFile("walk.aa1"), data);
    EXPECT_EQ(batch({"--force", "set", "commented.aa1", "Sums_lt_precision=9"}).code, 0);
    EXPECT_THAT(readFile("commented.aa1"), HasSubstr("\nSums_lt_precision 9 "));
}

TEST_F(BatchFiles, AnOutputThatCannotBeWrittenIsFoundBeforeTheFirstStep)
{
    makeWalk("walk.aa1");
    ASSERT_EQ(::mkfifo("fifo.aa1", 0600), 0);
    ASSERT_EQ(::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    writeFile("plain", "x");
    writeFile("ro.aa1", readFile("walk.aa1"));
    ::chmod("ro.aa1", 0444);
    struct Case {
        const char* out;
        const char* told;
    };
    const Case cases[] = {{"missing/x.aa1", "does not exist"},
                          {"plain/x.aa1", "cannot be written"},
                          {"fifo.aa1", "fifo.aa1 is a FIFO, not a regular file: not changed"},
                          {"null", "null is a device, not a regular file: not changed"},
                          {"ro.aa1", "ro.aa1 is read-only: not changed (give --force to write it anyway)"}};
    const std::string before = readFile("walk.aa1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        // So many steps that a run that started would not end in the limit.
        const Outcome o = batch({"run", "walk.aa1", "--steps", "2000000000", "-o", c.out}, std::chrono::seconds(60));
        EXPECT_EQ(o.code, 1) << o.err;
        EXPECT_THAT(o.err, HasSubstr(c.told));
        EXPECT_THAT(o.err, ::testing::Not(HasSubstr("steps done")));
    }
    EXPECT_EQ(readFile("walk.aa1"), before);
    EXPECT_TRUE(fs::is_fifo("fifo.aa1"));
    EXPECT_TRUE(fs::is_character_file("null"));
    // --force writes the read-only file and keeps its mode.
    EXPECT_EQ(batch({"--force", "run", "walk.aa1", "--steps", "1", "-o", "ro.aa1"}).code, 0);
    EXPECT_NE(readFile("ro.aa1"), before);
    EXPECT_EQ(fs::status("ro.aa1").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(BatchFiles, TwoProcessesChangingOneFileLoseNoChange)
{
    makeWalk("shared.aa1");
    // Each round two set commands start together and change different
    // entries; afterwards the file holds both changes.
    int lost = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string p1 = "1/" + std::to_string(round + 3), p2 = "1/" + std::to_string(round + 50);
        const pid_t a = startBatch({"set", "shared.aa1", "--table", "2", "--entry", "5", "p=" + p1}, ".err.a");
        const pid_t b = startBatch({"set", "shared.aa1", "--table", "3", "--entry", "6", "p=" + p2}, ".err.b");
        EXPECT_EQ(waitFor(a), 0) << readFile(".err.a");
        EXPECT_EQ(waitFor(b), 0) << readFile(".err.b");
        const std::string now = readFile("shared.aa1");
        const bool both = now.find("\ne_aa 2 5 " + p1 + " ") != std::string::npos &&
                          now.find("\ne_aa 3 6 " + p2 + " ") != std::string::npos;
        lost += !both;
    }
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace zem::test

#endif
