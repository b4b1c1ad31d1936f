// The File menu's data-file and configuration items reach their commands.
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/app/init_commands.h"
#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/pages/config_page.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// The scripted Ui with a scripted file dialog as well.
class FileUi : public test::GuiTestUi {
public:
    // Answers for the coming dialogs, used from the front. An empty optional stands for a
    // cancelled dialog and stays at the front, so later dialogs are cancelled too until a test
    // assigns a new queue.
    std::deque<std::optional<std::string>> files;
    std::vector<FileDialogRequest> requests;

    bool fileDialog(const FileDialogRequest& r, std::string& path) override
    {
        // Recorded before the answer is looked up, so a cancelled dialog counts in requests as
        // well.
        requests.push_back(r);
        if (files.empty() || !files.front())
            return false;
        path = *files.front();
        files.pop_front();
        return true;
    }
};

class FileMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests and the quick save use bare file names such as zemcfg.aa1, so each test runs
        // in its own empty directory. The window is built after the change, so a relative name it
        // looks up is looked up there.
        m_home = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        window = std::make_unique<gui::TF1>(wb, ui);
    }
    void TearDown() override
    {
        // The window holds references to wb and ui and goes first. The directory is left before
        // m_dir's destructor removes it, since some platforms refuse to delete the current one.
        window.reset();
        QDir::setCurrent(m_home);
    }

    // The order matters: wb takes ui in its initialiser, and the window declared after both is
    // destroyed before them.
    FileUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;

private:
    QString m_home;
    QTemporaryDir m_dir;
};

TEST_F(FileMenuTest, SaveCfgQuicklyUpdatesTheHints)
{
    EXPECT_EQ(window->menu().barConfig->text().toStdString(), "(C)");
    EXPECT_FALSE(window->menu().fileDelCfgFile->isEnabled());
    window->menu().fileSaveCfgQuickly->trigger();
    EXPECT_TRUE(std::filesystem::exists("zemcfg.aa1"));
    EXPECT_EQ(window->menu().barConfig->text().toStdString(), "C");
    EXPECT_TRUE(window->menu().fileDelCfgFile->isEnabled());
}

TEST_F(FileMenuTest, SaveAsThenOpenRestoresTheStore)
{
    InitOne(wb);
    // The save gets a full path and the later open a bare name; both mean the same file because
    // the test's directory is current.
    ui.files = {(std::filesystem::current_path() / "menu.aa1").string()};
    window->menu().fileSaveAs->trigger();
    ASSERT_TRUE(std::filesystem::exists("menu.aa1"));
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_TRUE(ui.requests[0].save);

    // Emptied so that the one entry counted below can only come from the file.
    wb.store.map.clear();
    ui.files = {std::string("menu.aa1")};
    window->menu().fileOpen->trigger();
    EXPECT_EQ(ui.requests.back().title, "Open File and read it");
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_NE(window->windowTitle().toStdString().find("menu.aa1 :  "), std::string::npos)
        << window->windowTitle().toStdString();
}

TEST_F(FileMenuTest, ReadTillCaptionFollowsTheParameter)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the menu item reads it.
    std::ofstream("till.aa1") << "File_in_nelast 4 -2147483647 2147483647 1\n";
    ui.files = {std::string("till.aa1")};
    window->menu().fileReadIndiv->trigger();
    EXPECT_EQ(window->menu().fileReadTill->text().toStdString(), "Read till n=4");
}

// The Config grid in front shows the registry after Reset Cfg and after a
// reading that leaves the Config page in front.
TEST_F(FileMenuTest, ConfigGridInFrontIsRefilled)
{
    window->setActivePage(zem::PageConfig);
    auto* page = qobject_cast<gui::ConfigPage*>(window->page(zem::PageConfig));
    ASSERT_NE(page, nullptr);
    gui::GridWidget* grid = page->grid();
    // Finds the keyword in column 2 and gives the text of column 4, skipping row 0. A keyword that
    // is not in the grid gives "?".
    auto valueOf = [&](const std::string& keyword) {
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->cell(2, r) == keyword)
                return grid->cell(4, r);
        return std::string("?");
    };
    const std::string preset = valueOf("Graph_num_precision");
    // If the preset were already 13, the check after the reading would pass on a grid that was
    // never refilled.
    ASSERT_NE(preset, "13");

    std::ofstream("cfgpage.aa1") << "F1_Initial_Active_Page 8 0 8 0\nGraph_num_precision 13 1 17 0\n";
    ui.files = {std::string("cfgpage.aa1")};
    window->menu().fileReadIndiv->trigger();
    ASSERT_EQ(window->activePage(), zem::PageConfig);
    EXPECT_EQ(valueOf("Graph_num_precision"), "13");

    // Queued before the trigger, because the reset asks its question while trigger() is still
    // running.
    ui.answers = {MsgAnswer::Yes};
    window->menu().fileResetCfg->trigger();
    // The registry is checked before the grid, so a failure shows whether the reset or the refill
    // went wrong.
    ASSERT_EQ(wb.cpar.kmi("Graph_num_precision"), std::stoi(preset));
    EXPECT_EQ(valueOf("Graph_num_precision"), preset);
}

}  // namespace
}  // namespace zem
