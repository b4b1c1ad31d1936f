// Readings that fail part-way (an I/O error, a file cut short, no memory for
// a line) and files that are no data files at all: the reading is an error
// or yields nothing, and no save replaces such a file unless the user says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/app/data_file_commands.h"
#include "core/base/address_sanitizer.h"
#include "core/base/read_input.h"
#include "core/config/parameter_table.h"
#include "core/datafile/data_file_reader.h"
#include "core/datafile/data_file_writer.h"
#include "core/datafile/datafile_fixture.h"
#include "support/failing_input.h"
#include "support/lattice_keys.h"
#include "support/temp_folder.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Fails at once unless told a later byte; reads of at most 1000 bytes.
class FaultyInput : public test::FailingInput {
public:
    FaultyInput()
    {
        // Position 0 fails the very first read. Tests that need some bytes delivered first raise
        // failAt before they hand the object to ReadDataFile.
        failAt = 0;
        chunk = 1000;
    }
};

// A data file of 231 points, a comment and a changed parameter.
std::string sampleFile(const std::string& name)
{
    ScriptedUi ui;
    Workbench wb(ui);
    // Each i gives its own key, so 231 calls make 231 points, the count the whole-file reading
    // must find again. The values run 1/3, 2/3, 1 and so on.
    for (int i = 0; i < 231; ++i)
        wb.store.map.set_point(at(i / 20, i), cotyp(ratyp(i + 1, 3)));
    wb.comment = "kept";
    // The 9 has to differ from the default. Otherwise a parameter left over from a failed reading
    // would look the same as one that was put back.
    wb.cpar.setkmi_1("Sums_lt_precision", 9);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(SaveDataFile(wb, name, true));
    return readFile(name);
}

class ReadFailures : public InTempDir {
protected:
    ScriptedUi ui;
    // wb is built from ui, and members are built in the order they are declared, so ui must stay
    // above it.
    Workbench wb{ui};
    const std::string name = "walk.aa1";

    void SetUp() override
    {
        InTempDir::SetUp();
        wb.fileName = name;
    }
};

TEST_F(ReadFailures, FailedReadingIsAnErrorAndLeavesTheFileAlone)
{
    const std::string text = sampleFile(name);
    // Taken from the fixture's workbench, which has read nothing yet. The changed parameter went
    // into the workbench inside sampleFile and from there only into the file.
    const std::int32_t defaultPrecision = wb.cpar.kmi("Sums_lt_precision");
    ASSERT_NE(defaultPrecision, 9);
    struct Case {
        std::size_t at;
        int error;
        const char* reason;
    };
    // An error of 0 makes the input end early without an errno, so the reason is the text about
    // the shortened file. The positions cover nothing read, one byte read, the middle and all but
    // the last byte. A single missing byte at the end must count as a failure too.
    const Case cases[] = {
        {0, EIO, "Input/output error"},
        {1, EIO, "Input/output error"},
        {text.size() / 3, EIO, "Input/output error"},
        {text.size() - 1, EIO, "Input/output error"},
        {text.size() / 2, ENOMEM, "Cannot allocate memory"},
        {text.size() / 2, 0, "the file became shorter while it was read"},
        {text.size() - 1, 0, "the file became shorter while it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " at byte " + std::to_string(c.at));
        ui.messages.clear();
        // The reading before left the store empty. This point gives the failed one something to
        // clear, also in the case at byte 0, where no line of the file was ever parsed.
        wb.store.map.set_point(at(0, 0), cotyp(5));
        FaultyInput in;
        in.failAt = c.at;
        in.error = c.error;
        EXPECT_FALSE(ReadDataFile(wb, ReadAllSteps, in));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.lastMessage(), "Error reading " + name + ": " + c.reason);
        // As after an aborted reading: nothing half read remains.
        EXPECT_TRUE(wb.store.map.empty());
        EXPECT_TRUE(wb.comment.empty());
        EXPECT_EQ(wb.cpar.kmi("Sums_lt_precision"), defaultPrecision);

        // A later save over the file asks; No keeps it byte for byte.
        ui.messages.clear();
        // No answer is queued in ui, so the question about overwriting is not answered with Yes
        // and the save has to return false.
        EXPECT_FALSE(SaveDataFile(wb, name, true));
        // EXPECT_TRUE on a comparison keeps a failure from printing two whole data files. Other
        // tests here compare file contents the same way.
        EXPECT_TRUE(readFile(name) == text);
        ASSERT_GE(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages.front().text, name + " could not be read completely. Overwrite it?");
    }
    // The whole file reads as ever.
    ui.messages.clear();
    // Without an input object the real file is read. This also shows that the failures before it
    // do not stick: a complete reading works again in the same workbench.
    EXPECT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
    EXPECT_EQ(wb.store.map.size(), 231u);
}

