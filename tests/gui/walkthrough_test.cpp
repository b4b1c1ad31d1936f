// A physicist's session from start to end, driven through the real window
// with keys sent to whatever has the focus: init, a random walk typed into
// the Algadd grid, a run, a range changed on Sums1, save, reopen.
// With ZEM_WALKTHROUGH_SHOTS set to a folder, each stage is also grabbed.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/app/app_commands.h"
#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/pages/algadd_page.h"
#include "gui/pages/sums1_page.h"
#include "gui/pages/sums_result_grid.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// The scripted Ui with a save dialog that answers a fixed path.
class WalkUi : public test::GuiTestUi {
public:
    std::string savePath;
    bool fileDialog(const FileDialogRequest&, std::string& path) override
    {
        if (savePath.empty())
            return false;
        path = savePath;
        return true;
    }
};

void shot(QWidget* w, const char* name)
{
    const char* dir = std::getenv("ZEM_WALKTHROUGH_SHOTS");
    QApplication::processEvents();
    if (dir && *dir)
        w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Keys as the user types them: to the widget that has the focus.
QWidget* focused()
{
    QApplication::processEvents();
    return QApplication::focusWidget();
}
void type(const char* text)
{
    for (const char* c = text; *c; ++c) {
        QWidget* f = focused();
        ASSERT_NE(f, nullptr) << "no focus when typing " << text;
        QTest::keyClick(f, *c);
    }
}
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* f = focused();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, key, mods);
}

std::vector<std::pair<std::string, std::string>> dump(const Lmap& map)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        std::string k;
        for (int i = 0; i < 32; ++i)
            k += std::to_string(it->first.coo[i]) + ",";
        out.emplace_back(k, it->second.to_text());
    }
    return out;
}

QWidget* page_grid(gui::TF1* w)
{
    return dynamic_cast<gui::AlgaddPageWidget*>(w->page(zem::PageAlgadd))->slAlgadd();
}

TEST(Walkthrough, RandomWalkTypedRunSummedSavedAndReopened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());

    WalkUi ui;
    auto wb = std::make_unique<Workbench>(ui);
    auto f1 = std::make_unique<gui::TF1>(*wb, ui);
    f1->show();
    f1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f1.get()));
    shot(f1.get(), "01-startup");
    EXPECT_EQ(f1->windowTitle().toStdString(), "zem (no file specified),  Lattices are empty. ");

    f1->menu().modInit1->trigger();
    ASSERT_EQ(wb->store.map.size(), 1u);
    EXPECT_EQ(wb->store.map.get_point(Lk{}).to_text(), "1");
    shot(f1.get(), "02-init");

    // The random walk: entry 0 p=1/2 dk1=+1, entry 1 p=1/2 dk1=-1.
    f1->setActivePage(zem::PageAlgadd);
    QWidget* f = focused();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f == page_grid(f1.get()) || page_grid(f1.get())->isAncestorOf(f));
    type("1/2");
    press(Qt::Key_Tab);
    type("1/2");
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);  // p, ldest, l, dn, dk1
    type("-1");
    press(Qt::Key_Backtab);
    type("1");
    press(Qt::Key_Return);
    shot(f1.get(), "03-algadd-typed");
    const AlgaddEntry& e0 = wb->aat.tables[0][0];
    const AlgaddEntry& e1 = wb->aat.tables[0][1];
    EXPECT_EQ(e0.p.to_text(), "1/2");
    EXPECT_EQ(e1.p.to_text(), "1/2");
    EXPECT_EQ(e0.coo[1], 1);
    EXPECT_EQ(e1.coo[1], -1);
    EXPECT_EQ(e0.coo[0], 1);
    EXPECT_EQ(wb->aat.aa_used_entries(0), 2);

    ui.inputs.push_back("10");
    f1->menu().algStart->trigger();
    std::int32_t nl = -1;
    EXPECT_TRUE(nlast(wb->store.map, nl));
    EXPECT_EQ(nl, 10);
    shot(f1.get(), "04-after-run");

    for (int p : {zem::PageLattices, zem::PageList}) {
        f1->setActivePage(p);
        shot(f1.get(), p == zem::PageLattices ? "05-lattices" : "06-list");
    }

    // Sums1: range 1 over step 10 only, typed into Slds1.
    f1->setActivePage(zem::PageSums1);
    auto* s1 = dynamic_cast<gui::Sums1PageWidget*>(f1->page(zem::PageSums1));
    ASSERT_NE(s1, nullptr);
    shot(f1.get(), "07-sums1");
    // From "Min 1" of l: down to n, Max first so Min never passes it.
    f = focused();
    ASSERT_TRUE(f == s1->slds1() || s1->slds1()->isAncestorOf(f));
    ASSERT_EQ(s1->slds1()->col(), 1);
    ASSERT_EQ(s1->slds1()->row(), 1);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    type("10");
    press(Qt::Key_Return);
    press(Qt::Key_Backtab);
    type("10");
    press(Qt::Key_Return);
    shot(f1.get(), "08-sums1-step10");
    EXPECT_EQ(wb->s1.tables[0].r1min[0], 10);
    EXPECT_EQ(wb->s1.tables[0].r1max[0], 10);
    // Step 10 of the walk: 11 points, total weight 1, sum of squares C(20,10)/4^10.
    gui::SumsResultGrid* res = s1->slsums1();
    EXPECT_TRUE(res->isVisible());
    EXPECT_EQ(res->cell(0, 1), "s   : cnt");
    EXPECT_EQ(res->cell(1, 1), "11");
    EXPECT_EQ(res->cell(1, 2), "1");
    EXPECT_EQ(res->cell(1, 4), "0.176");

    for (int p : {zem::PageSums2, zem::PageGraph1, zem::PageGraph2}) {
        f1->setActivePage(p);
        shot(f1.get(), p == zem::PageSums2 ? "09-sums2" : p == zem::PageGraph1 ? "10-graph1" : "11-graph2");
    }

    ui.savePath = (dir.path() + QStringLiteral("/walk.aa1")).toStdString();
    f1->menu().fileSaveAs->trigger();
    EXPECT_EQ(wb->fileName, "walk.aa1");
    shot(f1.get(), "12-saved");
    const auto before = dump(wb->store.map);

    // The Exit item's command, called directly: the test's exit is an
    // exception, which must not pass through Qt's signal code (Qt is built
    // without exceptions, and the guard it keeps on the action would leak).
    EXPECT_THROW(
        try { ExitProgram(wb->ui()); } catch (const test::GuiExit& e) {
            EXPECT_EQ(e.code, 0);
            throw;
        },
        test::GuiExit);
    f1.reset();
    wb.reset();

    WalkUi ui2;
    Workbench wb2(ui2);
    gui::TF1 again(wb2, ui2, {QStringLiteral("walk.aa1")});
    again.show();
    shot(&again, "13-reopened");
    EXPECT_EQ(dump(wb2.store.map), before);
    EXPECT_EQ(wb2.aat.aa_used_entries(0), 2);
    EXPECT_TRUE(ui2.messages.empty()) << ui2.messages.front();
    EXPECT_EQ(wb2.aat.tables[0][1].coo[1], -1);

    QDir::setCurrent(oldCwd);
}

}  // namespace
}  // namespace zem
