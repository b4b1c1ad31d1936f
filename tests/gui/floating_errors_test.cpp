// A floating error that several pages meet is told in the same words on each.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/pages/graph1_page.h"
#include "gui/pages/sums1_page.h"
#include "gui/pages/sums2_page.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// The exception's message: what follows the page's "...: \n " lead.
std::string messageOf(const QString& label)
{
    // The lead is four characters long, so "Sum: \n Overflow" gives "Overflow". Without a lead the
    // result is empty, which fails the search for "verflow" in the test.
    const std::string text = label.toStdString();
    const std::size_t at = text.find(": \n ");
    return at == std::string::npos ? std::string() : text.substr(at + 4);
}

TEST(FloatingErrors, OneOverflowReadsTheSameOnEveryPage)
{
    test::GuiTestUi ui;
    Workbench wb(ui);
    gui::TF1 window(wb, ui);
    window.show();
    // Two large real parts: their sum, and every square, overflows.
    for (int k1 = 0; k1 <= 1; ++k1) {
        // k1 makes the two keys differ, so the second point does not replace the first. As
        // doubles, each value fits below the limit of about 1.8e308, but their sum of 2e308 does
        // not.
        Lk k;
        k.coo[1] = k1;
        wb.store.map.set_point(k, cotyp(ratyp(1e308)));
    }
    auto* sums1 = dynamic_cast<gui::Sums1PageWidget*>(window.page(zem::PageSums1));
    auto* sums2 = dynamic_cast<gui::Sums2PageWidget*>(window.page(zem::PageSums2));
    auto* graph1 = dynamic_cast<gui::Graph1PageWidget*>(window.page(zem::PageGraph1));
    ASSERT_TRUE(sums1 && sums2 && graph1);
    // The labels are read through functions because their texts are wanted only after the page has
    // been brought to the front.
    const struct {
        const char* page;
        int index;
        std::function<QString()> label;
    } cases[] = {
        {"Sums1", zem::PageSums1, [&] { return sums1->menuLabel()->text(); }},
        {"Sums2", zem::PageSums2, [&] { return sums2->statusLabel()->text(); }},
        {"Graph1", zem::PageGraph1, [&] { return graph1->area()->status()->text(); }},
    };
    std::string first;
    for (const auto& c : cases) {
        window.setActivePage(c.index);
        const QString label = c.label();
        const std::string message = messageOf(label);
        // The first letter is left out so that both "Overflow" and "overflow" match.
        EXPECT_NE(message.find("verflow"), std::string::npos) << c.page << ": " << label.toStdString();
        // The first message found becomes the reference. Sums1 is thus compared with itself, and
        // the later pages with Sums1.
        if (first.empty())
            first = message;
        EXPECT_EQ(message, first) << c.page;
    }
}

}  // namespace
}  // namespace zem