// There are two ways past the question: a queued Yes, which costs exactly one message, or
// chosenName, with which the save asks nothing because the user has just picked that name.
TEST_F(ReadFailures, AUserWhoAgreesOrChoosesTheNameMaySaveOverAFailedFile)
{
    const std::string text = sampleFile(name);
    for (const bool viaDialog : {false, true}) {
        SCOPED_TRACE(viaDialog ? "Save as" : "Save, answered Yes");
        // The first round ends with the file replaced, so the second needs the sample contents
        // back before it can fail on them.
        writeFile(name, text);
        FaultyInput in;
        in.failAt = 500;
        ASSERT_FALSE(ReadDataFile(wb, ReadAllSteps, in));
        wb.store.map.set_point(at(0, 1), cotyp(7));
        ui.messages.clear();
        if (viaDialog) {
            SaveChecks checks = AskTheUser(wb);
            checks.chosenName = true;
            EXPECT_TRUE(SaveDataFile(wb, name, true, checks));
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
        } else {
            ui.answers.push_back(MsgAnswer::Yes);
            EXPECT_TRUE(SaveDataFile(wb, name, true));
            EXPECT_EQ(ui.messages.size(), 1u);
        }
        EXPECT_THAT(readFile(name), HasSubstr("e_l 0 0 1 "));
    }
}

#if !ZEM_ADDRESS_SANITIZER
// This part is left out under AddressSanitizer, which reserves far more address space for itself
// than the limit set below would allow.
constexpr std::size_t MB = 1000 * 1000;

// Reads `name` with 256 MB of address space: exits 0 when the reading
// failed as it should (message, empty store) and a save is then refused.
[[noreturn]] void readUnderLimit(const std::string& name)
{
    // The limit cannot be raised again by an ordinary process and holds for everything after it.
    // That is harmless here because the function runs only in the child of a death test. The line
    // of 150 MB fits once into 256 MB, but a second copy beside it, 300 MB together, does not.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 256 * MB;
    setrlimit(RLIMIT_AS, &limit);
    ScriptedUi ui;
    Workbench wb(ui);
    wb.fileName = name;
    const bool read = ReadDataFile(wb, ReadAllSteps);
    const bool told =
        ui.messages.size() == 1 && ui.lastMessage() == "Error reading " + name + ": " + std::strerror(ENOMEM);
    const bool cleared = wb.store.map.empty() && wb.comment.empty();
    const bool refused = !SaveDataFile(wb, name, true);
    for (const auto& m : ui.messages)
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
    // The exit code tells only pass or fail. When it is wrong, the death test shows the child's
    // stderr, and with it which of the four conditions did not hold.
    std::fprintf(stderr, "read %d told %d cleared %d refused %d\n", read, told, cleared, refused);
    std::exit(!read && told && cleared && refused ? 0 : 1);
}

TEST(ReadFailuresDeathTest, ALineLargerThanTheMemoryIsAReadError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again; it takes the parent's folder by its name.
    const TempFolder folder("zem_long_line_", "ZEM_LONG_LINE_FOLDER");
    ASSERT_FALSE(folder.path().empty());
    const std::string name = folder.file("long_comment.aa1");
    // A valid point comes before the huge comment line, so the empty store checked in the child
    // proves that lines already read are dropped again.
    const std::string head = "e_dt 1.1.2026 0:00:00 = T.M.J h:m:s\n"
                             "e_l 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1/2\n\"";
    const std::uintmax_t size = head.size() + 150 * MB + 1;
    std::error_code ec;
    // For a missing file file_size returns the largest uintmax_t, which differs from size, so the
    // parent writes the file. The child finds the right size and does not write 150 MB a second
    // time.
    if (std::filesystem::file_size(name, ec) != size) {
        std::ofstream out(name, std::ios::binary);
        out << head;
        const std::string block(MB, 'x');
        for (int i = 0; i < 150; ++i)
            out << block;
        out << "\n";
    }
    // The stream was closed at the end of the block above, so its buffer is on file when the size
    // is taken.
    ASSERT_EQ(std::filesystem::file_size(name), size);
    EXPECT_EXIT(readUnderLimit(name), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::filesystem::file_size(name), size);
}
#endif

