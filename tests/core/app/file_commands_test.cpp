/*
 * Runs the save, open and read-again commands against real files in the current directory and
 * checks which dialogs they show and what they leave in the workbench. The flag file_was_read
 * decides whether a command can use the known name or must ask first, and a successful save or
 * read sets it. Choosing a file in another folder makes that folder current and keeps only the
 * bare name. The last test watches the order inside a save: tables are compacted first, and the
 * page that shows them is refilled after that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/app/config_files.h"
#include "core/app/file_commands.h"
#include "core/datafile/data_file_reader.h"
#include "core/datafile/data_file_writer.h"
#include "core/datafile/datafile_fixture.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

class Commands : public InTempDir {
protected:
    ScriptedUi ui;
    Workbench wb{ui};

    // Points differ in coordinate 1 only, so different arguments add separate points. The value k1
    // + 1 keeps it non-zero for arguments from 0 up.
    void addPoint(int k1)
    {
        Lk k;
        k.coo[1] = k1;
        wb.store.map.set_point(k, cotyp(k1 + 1));
    }
};

TEST_F(Commands, SaveWithoutNameAsksAndRemembersIt)
{
    addPoint(1);
    // One queued answer that holds no name, which means the dialog is cancelled.
    ui.files = {std::optional<std::string>()};
    Save1Click(wb);
    ASSERT_EQ(ui.shownFileDialogs.size(), 1u);
    const FileDialogRequest& r = ui.shownFileDialogs[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.defaultExt, "aa1");
    EXPECT_EQ(r.filter, "aa1 files (*.aa1)|*.aa1");
    EXPECT_EQ(r.initialName, "a.aa1");
    EXPECT_FALSE(wb.file_was_read) << "cancel does nothing";
    EXPECT_FALSE(std::filesystem::exists("a.aa1"));

    // A full path goes in, but only the file name is kept. Its capital letters survive, while the
    // extension offered later is in lower case.
    ui.files = {(dir() / "Out.AA1").string()};
    Save1Click(wb);
    EXPECT_EQ(wb.fileName, "Out.AA1");
    EXPECT_TRUE(wb.file_was_read);
    EXPECT_THAT(readFile("Out.AA1"), HasSubstr(";this file = Out.AA1\n"));

    // Now Save writes without a dialog; Save as offers the file's own extension.
    addPoint(2);
    Save1Click(wb);
    EXPECT_EQ(ui.shownFileDialogs.size(), 2u);
    // The first number is the count of points, so the second point has reached the file.
    EXPECT_THAT(readFile("Out.AA1"), HasSubstr("e_lpd 2 176 32\n"));
    ui.files = {std::optional<std::string>()};
    SaveAs1Click(wb);
    EXPECT_EQ(ui.shownFileDialogs.back().defaultExt, "aa1");
    EXPECT_EQ(ui.shownFileDialogs.back().initialName, "Out.AA1");
}

TEST_F(Commands, ChosenFolderBecomesCurrent)
{
    std::filesystem::create_directory("other");
    addPoint(1);
    ASSERT_TRUE(SaveDataFile(wb, "other/x.aa1", true));
    ui.files = {(dir() / "other" / "x.aa1").string()};
    OpenClick(wb);
    // The current directory is changed for the whole process, so relative names used from here on
    // refer to the chosen folder.
    EXPECT_EQ(std::filesystem::current_path(), dir() / "other");
    EXPECT_EQ(wb.fileName, "x.aa1");
    EXPECT_EQ(wb.store.map.size(), 1u);
}

TEST_F(Commands, ReadAgainAsksOnlyBeforeAFileWasRead)
{
    addPoint(1);
    ASSERT_TRUE(SaveDataFile(wb, "r.aa1", true));
    ui.files = {std::optional<std::string>()};
    // The cancel leaves the flag false, which is why the next call has to ask again.
    ReadagainClick(wb);
    ASSERT_EQ(ui.shownFileDialogs.size(), 1u);
    EXPECT_EQ(ui.shownFileDialogs[0].title, "Open File and read it");
    EXPECT_FALSE(wb.file_was_read);

    ui.files = {std::string("r.aa1")};
    ReadagainClick(wb);
    EXPECT_TRUE(wb.file_was_read);
    // This second point exists only in memory. It must be gone after the next read, which replaces
    // the store instead of adding to it.
    addPoint(5);
    ReadagainClick(wb);
    EXPECT_EQ(ui.shownFileDialogs.size(), 2u);
    EXPECT_EQ(wb.store.map.size(), 1u) << "the file was read again";
}

TEST_F(Commands, ReadTillUsesParameter)
{
    std::string text;
    // Six points that differ only in n, from 0 to 5. With the limit 3 the reader keeps n = 0, 1, 2
    // and 3, so the limit is inclusive and four points remain.
    for (int n = 0; n < 6; ++n)
        text += "e_l 0 " + std::to_string(n) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n";
    writeFile("t.aa1", text);
    wb.cpar.setkmi_1("File_in_nelast", 3);
    ui.files = {std::string("t.aa1")};
    ReadTillNelastClick(wb);
    EXPECT_EQ(ui.shownFileDialogs[0].title, "Read all but lattices only till n=3 ");
    EXPECT_EQ(wb.store.map.size(), 4u);
    std::int32_t n = 0;
    ASSERT_TRUE(nlast(wb.store.map, n));
    EXPECT_EQ(n, 3);
}

TEST_F(Commands, CancelledDialogsChangeNothing)
{
    addPoint(1);
    // One cancel for each of the four commands below, as the number of shown dialogs confirms.
    ui.files = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    OpenClick(wb);
    Read_individualClick(wb);
    ReadTillNelastClick(wb);
    ReadNewCfgClick(wb);
    EXPECT_EQ(ui.shownFileDialogs.size(), 4u);
    EXPECT_EQ(ui.shownFileDialogs[3].title, "Read uniform configuration only");
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(wb.fileName, "a.aa1");
    EXPECT_TRUE(ui.messages.empty());
}

// The writer compacts the tables on demand; every save of the program's
// commands then refills the Algadd page, once, after the compaction. A save
// refused before anything was written leaves the page alone.
TEST_F(Commands, SavesRefillTheAlgaddPageOnceTheContentsAreMade)
{
    struct Case {
        const char* what;
        // Sets up the state its command needs and then runs it. The cases share one workbench and
        // run in order, so each must bring its own file name or answer.
        std::function<void()> save;
        int refills;
        bool written;  // the file exists afterwards
        const char* file;
    };
    // A folder with the name of the target makes the write fail before anything is produced.
    std::filesystem::create_directory("folder.aa1");
    const std::vector<Case> cases = {
        {"Save",
         [&] {
             wb.fileName = "s.aa1";
             wb.file_was_read = true;
             Save1Click(wb);
         },
         1, true, "s.aa1"},
        {"Save as",
         [&] {
             ui.files = {(dir() / "as.aa1").string()};
             SaveAs1Click(wb);
         },
         1, true, "as.aa1"},
        {"Save configuration quickly", [&] { SaveCfgQuicklyClick(wb); }, 1, true, "zemcfg.aa1"},
        {"Save configuration",
         [&] {
             // The case before has just created this file; without the removal its existence would
             // prove nothing here.
             std::filesystem::remove("zemcfg.aa1");
             ui.answers = {MsgAnswer::Yes};
             SaveCfgClick(wb);
         },
         1, true, "zemcfg.aa1"},
        {"Save onto a folder",
         [&] {
             wb.fileName = "folder.aa1";
             wb.file_was_read = true;
             Save1Click(wb);
         },
         0, false, nullptr},
    };
    addPoint(1);
    // With this parameter at 1 a save is expected to drop table entries of zero weight.
    wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    for (const Case& c : cases) {
        AlgaddTables& aat = wb.aat;
        // The preceding save has changed the tables, so every case starts again with two entries
        // in table 2: the first without weight, the second with weight 5. Compaction drops the
        // first and moves the 5 to index 0.
        aat.aa_reset_table(2);
        aat.tables[2][0].ldest = 3;  // zero weight, not empty
        aat.tables[2][1].p = cotyp(5);
        int refills = 0;
        // Checks the table at the moment of the call. Looking only after the save could not tell
        // whether the refill came before or after the compaction.
        wb.algadd_page_refill = [&] {
            ++refills;
            EXPECT_EQ(aat.tables[2][0].p, cotyp(5)) << c.what << ": refilled before the compaction";
        };
        // Otherwise a message from an earlier case could be taken for one of this save.
        ui.messages.clear();
        c.save();
        // The callback refers to variables of this loop pass, so it must be gone before they are.
        wb.algadd_page_refill = nullptr;
        EXPECT_EQ(refills, c.refills) << c.what;
        const std::string told = ui.messages.empty() ? std::string() : ui.lastMessage();
        if (c.written) {
            EXPECT_THAT(told, ::testing::Not(HasSubstr("not saved"))) << c.what;
            EXPECT_EQ(aat.aa_used_entries(2), 1) << c.what;
            // The written line has index 0 and weight 5 in table 2, so the file shows the
            // compacted table too.
            EXPECT_THAT(readFile(c.file), HasSubstr("\ne_aa 2 0 5 0 ")) << c.what;
        } else {
            EXPECT_THAT(told, HasSubstr("folder.aa1")) << c.what << ": the refusal is told";
            EXPECT_EQ(aat.aa_used_entries(2), 2) << c.what << ": nothing was written, nothing compacted";
        }
    }
}

}  // namespace
}  // namespace zem::test
