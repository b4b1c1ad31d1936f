// zem-batch and the user's files: a file it could not read as a data file
// is never written back, an output that cannot be written is found before
// the work, and two processes changing one file never lose a change.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef ZEM_BATCH_EXE

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datafile/datafile_fixture.h"
#include "support/child_process.h"

namespace zem::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Outcome {
    int code = -1;  // exit code, or -signal
    std::string err;
};

// zem-batch in the current folder, stdin empty, stdout and stderr kept in
// `name`.out and `name`.err.
pid_t startBatch(const std::vector<std::string>& args, const std::string& name)
{
    return startChild(ZEM_BATCH_EXE, args, name + ".out", name + ".err");
}

// Runs to the end, or is killed after `limit` (then code is -SIGKILL).
Outcome batch(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const std::string name = "." + std::to_string(::getpid());
    Outcome o;
    o.code = waitChild(startBatch(args, name), limit);
    o.err = readFile(name + ".err");
    fs::remove(name + ".out");
    fs::remove(name + ".err");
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
        for (const std::vector<std::string>& args : {std::vector<std::string>{"run", c.name, "--steps", "1"},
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
        const pid_t a = startBatch({"set", "shared.aa1", "--table", "2", "--entry", "5", "p=" + p1}, ".a");
        const pid_t b = startBatch({"set", "shared.aa1", "--table", "3", "--entry", "6", "p=" + p2}, ".b");
        EXPECT_EQ(waitChild(a), 0) << readFile(".a.err");
        EXPECT_EQ(waitChild(b), 0) << readFile(".b.err");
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
