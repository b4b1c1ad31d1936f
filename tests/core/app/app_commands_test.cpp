#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app/app_commands.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh directory and returns to the old one after.
class StartDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the assertion below can leave SetUp early, because TearDown runs even then
        // and needs a valid path to return to.
        m_old = fs::current_path();
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
        fs::create_directories(m_dir / "Data");
        fs::current_path(m_dir);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time m_folder goes away.
    void TearDown() override { fs::current_path(m_old); }

    // What the readers were asked to do. fileDirs runs parallel to files and holds the current
    // directory at the moment of each read, which shows whether the folder was changed before
    // reading.
    struct Calls {
        std::vector<std::string> files;
        std::vector<fs::path> fileDirs;
        int cfg = 0;
    };

    // The readers only record and open nothing. They keep a reference to `calls`, which therefore
    // has to outlive them.
    StartFileReaders readers(Calls& calls)
    {
        StartFileReaders r;
        r.readDataFile = [&calls](Workbench&, const std::string& name) {
            calls.files.push_back(name);
            calls.fileDirs.push_back(fs::current_path());
        };
        r.readUniformConfig = [&calls](Workbench&) { ++calls.cfg; };
        return r;
    }

    fs::path m_old;
    test::TempFolder m_folder{"zem_start_"};
    fs::path m_dir;
};

TEST_F(StartDir, TooManyArgumentsReadNothing)
{
    // The configuration exists, so a count of 0 below means it was skipped and not merely absent.
    std::ofstream("zemcfg.aa1") << "\n";
    test::ScriptedUi ui;
    Workbench wb(ui);
    Calls calls;
    ProcessCommandLine(wb, {"a.aa1", "b.aa1"}, readers(calls));
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Too many start parameters"});
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(calls.files.empty());
    EXPECT_EQ(calls.cfg, 0);
    // The first argument is still taken as the file name although nothing is read.
    EXPECT_EQ(wb.fileName, "a.aa1");
    EXPECT_TRUE(wb.store.map.empty());
}

TEST_F(StartDir, NoArgumentReadsOnlyAnExistingUniformConfig)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    Calls calls;
    ProcessCommandLine(wb, {}, readers(calls));
    // Nothing to read yet; the file created next makes the second call count 1.
    EXPECT_EQ(calls.cfg, 0);
    std::ofstream("zemcfg.aa1") << "\n";
    ProcessCommandLine(wb, {}, readers(calls));
    EXPECT_EQ(calls.cfg, 1);
    EXPECT_TRUE(calls.files.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StartDir, OneArgumentInAFolderMakesItCurrentAndKeepsTheCase)
{
    // Only Data holds a configuration, so finding it proves that the lookup comes after the change
    // of folder.
    std::ofstream("Data/zemcfg.aa1") << "\n";
    test::ScriptedUi ui;
    Workbench wb(ui);
    Calls calls;
    ProcessCommandLine(wb, {(m_dir / "Data" / "Test.AA1").string()}, readers(calls));
    EXPECT_EQ(calls.files, std::vector<std::string>{"Test.AA1"});
    ASSERT_EQ(calls.fileDirs.size(), 1u);
    // Compares the directories themselves and not their spelling, which may differ, for instance
    // through a symbolic link.
    EXPECT_TRUE(fs::equivalent(calls.fileDirs[0], m_dir / "Data"));
    EXPECT_EQ(wb.fileName, "Test.AA1");
    EXPECT_EQ(calls.cfg, 1);  // the configuration of the new current folder
}

TEST_F(StartDir, BackslashFolderThatDoesNotExistKeepsTheWholeName)
{
    std::ofstream("Test.AA1") << "not this one\n";
    test::ScriptedUi ui;
    Workbench wb(ui);
    Calls calls;
    // The argument splits into the folder C:\Data and the name Test.AA1. As that folder does not
    // exist, the reader gets the unsplit argument and the current directory stays.
    ProcessCommandLine(wb, {"C:\\Data\\Test.AA1"}, readers(calls));
    // a namesake in the current folder must not be read in its place
    EXPECT_EQ(calls.files, std::vector<std::string>{"C:\\Data\\Test.AA1"});
    EXPECT_TRUE(fs::equivalent(fs::current_path(), m_dir));
}

