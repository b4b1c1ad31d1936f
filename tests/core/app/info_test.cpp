/*
 * Checks the texts of the information and state boxes and the helpers they are built from: the
 * decoded build date, the lattice report, durations and available memory. Most tests call a text
 * function directly and compare its result, and a few run the whole box through the scripted
 * interface. The state text is put together from the lattice report, an optional paragraph on the
 * last run, a hint on the buttons and a count of exact and floating quantities. The memory probe
 * is passed in as a function, which lets a test see when it is called.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/app/build_date.h"
#include "core/app/info.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// All points share the same n and differ in coordinate 1, so exactly count separate non-zero
// points result and the last n is lastStep.
void fill(Lmap& map, int count, int lastStep)
{
    for (int i = 0; i < count; ++i) {
        Lk k;
        k.coo[LkIndexN] = lastStep;
        k.coo[1] = i;
        map.set_point(k, cotyp(1));
    }
}

struct DateCase {
    const char* text;
    int year, month, day;
    bool invalid;
};

TEST(BuildDate, DecodesCompilerDateText)
{
    // The text has the form of the standard __DATE__ macro, in which a one-digit day is padded
    // with a blank. Month names are matched with their case, so jun is unknown. An unknown month
    // becomes 999, while year and day are still decoded; an empty text gives 0 for both.
    const DateCase cases[] = {
        {"Jun  5 2005", 2005, 6, 5, false},   {"Dec 18 2026", 2026, 12, 18, false},
        {"Jan  1 1999", 1999, 1, 1, false},   {"Nix  3 2001", 2001, 999, 3, true},  // index 0 of the table is no month
        {"jun 10 2010", 2010, 999, 10, true}, {"", 0, 999, 0, true},
    };
    for (const auto& c : cases) {
        test::ScriptedUi ui;
        Shell shell(ui);
        CompilationDateClass d;
        d.decode(shell, c.text);
        EXPECT_EQ(d.year, c.year) << c.text;
        EXPECT_EQ(d.month, c.month) << c.text;
        EXPECT_EQ(d.day, c.day) << c.text;
        EXPECT_EQ(d.text, c.text);
        if (c.invalid) {
            // One message and one beep, even where year and day are missing as well.
            EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Invalid Mmm"}) << c.text;
            EXPECT_EQ(ui.beeps, 1);
        } else {
            EXPECT_TRUE(ui.messages.empty()) << c.text;
        }
    }
}

TEST(BuildDate, TheLibrarysOwnDateDecodes)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    CompilationDateClass d;
    d.decode(shell, CompilerDateText());
    // The date changes with the build, so only limits can be tested. A bad month would show up as
    // a message here.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_GE(d.year, 2020);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.day, 31);
}

TEST(Info, TextAndPlainBox)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    CompilationDateClass d;
    d.decode(wb.shell, "Jun  5 2005");
    ShowInfo(wb, d);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.beeps, 0);
    const std::string& t = ui.messages[0].text;
    // Only the start of the text is compared, by searching backwards from position 0.
    EXPECT_EQ(t.rfind("Date of this version:  Jun  5 2005\n\nDescription:\n Software for testing algorithms\n"
                      " on multidimensional numerical lattices\n and for visualization the results\n\nFurther info:\n",
                      0),
              0u);
    EXPECT_NE(t.find("zem.hlp"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 2), " \n");
}

TEST(State, LatticeReportWithThousandPoints)
{
    Lmap map;
    fill(map, 1000, 4);
    // A point takes 176 bytes, so 1000 points take 176000, shown as 176.000 KB with 1000 bytes to
    // the KB.
    EXPECT_EQ(LatticeReport(map),
              "Lattice: 1000 non-zero points\nused bytes: 1000 * 176 = 176000\nnlast = 4 (176.000 KB = 1000e)");
    EXPECT_EQ(LatticeReport(Lmap{}), "Lattice: 0 non-zero points\nused bytes: 0 * 176 = 0\n Lattices are empty. ");
}

TEST(State, TimingParagraphOnlyAfterARun)
{
    Lmap map;
    AlgaddTables aat;
    // This ending follows both with and without the timing paragraph; the map is empty, hence two
    // zero counts.
    const std::string tail =
        "\n\nPress <All> to check all available memory\nelse <OK>\n\nQuantities: 0 exact, 0 floating";
    EXPECT_EQ(StateText(map, aat), LatticeReport(map) + tail);

    // 125 seconds are 2 minutes and 5 seconds, and over 10 steps they average 12.5.
    aat.aa_last_steps = 10;
    aat.aa_last_seconds = 125;
    EXPECT_EQ(StateText(map, aat), LatticeReport(map) +
                                       "\n\nThe last 10 steps of Algadd needed 125 sec\n resp. 0 hours 2 min 5 sec"
                                       "\n(average: 12.5 seconds per step)" +
                                       tail);

    // The time is not zero, so the paragraph still appears, but an average would divide by zero
    // and print as infinity or not-a-number.
    aat.aa_last_steps = 0;  // broke off in its first step
    const std::string t = StateText(map, aat);
    EXPECT_NE(t.find("The last 0 steps of Algadd needed 125 sec"), std::string::npos);
    EXPECT_EQ(t.find("inf"), std::string::npos);
    EXPECT_EQ(t.find("INF"), std::string::npos);
    EXPECT_EQ(t.find("NAN"), std::string::npos);
}

TEST(State, LastLineCountsExactAndFloatingQuantities)
{
    Lmap map;
    AlgaddTables aat;
    struct Point {
        int l;
        cotyp q;
    };
    // Floating as soon as one part is a double, whatever its value.
    const Point points[] = {
        {0, cotyp(1, 3, 0, 1)},
        {0, cotyp(-2147483647)},
        {1, cotyp(ratyp(4635.0))},
        {1, cotyp(ratyp(1, 2), ratyp(-0.5))},
        {2, cotyp(ratyp(2147483646, 3), ratyp(7))},
        {2, cotyp(ratyp(1), ratyp(0.0))},
    };
    int k1 = 0;
    for (const Point& p : points) {
        Lk k;
        // A coordinate of its own for each point keeps one from overwriting another.
        k.coo[1] = k1++;
        k.coo[LkIndexL] = p.l;
        map.set_point(k, p.q);
    }
    const std::string t = StateText(map, aat);
    const std::string last = "\n\nQuantities: 3 exact, 3 floating";
    ASSERT_GE(t.size(), last.size());
    EXPECT_EQ(t.substr(t.size() - last.size()), last);
    EXPECT_NE(t.find("\nelse <OK>" + last), std::string::npos);
}

TEST(State, DurationText)
{
    EXPECT_EQ(DurationText(0), "0 hours 0 min 0 sec");
    EXPECT_EQ(DurationText(125), "0 hours 2 min 5 sec");
    EXPECT_EQ(DurationText(3600), "1 hours 0 min 0 sec");
    // 90061 is 25 * 3600 + 60 + 1; hours run past 24 instead of turning into days.
    EXPECT_EQ(DurationText(90061), "25 hours 1 min 1 sec");
}

TEST(State, MeminfoGivesAvailablePlusFreeSwap)
{
    std::istringstream full("MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    8000000 kB\n"
                            "SwapTotal:       2000000 kB\nSwapFree:        1500000 kB\n");
    // Available memory and free swap are added in kB of 1024 bytes and given in megabytes of
    // 1000000 bytes: 9500000 kB make 9728.
    EXPECT_DOUBLE_EQ(MegabytesFromMeminfo(full), (8000000.0 + 1500000.0) * 1024 / 1e6);
    // Without a MemAvailable line MemFree is used instead, here 1000 kB or 1.024 megabytes.
    std::istringstream old("MemFree:  1000 kB\nSwapFree: 0 kB\n");
    EXPECT_DOUBLE_EQ(MegabytesFromMeminfo(old), 1000.0 * 1024 / 1e6);
    std::istringstream junk("nothing here\n");
    EXPECT_EQ(MegabytesFromMeminfo(junk), 0.0);
    EXPECT_GT(AllocatableMegabytes(), 0.0);
}

TEST(State, BoxWithOkAndAllRunsProbeOnlyForAll)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // Counts the calls, since probing is wanted only after All has been pressed.
    int probes = 0;
    auto probe = [&] {
        ++probes;
        return 1234.9;
    };
    ShowState(wb, probe);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OkAll);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.messages[0].text, StateText(wb.store.map, wb.aat));
    EXPECT_EQ(probes, 0);

    ui.answers = {MsgAnswer::All};
    ShowState(wb, probe);
    EXPECT_EQ(probes, 1);
    // One box from the first call, then the state box and the result box of the second.
    ASSERT_EQ(ui.messages.size(), 3u);
    // The fraction is cut off, not rounded: 1234.9 is shown as 1234.
    EXPECT_EQ(ui.messages[2].text, "1234 MB are allocatable\nusing RAM and virtual memory on HD");
    EXPECT_EQ(ui.messages[2].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.beeps, 0);
}

}  // namespace
}  // namespace zem
