// The window at start-up with names that are no regular files: a FIFO, a
// link to an endless device, a FIFO named like the uniform configuration.
// None of them blocks or is read; an alarm ends the test should one block.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/app/workbench.h"
#include "gui/main_window.h"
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
