// The window at start-up with names that are no regular files: a FIFO, a
// link to an endless device, a FIFO named like the uniform configuration.
// None of them blocks or is read; an alarm ends the test should one block.

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui_test_ui.h"

namespace zem::test {
namespace {

class StartFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        // A start that blocks in open() is a failure, not a hang.
        ::alarm(60);
    }
    void TearDown() override
    {
        ::alarm(0);
        QDir::setCurrent(m_home);
    }
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

private:
    QString m_home;
    QTemporaryDir m_dir;
};

TEST_F(StartFiles, AStartFileThatIsNoRegularFileIsNotOpened)
{
    ASSERT_EQ(::mkfifo(path("fifo.aa1").c_str(), 0600), 0);
    ASSERT_EQ(::mknod(path("zero").c_str(), S_IFCHR | 0600, ::makedev(1, 5)), 0);  // the endless zero device
    std::filesystem::create_symlink(path("zero"), path("zero.aa1"));
    for (const char* name : {"fifo.aa1", "zero.aa1"}) {
        SCOPED_TRACE(name);
        GuiTestUi ui;
        Workbench wb(ui);
        gui::TF1 window(wb, ui, {QString::fromLatin1(name)});
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.front(), "Error opening\n" + QDir::currentPath().toStdString() + "/" + name);
        EXPECT_TRUE(wb.store.map.empty());
        EXPECT_FALSE(wb.file_was_read);
    }
}

// The window cannot get the memory to show a file that was read: an
// allocation fails while the views take in the file.
class OutOfMemoryUi : public GuiTestUi {
public:
    const Workbench* wb = nullptr;
    bool outOfMemory = true;

    void refreshViews(bool fromPageShow) override
    {
        if (outOfMemory && wb && wb->file_was_read)
            throw std::bad_alloc();
        GuiTestUi::refreshViews(fromPageShow);
    }
};

TEST_F(StartFiles, AStartFileTooLargeForTheMemoryIsToldAsTheMenusTellIt)
{
    std::ofstream(path("big.aa1")) << "e_dt 1.1.2026 0:00:00 = T.M.J h:m:s\n"
                                      "e_l 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1/2\n";
    OutOfMemoryUi ui;
    Workbench wb(ui);
    ui.wb = &wb;
    std::unique_ptr<gui::TF1> window;
    // Not a crash: the start-up itself tells the failure.
    ASSERT_NO_THROW(window = std::make_unique<gui::TF1>(wb, ui, QStringList{QStringLiteral("big.aa1")}));
    ASSERT_TRUE(wb.file_was_read);
    const std::vector<std::string> atStart = ui.messages;
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_FALSE(atStart.front().empty());
    // File > Read again meets the same failure and tells it in the same words.
    ui.messages.clear();
    window->menu().fileReadAgain->trigger();
    EXPECT_EQ(ui.messages, atStart);
    // With the memory back the same window reads and shows the file.
    ui.outOfMemory = false;
    ui.messages.clear();
    window->menu().fileReadAgain->trigger();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(wb.store.map.size(), 1u);
}

TEST_F(StartFiles, AFifoNamedLikeTheUniformConfigurationIsTakenAsAbsent)
{
    ASSERT_EQ(::mkfifo(path("zemcfg.aa1").c_str(), 0600), 0);
    GuiTestUi ui;
    Workbench wb(ui);
    gui::TF1 window(wb, ui);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(window.windowTitle().toStdString(), "zem (no file specified),  Lattices are empty. ");
}

}  // namespace
}  // namespace zem::test
