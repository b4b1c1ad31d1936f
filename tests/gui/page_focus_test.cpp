// Pages that hand the keyboard to their grid: the first keys typed replace
// the current cell's text, as they do after moving to a cell, so a value
// with a sign is not glued behind the old one ("0-1/2").
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/pages/algadd_page.h"
#include "gui/pages/sums1_page.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// Checks where keys go right after a page is shown or its table menu is closed. Each case in the
// table starts from another page, brings the focus back by its own route, types a value and
// Return, then compares the value held in the workbench with the expected text. The keys are sent
// without selecting anything first, so a case passes only if the page itself gave the focus to a
// line edit in which typing replaces the old text.
class PageFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::TF1>(wb, ui);
        window->show();
        window->activateWindow();
        // QApplication reports a focus widget only while one of its windows is active, so the
        // cases depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->menu().modInit1->trigger();
    }
    gui::AlgaddPageWidget* algadd() const
    {
        return dynamic_cast<gui::AlgaddPageWidget*>(window->page(zem::PageAlgadd));
    }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
};

TEST_F(PageFocusTest, FirstKeysReplaceTheCurrentCell)
{
    // The stored value is a function because it must be read after Return, not when the table is
    // built.
    struct Case {
        const char* name;
        std::function<void()> bringFocus;
        const char* typed;
        std::function<std::string()> stored;
        std::string expected;
    } cases[] = {
        {"Algadd page shown", [this] { window->setActivePage(zem::PageAlgadd); }, "-1/2",
         [this] { return wb.aat.tables[0][0].p.to_text(); }, "-1/2"},
        {"Sums1 page shown", [this] { window->setActivePage(zem::PageSums1); }, "-3",
         [this] { return std::to_string(wb.s1.tables[0].r1min[LkIndexL]); }, "-3"},
        {"Algadd table menu closed",
         [this] {
             window->setActivePage(zem::PageAlgadd);
             gui::GridWidget* g = algadd()->slAlgadd();
             // The right click below lands on another cell, yet after Close the typed -1 must
             // still reach this one.
             g->setCurrent(1, 2);  // ldest of entry 0
             QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(0, 0)).center());
             ASSERT_TRUE(algadd()->menuBox()->isVisible());
             QTest::mouseClick(algadd()->button(QStringLiteral("Button_aat_Close")), Qt::LeftButton);
         },
         "-1", [this] { return std::to_string(wb.aat.tables[0][0].ldest); }, "-1"},
    };
    for (const Case& c : cases) {
        window->setActivePage(zem::PageLattices);
        c.bringFocus();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(focus)) << c.name;
        QTest::keyClicks(focus, QString::fromLatin1(c.typed));
        // Return goes to whatever holds the focus after typing, which need not be the widget found
        // before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(c.stored(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace zem
