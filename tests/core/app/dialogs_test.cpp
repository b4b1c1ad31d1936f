/*
 * Feeds scripted entries to the dialogs that ask for integers, bounded integers, the warning level
 * and complex rational quantities. A rejected entry causes a beep and the same question again, and
 * a cancel returns false with the caller's variables unchanged. The dialogs differ in what they
 * offer on the next try: the plain ones repeat the original value, while the bounded one offers
 * the value clamped to its range unless the caller gave a default text. The interface records the
 * requests, which lets the tests check presets and prompts afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app/dialogs.h"
#include "core/base/defaults.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using Entries = std::vector<std::optional<std::string>>;

// Replaces whatever is still queued. An empty optional stands for a cancelled dialog.
void script(test::ScriptedUi& ui, const Entries& entries)
{
    ui.inputs.assign(entries.begin(), entries.end());
}

// The fields a, b and c are the values expected after the call; for a cancelled dialog these are
// the starting values 7, 8 and 9.
struct Int3Case {
    Entries entries;
    bool ok;
    int a, b, c;
    int beeps;
};

TEST(Dialogs, ThreeIntegersRetryUntilValidOrCancel)
{
    // Beeps count the rejected entries. In the third case seven entries have a wrong count,
    // separator, gap or letter before 10,20,30 is accepted. In the fourth, 2147483648 is one above
    // the largest int, while both limits themselves are accepted.
    const Int3Case cases[] = {
        {{"1,2,3"}, true, 1, 2, 3, 0},
        {{"-4,+5,0"}, true, -4, 5, 0, 0},
        {{"1,2", "1;2;3", "", "1,2,3,4", ",2,3", "1,,3", "x,2,3", "10,20,30"}, true, 10, 20, 30, 7},
        {{"2147483648,0,0", "2147483647,-2147483648,0"}, true, 2147483647, -2147483648, 0, 1},
        {{std::nullopt}, false, 7, 8, 9, 0},
        {{"1,2", std::nullopt}, false, 7, 8, 9, 1},
    };
    for (const auto& c : cases) {
        // A new interface for each case, because beeps and shown inputs add up over its lifetime.
        test::ScriptedUi ui;
        Shell shell(ui);
        script(ui, c.entries);
        // Three different starting values reveal a partial assignment, for example from the
        // incomplete entry 1,2.
        int a = 7, b = 8, cc = 9;
        EXPECT_EQ(inputInt3(shell, "Cap", "Prompt", a, b, cc), c.ok) << c.entries.size();
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(cc, c.c);
        EXPECT_EQ(ui.beeps, c.beeps);
        // As many dialogs as entries: the loop stops at the first valid entry or at the cancel.
        ASSERT_EQ(ui.shownInputs.size(), c.entries.size());
        for (const auto& shown : ui.shownInputs) {
            // the rejected entry is never offered again: always the preset
            EXPECT_EQ(shown.preset, "7,8,9");
            EXPECT_EQ(shown.caption, "Cap");
            EXPECT_EQ(shown.prompt, "Prompt\nenter the three integers   a,b,c");
        }
    }
}

TEST(Dialogs, TwoAndOneIntegers)
{
    {
        test::ScriptedUi ui;
        Shell shell(ui);
        // The first two entries have one number too few and one too many, hence two beeps before
        // 4,-5 is taken.
        script(ui, {"4", "4,5,6", "4,-5"});
        int a = 1, b = -2;
        ASSERT_TRUE(inputInt2(shell, "C2", "P2", a, b));
        EXPECT_EQ(a, 4);
        EXPECT_EQ(b, -5);
        EXPECT_EQ(ui.beeps, 2);
        ASSERT_EQ(ui.shownInputs.size(), 3u);
        EXPECT_EQ(ui.shownInputs[2].preset, "1,-2");
        EXPECT_EQ(ui.shownInputs[0].prompt, "P2\nenter the two integers   a,b");
    }
    {
        test::ScriptedUi ui;
        Shell shell(ui);
        // Four refusals: nothing entered, two numbers, one below the smallest int, and a letter
        // after valid digits. A parser that stops at the first odd character would wrongly accept
        // 12a as 12.
        script(ui, {"", "1,2", "-2147483649", "12a", "-12"});
        int a = 3;
        ASSERT_TRUE(inputInt1(shell, "C1", "P1", a));
        EXPECT_EQ(a, -12);
        EXPECT_EQ(ui.beeps, 4);
        EXPECT_EQ(ui.shownInputs.back().preset, "3");
        EXPECT_EQ(ui.shownInputs[0].prompt, "P1\nenter integer a");
    }
    {
        test::ScriptedUi ui;
        Shell shell(ui);
        script(ui, {"x", std::nullopt});
        int a = 3;
        EXPECT_FALSE(inputInt1(shell, "C1", "P1", a));
        EXPECT_EQ(a, 3);
    }
}

TEST(Dialogs, BoundsTexts)
{
    // The two extreme constants mean no limit on that side, and an open side leaves no trace in
    // the text.
    EXPECT_EQ(boundsText(IntBoundMin, IntBoundMax), "");
    EXPECT_EQ(boundsText(IntBoundMin, 5), " [i<=5]");
    EXPECT_EQ(boundsText(-3, IntBoundMax), " [-3<=i]");
    EXPECT_EQ(boundsText(0, 8), " [0<=i<=8]");
}

TEST(Dialogs, BoundedPromptEndsWithBounds)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    script(ui, {"5"});
    int v = 1;
    ASSERT_TRUE(inputBoundedInt(shell, "Cap", "Prompt", v, IntBoundMin, 5));
    // The upper limit itself is allowed.
    EXPECT_EQ(v, 5);
    EXPECT_EQ(ui.shownInputs[0].prompt, "Prompt\nenter integer i  [i<=5]");
    EXPECT_EQ(ui.shownInputs[0].caption, "Cap");
}

TEST(Dialogs, BoundedClampsBeepsAndPresetsTheClampedValue)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    // 9 and -1 are clamped and abc is unreadable, giving three beeps. A clamped value is only
    // offered as the next preset; it takes the further entry 3 to finish the dialog.
    script(ui, {"9", "-1", "abc", "3"});
    int v = 2;
    ASSERT_TRUE(inputBoundedInt(shell, "Page hotkey", "P", v, 0, 8));
    EXPECT_EQ(v, 3);
    EXPECT_EQ(ui.beeps, 3);
    ASSERT_EQ(ui.shownInputs.size(), 4u);
    EXPECT_EQ(ui.shownInputs[0].preset, "2");
    EXPECT_EQ(ui.shownInputs[1].preset, "8");  // 9 clamped to the upper bound
    EXPECT_EQ(ui.shownInputs[2].preset, "0");  // -1 clamped to the lower bound
    EXPECT_EQ(ui.shownInputs[3].preset, "0");  // not an integer: value kept
}

TEST(Dialogs, BoundedCancelLeavesValueAndDefaultTextIsOfferedEachTime)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    script(ui, {"99", std::nullopt});
    int v = 4;
    // With a default text, the preset is neither the current 4 nor the 8 to which 99 would be
    // clamped.
    EXPECT_FALSE(inputBoundedInt(shell, "C", "P", v, 0, 8, "6"));
    EXPECT_EQ(v, 4);
    ASSERT_EQ(ui.shownInputs.size(), 2u);
    EXPECT_EQ(ui.shownInputs[0].preset, "6");
    EXPECT_EQ(ui.shownInputs[1].preset, "6");
}

TEST(Dialogs, WarnLevelDialog)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    // The level starts at 2, as the first preset shows. The entry 5 exceeds the maximum and is
    // offered again as 4, then 0 is accepted.
    script(ui, {"5", "0"});
    ASSERT_TRUE(ChangeWarnLevel(shell));
    EXPECT_EQ(shell.wl(), 0);
    EXPECT_EQ(ui.beeps, 1);
    ASSERT_EQ(ui.shownInputs.size(), 2u);
    EXPECT_EQ(ui.shownInputs[0].caption, "Change warnlevel wl");
    EXPECT_EQ(ui.shownInputs[0].preset, "2");
    EXPECT_EQ(ui.shownInputs[1].preset, "4");
    const std::string prompt = ui.shownInputs[0].prompt;
    EXPECT_EQ(prompt, warnLevelHelpText() + "\nenter integer i  [0<=i<=4]");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(prompt.rfind("Here you can change the warnlevel:\n  0: Only errors and essential warnings\n  1", 0), 0u);
    EXPECT_NE(
        prompt.find("are displayed.\n\nTo change the warnlevel wl to a new integer i\nenter integer i  [0<=i<=4]"),
        std::string::npos);

    // at level 0 a suppressed message is silent
    ui.beeps = 0;
    shell.msgl(1, "warn");
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Dialogs, WarnLevelCancelKeepsLevel)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    shell.setWl(3);
    // Nothing is scripted, and an empty queue acts like a cancel.
    EXPECT_FALSE(ChangeWarnLevel(shell));
    EXPECT_EQ(shell.wl(), 3);
}

TEST(Dialogs, WarnLevelMenuCaption)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    shell.setWl(3);
    UpdateWarnLevelMenuCaption(shell);
    EXPECT_EQ(ui.menuCaptions[MenuItem::WarnLevel], "Change warnl.  3");
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

TEST(Dialogs, QuantityRetriesUntilValid)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    ui.inputs = {"2I", "", "1/0", "1/2-i"};
    cotyp q(3);
    ASSERT_TRUE(inputQuantity(shell, "Init", "Quantity", q));
    // The arguments are numerator and denominator of the real part, then of the imaginary part:
    // 1/2 and -1/1.
    EXPECT_EQ(q, cotyp(1, 2, -1, 1));
    EXPECT_EQ(ui.beeps, 3);
    ASSERT_EQ(ui.shownInputs.size(), 4u);
    for (const auto& s : ui.shownInputs) {
        EXPECT_EQ(s.preset, "3");
        EXPECT_EQ(s.prompt, "Quantity\nenter (complex rational)  c");
        EXPECT_EQ(s.caption, "Init");
    }
}

TEST(Dialogs, QuantityAtTheLimitsOfBothForms)
{
    // Beyond the doubles: a beep and the question again; a fraction is
    // reduced before the exact bounds apply.
    test::ScriptedUi ui;
    Shell shell(ui);
    // The first two exceed the largest double, about 1.797e308, and INF is not accepted as a
    // number. In the last entry -2147483648/2 reduces to the exact integer -1073741824, whereas
    // 2147483647 is prime, so its third cannot be reduced and ends up as a double.
    ui.inputs = {"1e999", "1.8E+308i", "INF", "-2147483648/2+2147483647/3i"};
    cotyp q;
    ASSERT_TRUE(inputQuantity(shell, "C", "P", q, ""));
    EXPECT_EQ(ui.beeps, 3);
    EXPECT_TRUE(q.re().isrational());
    EXPECT_EQ(q.re().nu(), -1073741824);
    EXPECT_FALSE(q.im().isrational());
    EXPECT_EQ(q.im().fl(), 2147483647.0 / 3.0);
}

TEST(Dialogs, QuantityCancelKeepsValue)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    ui.inputs = {"x", std::nullopt};
    cotyp q(1, 2, 0, 1);
    EXPECT_FALSE(inputQuantity(shell, "C", "P", q));
    EXPECT_EQ(q, cotyp(1, 2, 0, 1));
    // The zero imaginary part is left out of the preset.
    EXPECT_EQ(ui.shownInputs[1].preset, "1/2");
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

TEST(Dialogs, BadIntegerEntriesAreRefused)
{
    // The whole entry must be an optional single sign followed by decimal digits within the range
    // of int. Blanks, hexadecimal, exponents, a decimal point and a trailing line break are
    // refused rather than skipped, and 5000 digits must not overflow on the way. The two bytes of
    // the umlaut are negative where char is signed.
    const std::string bad[] = {"",         " ",   "+",          "-",           "--1",
                               "+-1",      " 1",  "1 ",         "1 2",         "0x10",
                               "1e3",      "1.0", "2147483648", "-2147483649", std::string(5000, '7'),
                               "\xc3\xa4", "1\n"};
    for (const auto& entry : bad) {
        test::ScriptedUi ui;
        Shell shell(ui);
        // The cancel ends the question loop, which would otherwise go on asking after the refusal.
        ui.inputs = {entry, std::nullopt};
        int a = 5;
        EXPECT_FALSE(inputInt1(shell, "C", "P", a)) << entry;
        EXPECT_EQ(a, 5) << entry;
        EXPECT_EQ(ui.beeps, 1) << entry;
        int v = 5;
        // The first dialog used up the queue, so it is filled again.
        ui.inputs = {entry, std::nullopt};
        EXPECT_FALSE(inputBoundedInt(shell, "C", "P", v, IntBoundMin, IntBoundMax)) << entry;
        EXPECT_EQ(v, 5) << entry;
    }
}

}  // namespace
}  // namespace zem
