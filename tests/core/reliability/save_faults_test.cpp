// Saves that fail at any byte, in the flush, the close, the rename or for
// want of memory: the
// previous file stays byte for byte, no temporary file is left behind and
// the user is told which file was not saved and why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "allocation_meter.h"
#include "core/app/data_file_commands.h"
#include "core/base/save_output.h"
#include "core/datafile/data_file_writer.h"
#include "core/datafile/datafile_fixture.h"
#include "support/lattice_keys.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// The real calls, except that one of them fails as configured. Every write
// takes at most `chunk` bytes (short writes that are no error); a write
// failure at byte n first writes the bytes up to n, then fails the next
// call. Flush does not wait for the disk.
class FaultyOutput : public SaveOutput {
public:
    enum class Fault { None, Create, Write, WriteNothing, Flush, Close, Rename };
    Fault fault = Fault::None;
    std::size_t failAt = 0;  // byte position of a write failure
    int error = EIO;
    std::size_t chunk = 4096;

    std::size_t written = 0;
    int writeCalls = 0;

    int createTemp(std::string& pattern) override
    {
        if (fault == Fault::Create)
            return failWith(-1);
        return SaveOutput::createTemp(pattern);
    }
    ssize_t write(int fd, const char* data, std::size_t size) override
    {
        ++writeCalls;
        if (size > chunk)
            size = chunk;
        if (fault == Fault::Write || fault == Fault::WriteNothing) {
            if (written >= failAt)
                return fault == Fault::WriteNothing ? 0 : failWith(-1);
            if (written + size > failAt)
                size = failAt - written;
        }
        const ssize_t w = SaveOutput::write(fd, data, size);
        if (w > 0)
            written += std::size_t(w);
        return w;
    }
    int flush(int) override { return fault == Fault::Flush ? failWith(-1) : 0; }
    int close(int fd) override
    {
        const int r = SaveOutput::close(fd);
        return fault == Fault::Close ? failWith(-1) : r;
    }
    int rename(const std::string& from, const std::string& to) override
    {
        return fault == Fault::Rename ? failWith(-1) : SaveOutput::rename(from, to);
    }

private:
    int failWith(int r)
    {
        errno = error;
        return r;
    }
};

class SaveFaults : public InTempDir {
protected:
    ScriptedUi ui;
    Workbench wb{ui};
    const std::string name = "keep.aa1";
    std::string previous;

    void SetUp() override
    {
        InTempDir::SetUp();
        for (int i = 0; i < 1500; ++i)
            wb.store.map.set_point(at(i / 3000, i, 0, i % 3), cotyp(ratyp(i + 1, 7), ratyp(-i)));
        wb.comment = "first line\nsecond line";
        wb.cpar.setkmi_1("File_Save_WarnKB", kNoMax);
        previous = "e_dt old = T.M.J h:m:s\n;the previous contents\ne_l 0 0 1\n";
        writeFile(name, previous);
    }

    // Everything in the folder but the target.
    std::set<std::string> strayFiles() const
    {
        std::set<std::string> out;
        for (const auto& f : std::filesystem::directory_iterator(dir()))
            if (f.path().filename() != name)
                out.insert(f.path().filename().string());
        return out;
    }

