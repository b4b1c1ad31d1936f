/*
 * Drives the menu commands that save, read, reset and delete the uniform configuration file
 * zemcfg.aa1, with a scripted user interface in place of real dialogs. Parameters come in two
 * kinds: individual ones belong to a single data file, while uniform ones are taken from
 * zemcfg.aa1 after a data file has been read. Until a data file has been read successfully,
 * zemcfg.aa1 supplies both kinds, and the flag file_was_read marks the difference. The tests queue
 * answers and file names in the interface, call a command, then look at parameters, messages, menu
 * state and the disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/app/app_commands.h"
#include "core/app/config_files.h"
#include "core/app/data_file_commands.h"
#include "core/app/file_commands.h"
#include "core/app/menu_hints.h"
#include "core/app/workbench.h"
#include "core/datafile/data_file_writer.h"
#include "core/datafile/datafile_fixture.h"
#include "support/scripted_ui.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Both the save question and the delete question must begin with this text. The comparison is
// exact, so spaces and line breaks count.
const std::string Hint =
    "The filename\n   zemcfg.aa1\nis reserved as uniform default configuration.\n\nIf this file exists in the "
    "current directory,\nconfiguration entries marked by \"u\"\nwill be read automatically\nfrom it after after "
    "every input of another file\nas uniform default.\n\n";

class ConfigFiles : public InTempDir {
protected:
    // Must stay declared before wb, which is constructed with a reference to it; members are
    // initialised in the order of declaration.
    ScriptedUi ui;
    Workbench wb{ui};

    // A uniform file with Graph2_color_mode (individual) 3 and Sums_lt_precision (uniform) 9,
    // and a data file with 1 and 5 for them.
    void makeFiles()
    {
        // A separate interface and two separate workbenches keep the messages, dialogs and
        // parameters of the fixture's own pair untouched by this preparation.
        ScriptedUi u;
        Workbench cfg(u);
        cfg.cpar.setkmi_1("Graph2_color_mode", 3);
        cfg.cpar.setkmi_1("Sums_lt_precision", 9);
        // A failed ASSERT leaves only this helper, not the calling test, which would then run on
        // without its files.
        ASSERT_TRUE(SaveDataFile(cfg, "zemcfg.aa1", false));
        Workbench data(u);
        data.cpar.setkmi_1("Graph2_color_mode", 1);
        data.cpar.setkmi_1("Sums_lt_precision", 5);
        Lk k;
        // One point, so that a map size of 1 in a test shows that the lattice of data.aa1 was
        // loaded, and an empty map that it was not.
        data.store.map.set_point(k, cotyp(4));
        ASSERT_TRUE(SaveDataFile(data, "data.aa1", true));
    }
    // Individual value first, uniform value second. With the files of makeFiles, (3, 9) means
    // everything came from zemcfg.aa1, (1, 5) everything from data.aa1, and (1, 9) the normal mix
    // of the two.
    std::pair<int, int> values() const { return {wb.cpar.kmi("Graph2_color_mode"), wb.cpar.kmi("Sums_lt_precision")}; }
};

TEST_F(ConfigFiles, WithoutUniformFile)
{
    // The brackets in the caption stand for an absent file; once it exists the caption is a bare C
    // and the delete entry is enabled.
    UpdateMenuHints(wb);
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "(C)");
    EXPECT_FALSE(ui.menuEnabled[MenuItem::DelCfgFile]);
    EXPECT_EQ(UniformConfigHint(), "");
    // No file name is queued, so only the dialog request matters here: its title must carry no
    // remark about a uniform file.
    OpenClick(wb);
    ASSERT_EQ(ui.shownFileDialogs.size(), 1u);
    EXPECT_EQ(ui.shownFileDialogs[0].title, "Open File and read it");
    ResetConfigClick(wb);
    EXPECT_EQ(ui.lastMessage(), "Do you want to set all program parameters\nto default values?");
    ConfigFileHintMenueClick(wb);
    EXPECT_EQ(ui.lastMessage(), "File for uniform configuration\n(zemcfg.aa1) is not existent.");
    EXPECT_EQ(ui.messages.back().buttons, MsgButtons::Ok);
}

TEST_F(ConfigFiles, ResetRefreshesThePageInFrontWhateverTheAnswer)
{
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        // The counter is never cleared between the two answers, so the comparison is with its
        // value just before the click.
        const int refreshes = ui.refreshes;
        ui.answers = {answer};
        ResetConfigClick(wb);
        EXPECT_EQ(ui.refreshes, refreshes + 1);
    }
}

TEST_F(ConfigFiles, FolderOfThatNameCountsAsAbsent)
{
    // A mere test for existence of the path would take this folder for a configuration file and
    // then try to read it.
    std::filesystem::create_directory("zemcfg.aa1");
    EXPECT_FALSE(UniformConfigExists());
    ApplyUniformConfigFile(wb);
    EXPECT_TRUE(ui.messages.empty());
    // Saving over it fails with a message and leaves the folder.
    SaveCfgQuicklyClick(wb);
    EXPECT_THAT(ui.lastMessage(), HasSubstr("zemcfg.aa1"));
    EXPECT_TRUE(std::filesystem::is_directory("zemcfg.aa1"));
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "(C)");
}

TEST_F(ConfigFiles, SaveCfgQuicklyCreatesTheFile)
{
    // Taken before the save, so the later comparison covers both the quick save and the
    // information box.
    const int beeps = ui.beeps;
    SaveCfgQuicklyClick(wb);
    EXPECT_TRUE(std::filesystem::exists("zemcfg.aa1"));
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "C");
    EXPECT_TRUE(ui.menuEnabled[MenuItem::DelCfgFile]);
    EXPECT_TRUE(ui.messages.empty());
    ConfigFileHintMenueClick(wb);
    EXPECT_EQ(ui.lastMessage(), "File for uniform configuration\n(zemcfg.aa1) exists.");
    EXPECT_EQ(ui.beeps, beeps) << "a plain box does not beep";
    EXPECT_EQ(UniformConfigHint(), "(uniform config from zemcfg.aa1)");
    // The lambda closes the stream as soon as the text is copied, so the file is not held open
    // during the checks.
    const std::string text = [] {
        std::ifstream in("zemcfg.aa1");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_THAT(text, HasSubstr("\n;this file = zemcfg.aa1\n"));
    // The workbench holds no points, and a configuration save leaves the lattice out; the file
    // must say both.
    EXPECT_THAT(text, HasSubstr("\n; Lattices are empty. \n;Lattice not saved\n"));
}

TEST_F(ConfigFiles, SaveCfgAsks)
{
    // Answering No first shows that nothing is written before the question is settled, as the file
    // does not exist yet.
    ui.answers = {MsgAnswer::No};
    SaveCfgClick(wb);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              Hint + "Do you want to save current configuration as\nuniform default in   zemcfg.aa1?");
    EXPECT_FALSE(std::filesystem::exists("zemcfg.aa1"));
    ui.answers = {MsgAnswer::Yes};
    SaveCfgClick(wb);
    EXPECT_TRUE(std::filesystem::exists("zemcfg.aa1"));
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "C");
}

TEST_F(ConfigFiles, DelCfgFile)
{
    SaveCfgQuicklyClick(wb);
    ui.answers = {MsgAnswer::No};
    DelCfgFileClick(wb);
    EXPECT_EQ(ui.lastMessage(), Hint + "Do you want to delete this file, so that complete\nconfiguration saved in "
                                       "individual files is used?");
    EXPECT_TRUE(std::filesystem::exists("zemcfg.aa1"));
    ui.answers = {MsgAnswer::Yes};
    DelCfgFileClick(wb);
    EXPECT_FALSE(std::filesystem::exists("zemcfg.aa1"));
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "(C)");
    EXPECT_FALSE(ui.menuEnabled[MenuItem::DelCfgFile]);
    // Deleting a file that is gone is silent.
    const auto shown = ui.messages.size();
    ui.answers = {MsgAnswer::Yes};
    DelCfgFileClick(wb);
    // The one extra message is the question itself. A complaint about the missing file would make
    // it two.
    EXPECT_EQ(ui.messages.size(), shown + 1);
}

TEST_F(ConfigFiles, OpenAppliesUniformParametersOnly)
{
    makeFiles();
    ui.files = {std::string("data.aa1")};
    OpenClick(wb);
    EXPECT_EQ(ui.shownFileDialogs[0].title, "Open File and read it(uniform config from zemcfg.aa1)");
    EXPECT_EQ(ui.shownFileDialogs[0].filter, "aa1 files (*.aa1)|*.aa1");
    EXPECT_EQ(ui.shownFileDialogs[0].defaultExt, "aa1");
    EXPECT_EQ(ui.shownFileDialogs[0].initialName, "a.aa1");
    EXPECT_FALSE(ui.shownFileDialogs[0].save);
    // data.aa1 holds 1 and 5, zemcfg.aa1 holds 3 and 9. The individual 1 survives, while the
    // uniform 5 is replaced by 9.
    EXPECT_EQ(values(), std::make_pair(1, 9));
    EXPECT_EQ(wb.fileName, "data.aa1");
    EXPECT_TRUE(wb.file_was_read);
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_THAT(ui.caption(), HasSubstr("data.aa1 :  "));

    ui.files = {std::string("data.aa1")};
    Read_individualClick(wb);
    // Shown dialogs accumulate, so this second one has index 1.
    EXPECT_EQ(ui.shownFileDialogs[1].title, "Read File, use its individual cfg");
    // Now the uniform value also comes from data.aa1, although zemcfg.aa1 still exists.
    EXPECT_EQ(values(), std::make_pair(1, 5));
}

TEST_F(ConfigFiles, AbortedOpenStillAppliesTheUniformFile)
{
    makeFiles();
    // The first two lines are good and would give 1 and 5. The third fails because of its last
    // number, 31, where the program's own files have 32. So the abort comes after parameters were
    // already read, and those must not remain.
    std::ofstream("bad.aa1") << "Graph2_color_mode 1 0 3 0\nSums_lt_precision 5 0 2147483647 1\ne_lpd 1 176 31\n";
    ui.files = {std::string("bad.aa1")};
    ui.answers = {MsgAnswer::Abort};
    OpenClick(wb);
    EXPECT_THAT(ui.lastMessage(), HasSubstr("Error reading line 3 of bad.aa1:\ne_lpd mdim = 31"));
    // The default init, then the whole uniform file, since no data file was read.
    EXPECT_EQ(values(), std::make_pair(3, 9));
    // The name is taken over although the read failed, so the name alone does not tell whether a
    // file was read.
    EXPECT_FALSE(wb.file_was_read);
    EXPECT_EQ(wb.fileName, "bad.aa1");
}

TEST_F(ConfigFiles, RefreshOnlyOnceWithUniformFile)
{
    makeFiles();
    wb.fileName = "data.aa1";
    // Cleared after the set-up, so that only the refreshes of the read itself are counted.
    ui.refreshes = 0;
    // Reads the file named by wb.fileName without a dialog, then applies the uniform file; these
    // two steps together may refresh only once.
    ReadWithUniformConfig(wb, ReadAllSteps);
    EXPECT_EQ(ui.refreshes, 1);
    EXPECT_FALSE(wb.cpar.suppress_refresh);
}

TEST_F(ConfigFiles, StartUpWithoutArgumentTakesAllParameters)
{
    makeFiles();
    ProcessCommandLine(wb, {}, DataFileStartReaders());
    // With no data file read, the individual 3 is taken from zemcfg.aa1 as well, not just the
    // uniform 9.
    EXPECT_EQ(values(), std::make_pair(3, 9));
    EXPECT_EQ(wb.fileName, "a.aa1");
    EXPECT_FALSE(wb.file_was_read) << "\"Save\" must still ask for a name";
}

TEST_F(ConfigFiles, StartUpWithFile)
{
    makeFiles();
    std::filesystem::create_directory("sub");
    std::filesystem::rename("data.aa1", "sub/Data.aa1");
    // The start changes into the folder of the given file, so a uniform file has to be present
    // there too.
    std::filesystem::copy_file("zemcfg.aa1", "sub/zemcfg.aa1");
    ui.refreshes = 0;
    ProcessCommandLine(wb, {"sub/Data.aa1"}, DataFileStartReaders());
    EXPECT_EQ(std::filesystem::current_path().filename(), "sub");
    // The folder part is dropped from the name because that folder is now the current one.
    EXPECT_EQ(wb.fileName, "Data.aa1");
    EXPECT_EQ(values(), std::make_pair(1, 9));
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(ui.refreshes, 1);
    EXPECT_TRUE(wb.file_was_read);
}

TEST_F(ConfigFiles, ResetCfg)
{
    makeFiles();
    // Before any data file was read every parameter of the file applies.
    ui.answers = {MsgAnswer::Yes};
    ResetConfigClick(wb);
    EXPECT_EQ(ui.lastMessage(),
              "Do you want to set all program parameters\nto default values contained in zemcfg.aa1?");
    EXPECT_EQ(values(), std::make_pair(3, 9));
    // After a data file only the uniform ones.
    wb.fileName = "data.aa1";
    ReadWithUniformConfig(wb, ReadAllSteps);
    ui.answers = {MsgAnswer::Yes};
    ResetConfigClick(wb);
    // The reset puts the individual parameter back to its built-in 0 rather than to the 3 in
    // zemcfg.aa1; only the uniform 9 comes from the file.
    EXPECT_EQ(values(), std::make_pair(0, 9));
    // No only applies the current values again.
    wb.cpar.setkmi_1("Graph2_color_mode", 2);
    // Differs from the default 1, so the check below can tell whether the parameters were really
    // applied after No.
    wb.store.view.xdim = 7;
    ui.refreshes = 0;
    ui.answers = {MsgAnswer::No};
    ResetConfigClick(wb);
    EXPECT_EQ(values(), std::make_pair(2, 9));
    EXPECT_EQ(wb.store.view.xdim, 1) << "the parameters were applied";
    EXPECT_EQ(ui.refreshes, 1) << "the editor and the page in front show them";
    EXPECT_EQ(wb.store.map.size(), 1u) << "data are not touched";
}

TEST_F(ConfigFiles, ReadNewCfgTakesUniformParametersAndSaveUsesTheFile)
{
    makeFiles();
    wb.file_was_read = true;  // as after reading some data file
    wb.comment = "kept";
    ui.files = {std::string("data.aa1")};
    ReadNewCfgClick(wb);
    EXPECT_EQ(ui.shownFileDialogs[0].title, "Read uniform configuration only, ignore zemcfg.aa1");
    // Only the uniform 5 is taken from data.aa1. The individual parameter keeps its default 0
    // instead of the file's 1, and the 9 in zemcfg.aa1 is ignored.
    EXPECT_EQ(values(), std::make_pair(0, 5));
    EXPECT_TRUE(wb.store.map.empty());
    EXPECT_EQ(wb.comment, "kept");
    // "Save" now writes into data.aa1 without a dialog.
    Save1Click(wb);
    // Still the single dialog of the read above, so the save asked for no name.
    EXPECT_EQ(ui.shownFileDialogs.size(), 1u);
    std::ifstream in("data.aa1");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_THAT(text, HasSubstr("\"kept\n"));
}

}  // namespace
}  // namespace zem::test
