// Files that announce more than they hold, or whose lines are very long, are
// read with memory in proportion to what is really there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "allocation_meter.h"
#include "core/app/data_file_commands.h"
#include "core/base/address_sanitizer.h"
#include "core/datafile/datafile_fixture.h"
#include "support/temp_folder.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t MB = 1000 * 1000;

std::string pointLine(int k1, const std::string& quantity)
{
    std::string s = "e_l 0 0 " + std::to_string(k1);
    for (int j = 3; j < 32; ++j)
        s += " 0";
    return s + " " + quantity + "\n";
}

class ResourceBounds : public InTempDir {
protected:
    ScriptedUi ui;
    Workbench wb{ui};

    AllocationFigures read(const std::string& text, bool* ok = nullptr)
    {
        writeFile("big.aa1", text);
        wb.fileName = "big.aa1";
        AllocationMeter meter;
        const bool r = ReadDataFile(wb, ReadAllSteps);
        if (ok)
            *ok = r;
        return meter.figures();
    }
};

TEST_F(ResourceBounds, AnnouncedPointCountIsNotAllocated)
{
    // 2147483647 points of 176 bytes would be 378 GB.
    for (const char* count : {"2147483647", "1000000000", "-5"}) {
        SCOPED_TRACE(count);
        ui.messages.clear();
        const std::string text =
            "e_lpd " + std::string(count) + " 176 32\n" + pointLine(1, "1/2") + pointLine(2, "3") + pointLine(3, "-1i");
        bool ok = false;
        const AllocationFigures f = read(text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
        EXPECT_EQ(wb.store.map.size(), 3u);
        EXPECT_LT(f.largest, 1 * MB);
        EXPECT_LT(f.peak, 4 * MB);
    }
}

TEST_F(ResourceBounds, VeryLongLinesCostMemoryInProportionToTheirLength)
{
    const std::size_t n = 8 * MB;
    struct Case {
        const char* what;
        std::string line;
        const char* error;  // part of the message, or nullptr for none
    };
    const Case cases[] = {
        {"comment", "\"" + std::string(n, 'x') + "\n", nullptr},
        {"quantity", pointLine(1, std::string(n, '7')), "longer than 1000000 characters"},
        {"blanks in a point line", "e_l 0 0" + std::string(n, ' ') + "1\n", "instead of 33"},
        {"parameter", "Graph_num_precision " + std::string(n, '9') + " 1 17 1\n", "i is no int"},
        {"many words",
         "e_g2at" + std::string(n / 2, ' ') +
             [] {
                 std::string s;
                 for (int i = 0; i < 200000; ++i)
                     s += " 1";
                 return s;
             }() +
             "\n",
         "end of line expected"},
        {"unknown keyword", std::string(n, 'k') + " 1 2 3\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        // The reader asks whether to go on after a faulty line: yes.
        ui.answers.assign(4, MsgAnswer::Yes);
        const std::string text = c.line + pointLine(5, "2");
        bool ok = false;
        const AllocationFigures f = read(text, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(wb.store.map.size(), 1u);
        if (c.error) {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_THAT(ui.messages.front().text, HasSubstr(c.error));
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
        }
        // The line is held whole (so the meter sees it), in a few copies at most.
        EXPECT_GE(f.largest, n);
        EXPECT_LT(f.peak, 8 * text.size()) << f.peak;
    }
}

#if !ZEM_ADDRESS_SANITIZER
// Reads `name` with no more than 256 MB of address space; exits 0 when the
// two points came in.
[[noreturn]] void readUnderLimit(const std::string& name)
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 256 * MB;
    setrlimit(RLIMIT_AS, &limit);
    ScriptedUi ui;
    Workbench wb(ui);
    wb.fileName = name;
    const bool ok = ReadDataFile(wb, ReadAllSteps) && wb.store.map.size() == 2;
    std::exit(ok ? 0 : 1);
}

// Were the announced count allocated, the child would die.
TEST(ResourceBoundsDeathTest, AnnouncedCountReadsWithinAnAddressSpaceLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again; it takes the parent's folder by its name.
    const TempFolder folder("zem_announced_", "ZEM_ANNOUNCED_FOLDER");
    ASSERT_FALSE(folder.path().empty());
    const std::string name = folder.file("announced.aa1");
    writeFile(name, "e_lpd 2147483647 176 32\n" + pointLine(1, "1/2") + pointLine(2, "5"));
    EXPECT_EXIT(readUnderLimit(name), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace zem::test
