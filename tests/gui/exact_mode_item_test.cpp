// The Alg menu's "Unbounded exact quantities": the mode, the caption, the
// kept setting of the next start, and the conversion when it is switched off.
#include <QAction>
#include <QMenu>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/exact_mode.h"
#include "core/app/workbench.h"
#include "gui/exact_setting.h"
#include "gui/main_window.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

class ExactModeItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::StoreUnboundedSetting(false);
        SetExactMode(wb, ExactMode::Bits32);
        window = std::make_unique<gui::TF1>(wb, ui);
    }
    void TearDown() override
    {
        window.reset();
        gui::StoreUnboundedSetting(false);
        SetExactMode(wb, ExactMode::Bits32);
    }
    QAction* item() const { return window->menu().algUnbounded; }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
};

TEST_F(ExactModeItem, TogglingSwitchesTheModeShowsItAndKeepsIt)
{
    ASSERT_NE(item(), nullptr);
    EXPECT_TRUE(item()->isCheckable());
    EXPECT_TRUE(item()->isEnabled());
    EXPECT_FALSE(item()->isChecked());
    EXPECT_EQ(window->windowTitle().toStdString().find("unbounded"), std::string::npos);

    item()->trigger();
    EXPECT_TRUE(item()->isChecked());
    EXPECT_EQ(exact_mode(), ExactMode::Unbounded);
    EXPECT_NE(window->windowTitle().toStdString().find(ExactModeCaptionText()), std::string::npos)
        << window->windowTitle().toStdString();
    EXPECT_TRUE(gui::LoadUnboundedSetting());

    // The next start of the program comes up in the kept mode, before any file.
    window.reset();
    SetExactMode(wb, ExactMode::Bits32);
    window = std::make_unique<gui::TF1>(wb, ui);
    EXPECT_TRUE(item()->isChecked());
    EXPECT_EQ(exact_mode(), ExactMode::Unbounded);

    // Off again: the big values of the store become doubles, the choice is kept.
    ratyp big(1);
    for (int i = 0; i < 4; ++i)
        big *= ratyp(1, 1 << 30);
    ASSERT_TRUE(big.is_big());
    wb.store.map.set_point(Lk{}, cotyp(big));
    item()->trigger();
    EXPECT_FALSE(item()->isChecked());
    EXPECT_EQ(exact_mode(), ExactMode::Bits32);
    const cotyp q = wb.store.map.get_point(Lk{});
    EXPECT_FALSE(q.re().isrational());
    EXPECT_EQ(q.qre(), big.to_double());
    EXPECT_FALSE(gui::LoadUnboundedSetting());
    EXPECT_EQ(window->windowTitle().toStdString().find("[unbounded"), std::string::npos);
}

}  // namespace
}  // namespace zem