// Texts that hold no line of this program: read without a line's error,
// they are never replaced by a save unless the user agrees.
TEST_F(ReadFailures, FilesThatAreNoDataFilesAreNotReplacedWithoutAQuestion)
{
    const std::string data = sampleFile("source.aa1");
    // A byte order mark, then each character followed by a zero byte, which is how ASCII text
    // looks in little-endian UTF-16.
    std::string utf16 = "\xff\xfe";
    for (char c : data) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string crOnly = data;
    // With no line feed left, the whole data file is one single line to a reader that splits at
    // line feeds.
    std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise)
        c = char(random());
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"notes", "Shopping:\nmilk; bread\n\"quoted\" words\ne_mail me\n"},
        {"UTF-16", utf16},
        {"CR line ends", crOnly},
        {"random bytes", noise},
        {"empty", ""},
        {"only comments", ";a comment of some other program\n; and another\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(name, c.text);
        wb.fileName = name;
        ui.messages.clear();
        ui.answers.assign(100, MsgAnswer::Yes);  // go on after faulty lines
        // The result is ignored on purpose. Whether such a text counts as read may differ from
        // case to case; what matters is that the save afterwards asks.
        ReadDataFile(wb, ReadAllSteps);
        // Any Yes left over from the reading would otherwise answer the overwrite question and let
        // the save through.
        ui.answers.clear();
        ui.messages.clear();
        EXPECT_FALSE(SaveDataFile(wb, name, true));
        EXPECT_TRUE(readFile(name) == c.text) << "the file was replaced";
        ASSERT_GE(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages.front().text, name + " was not read as a data file. Overwrite it?");
    }
}

// The counterpart of the test above: here no answer is queued and no message may appear, so a
// check that became too strict would show up as a question.
TEST_F(ReadFailures, DataFilesInEveryFormTheWriterAndUsersMakeAreSavedWithoutAQuestion)
{
    const std::string data = sampleFile("source.aa1");
    std::string crlf;
    for (char c : data)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ScriptedUi cfgUi;
    Workbench cfg(cfgUi);
    ASSERT_TRUE(SaveDataFile(cfg, "config.aa1", false));
    const std::string line = "e_l 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1/2\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The last case is a comment line too, but one that marks a data file. The comments in the
    // test above do not, so the reader has to tell the two apart.
    const Case cases[] = {
        {"as written", data},
        {"CR LF line ends", crlf},
        {"configuration file", readFile("config.aa1")},
        {"one point line", line},
        {"one parameter line", "Sums_lt_precision 9 1 17 1\n"},
        {"only the empty-store line", "; Lattices are empty. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(name, c.text);
        wb.fileName = name;
        ui.messages.clear();
        EXPECT_TRUE(ReadDataFile(wb, ReadAllSteps));
        EXPECT_TRUE(SaveDataFile(wb, name, true));
        EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
    }
}

TEST_F(ReadFailures, OnlyRegularFilesAreOpened)
{
    ASSERT_EQ(::mkfifo("fifo.aa1", 0600), 0);
    // Making a device node takes root rights (CAP_MKNOD), and without them the test fails here
    // instead of being skipped.
    ASSERT_EQ(::mknod("zero.aa1", S_IFCHR | 0600, ::makedev(1, 5)), 0);  // the endless zero device
    // The link checks that the type is judged by what the link leads to and not by the link
    // itself.
    std::filesystem::create_symlink("zero.aa1", "link.aa1");
    for (const std::string n : {"fifo.aa1", "zero.aa1", "link.aa1"}) {
        SCOPED_TRACE(n);
        ui.messages.clear();
        wb.fileName = n;
        // A FIFO would block here, the device would fill the memory.
        EXPECT_FALSE(ReadDataFile(wb, ReadAllSteps));
        // The message shows the absolute path of the name the user gave, so for the link it is the
        // link's own name and not zero.aa1.
        EXPECT_EQ(ui.lastMessage(), "Error opening\n" + std::filesystem::current_path().string() + "/" + n);
        EXPECT_FALSE(IsReadableRegularFile(n));
    }
    EXPECT_TRUE(std::filesystem::is_fifo("fifo.aa1"));
}

}  // namespace
}  // namespace zem::test