TEST_F(StartDir, PlainNameStaysInTheCurrentFolder)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    Calls calls;
    ProcessCommandLine(wb, {"run1.aa1"}, readers(calls));
    EXPECT_EQ(calls.files, std::vector<std::string>{"run1.aa1"});
    EXPECT_TRUE(fs::equivalent(calls.fileDirs[0], m_dir));
    EXPECT_EQ(calls.cfg, 0);
}

TEST(StartPath, Split)
{
    // The split is at the last separator of either kind: x/y\z.aa1 parts at the backslash. The
    // separator is dropped except for the root, where "/" stays as the folder, and a trailing one
    // leaves an empty name.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a.aa1", "", "a.aa1"},         {"dir/a.aa1", "dir", "a.aa1"}, {"C:\\Data\\Test.AA1", "C:\\Data", "Test.AA1"},
        {"x/y\\z.aa1", "x/y", "z.aa1"}, {"/a.aa1", "/", "a.aa1"},      {"dir/", "dir", ""},
    };
    for (const auto& [arg, folder, name] : cases) {
        PathParts p = SplitStartPath(arg);
        EXPECT_EQ(p.folder, folder) << arg;
        EXPECT_EQ(p.name, name) << arg;
    }
}

TEST(StartOptions, HelpAndVersion)
{
    std::ostringstream out;
    EXPECT_TRUE(HandleInfoOption({"--help"}, out));
    EXPECT_NE(out.str().find("Usage: zem [FILE]"), std::string::npos);
    out.str("");
    EXPECT_TRUE(HandleInfoOption({"--version"}, out));
    EXPECT_EQ(out.str(), std::string("zem ") + ZEM_VERSION + "\n");
    out.str("");
    EXPECT_FALSE(HandleInfoOption({"a.aa1"}, out));
    // An option counts only when it is the sole argument.
    EXPECT_FALSE(HandleInfoOption({"--help", "x"}, out));
    EXPECT_FALSE(HandleInfoOption({}, out));
    EXPECT_TRUE(out.str().empty());
}

TEST(App, InitialCaption)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // A leftover prefix, to show that InitCaption replaces it.
    wb.caption_prefix = "old.aa1";
    InitCaption(wb);
    EXPECT_EQ(ui.caption(), "zem (no file specified),  Lattices are empty. ");
}

TEST(App, ActPageBoundedToThePages)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    ui.page = 2;
    // Pages run from 0 to 8. 9 is refused with a beep and the dialog comes again with 8, the
    // nearest allowed value, as preset; 7 is then accepted.
    ui.inputs = {"9", "7"};
    ActPage(wb);
    EXPECT_EQ(ui.page, 7);
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.shownInputs.size(), 2u);
    EXPECT_EQ(ui.shownInputs[0].caption, "Page hotkey");
    EXPECT_EQ(ui.shownInputs[0].prompt, "To quickly select active page\nenter integer i  [0<=i<=8]");
    EXPECT_EQ(ui.shownInputs[0].preset, "2");
    EXPECT_EQ(ui.shownInputs[1].preset, "8");

    // Cancel keeps the page chosen before.
    ui.inputs = {std::nullopt};
    ActPage(wb);
    EXPECT_EQ(ui.page, 7);
}

TEST(App, ExitEndsWithZeroWithoutAsking)
{
    test::ScriptedUi ui;
    try {
        // Under the scripted interface the exit arrives as an exception carrying the exit code, so
        // the test process survives; a plain return is a failure.
        ExitProgram(ui);
        FAIL() << "returned";
    } catch (const test::ProcessExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST(App, UserAlgorithmPlaceholders)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    StartAlgus1(shell);
    StartAlgus2(shell);
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{"*** Here you can place code for your algorithm 1 ***",
                                                           "*** Here you can place code for your algorithm 2 ***"}));
    EXPECT_EQ(ui.beeps, 0);
}

}  // namespace
}  // namespace zem