    void expectFailedSave(FaultyOutput& out, const std::string& reason, const std::string& context)
    {
        SCOPED_TRACE(context);
        ui.messages.clear();
        EXPECT_FALSE(SaveDataFile(wb, name, true, out));
        EXPECT_TRUE(readFile(name) == previous) << "the previous file was changed";
        EXPECT_TRUE(strayFiles().empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_THAT(ui.lastMessage(), HasSubstr(name));
        EXPECT_THAT(ui.lastMessage(), HasSubstr(reason));
    }
};

TEST_F(SaveFaults, WriteFailureAtManyBytePositionsKeepsThePreviousFile)
{
    // A save that succeeds tells the length; the text differs only in the date.
    FaultyOutput probe;
    ASSERT_TRUE(SaveDataFile(wb, name, true, probe));
    const std::size_t total = probe.written;
    ASSERT_EQ(total, std::filesystem::file_size(name));
    ASSERT_GT(probe.writeCalls, 10);
    writeFile(name, previous);

    std::set<std::size_t> positions = {0, 1, 2, total / 2, total - 2, total - 1};
    for (std::size_t p = 3; p < 200; p += 7)
        positions.insert(p);
    for (std::size_t p = 0; p < total; p += total / 97)
        positions.insert(p);
    // Around the boundaries of the short writes.
    for (std::size_t p = 4096 - 2; p < 4096 + 2; ++p)
        positions.insert(p);

    struct Kind {
        FaultyOutput::Fault fault;
        int error;
        const char* reason;
    };
    const Kind kinds[] = {{FaultyOutput::Fault::Write, ENOSPC, std::strerror(ENOSPC)},
                          {FaultyOutput::Fault::Write, EIO, std::strerror(EIO)},
                          {FaultyOutput::Fault::WriteNothing, 0, std::strerror(EIO)}};
    for (const Kind& k : kinds) {
        for (std::size_t p : positions) {
            FaultyOutput out;
            out.fault = k.fault;
            out.error = k.error;
            out.failAt = p;
            expectFailedSave(out, k.reason, std::string(k.reason) + " at byte " + std::to_string(p));
            EXPECT_EQ(out.written, p);
        }
    }
}

TEST_F(SaveFaults, FailingCreateFlushCloseOrRenameKeepsThePreviousFile)
{
    struct Case {
        FaultyOutput::Fault fault;
        int error;
        const char* what;
    };
    for (const Case& c :
         {Case{FaultyOutput::Fault::Create, EACCES, "cannot create"},
          Case{FaultyOutput::Fault::Flush, EIO, "write error"}, Case{FaultyOutput::Fault::Close, ENOSPC, "write error"},
          Case{FaultyOutput::Fault::Rename, EXDEV, "cannot replace"}}) {
        FaultyOutput out;
        out.fault = c.fault;
        out.error = c.error;
        expectFailedSave(out, std::strerror(c.error), c.what);
        EXPECT_THAT(ui.lastMessage(), HasSubstr(c.what));
    }
}

TEST_F(SaveFaults, AllocationFailureAnywhereInASaveKeepsOneWholeFile)
{
    // A save that succeeds tells how many allocations a save makes and what
    // it writes (the first line holds the time).
    const std::size_t start = AllocationCount();
    ASSERT_TRUE(SaveDataFile(wb, name, true));
    const std::size_t total = AllocationCount() - start;
    ASSERT_GT(total, 20u);
    auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    const std::string saved = body(readFile(name));

    int refused = 0;
    for (std::size_t n = 1; n <= total + 2; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
        writeFile(name, previous);
        ui.messages.clear();
        FailAllocation(n);
        bool ok = false;
        bool threw = false;
        try {
            ok = SaveDataFile(wb, name, true);
        } catch (const std::bad_alloc&) {
            threw = true;  // in telling the user or after the file was replaced
        }
        FailAllocation(0);
        const std::string now = readFile(name);
        EXPECT_TRUE(now == previous || body(now) == saved) << "neither the old nor the new file";
        EXPECT_TRUE(strayFiles().empty());
        if (!ok && !threw) {
            ++refused;
            EXPECT_TRUE(now == previous);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_THAT(ui.lastMessage(), HasSubstr(name));
            EXPECT_THAT(ui.lastMessage(), HasSubstr(std::strerror(ENOMEM)));
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(SaveFaults, FailedSaveOfANewFileLeavesNoFile)
{
    FaultyOutput out;
    out.fault = FaultyOutput::Fault::Write;
    out.error = ENOSPC;
    out.failAt = 5000;
    EXPECT_FALSE(SaveDataFile(wb, "new.aa1", true, out));
    EXPECT_FALSE(std::filesystem::exists("new.aa1"));
    EXPECT_EQ(strayFiles(), std::set<std::string>{});
    EXPECT_THAT(ui.lastMessage(), HasSubstr("new.aa1"));
}

TEST_F(SaveFaults, SaveAfterFailuresReplacesTheFileWithAReadableOne)
{
    FaultyOutput bad;
    bad.fault = FaultyOutput::Fault::Write;
    bad.failAt = 777;
    expectFailedSave(bad, std::strerror(EIO), "first attempt");

    FaultyOutput good;
    ui.messages.clear();
    ASSERT_TRUE(SaveDataFile(wb, name, true, good));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(std::filesystem::file_size(name), good.written);

    ScriptedUi ui2;
    Workbench back(ui2);
    back.fileName = name;
    ASSERT_TRUE(ReadDataFile(back, ReadAllSteps));
    EXPECT_TRUE(ui2.messages.empty()) << ui2.lastMessage();
    EXPECT_EQ(back.store.map.size(), wb.store.map.size());
    EXPECT_EQ(back.comment, wb.comment);
}

}  // namespace
}  // namespace zem::test
