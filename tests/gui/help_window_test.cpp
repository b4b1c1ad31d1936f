// The help commands open the shipped guide, or say clearly that it is missing.
#include <QLineEdit>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

#include "core/app/workbench.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui_test_ui.h"

namespace zem::gui {
namespace {

TEST(HelpWindow, OpensTheGuideAtItsStartItsIndexOrWithSearch)
{
    HelpWindow help;
    QString error;
    ASSERT_TRUE(help.openFile(QStringLiteral(ZEM_HELP_SOURCE), HelpWindow::Start, &error)) << error.toStdString();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("A first walk-through")));

    ASSERT_TRUE(help.openFile(QStringLiteral(ZEM_HELP_SOURCE), HelpWindow::Search, &error));
    help.searchField()->setText(QStringLiteral("warn level"));
    EXPECT_TRUE(help.findNext());
    // The guide may write the words with capitals, so the selection is lowered before it is
    // compared.
    EXPECT_EQ(help.browser()->textCursor().selectedText().toLower(), QStringLiteral("warn level"));
    help.searchField()->setText(QStringLiteral("no such words here"));
    // The field now holds words the guide lacks, so the earlier match must not be reported again.
    EXPECT_FALSE(help.findNext());
}

TEST(HelpWindow, MissingFileIsReportedByTheMenu)
{
    // The test program has no help file beside it.
    ASSERT_TRUE(HelpWindow::helpFilePath().isEmpty());
    test::GuiTestUi ui;
    Workbench wb(ui);
    TF1 window(wb, ui);
    window.menu().helpContents->trigger();
    // back() needs a message to look at, so an empty list ends the test here.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().find("zem.hlp"), std::string::npos);
    // Counted since ui was made, so building the window must not beep either.
    EXPECT_EQ(ui.beeps, 1);
}

}  // namespace
}  // namespace zem::gui
