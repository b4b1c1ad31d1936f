/*
 * Checks the keyword registry from definition to configuration: records are defined in a pass,
 * read and set by keyword, written out as a block of text lines, and changed again from lines of
 * that form. Small cases run on three hand-made records, while tests that need the real table
 * build a Workbench. A scripted UI records what the registry shows, so refusals are compared as
 * exact texts; ApplyConfigLine returns its text instead.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/app/shell.h"
#include "core/app/workbench.h"
#include "core/config/registry.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// A registry with a few hand-made records, independent of the full table.
struct SmallRegistry : ::testing::Test {
    // Members are built in the order they are declared: the shell takes ui and the registry takes
    // the shell, so these three lines must keep their order.
    test::ScriptedUi ui;
    Shell shell{ui};
    cparclass cpar{shell};

    void SetUp() override
    {
        cpar.beginDefinitionPass();
        // The arguments are keyword, default, description, min and max. Ukpair sets the ucfg mark
        // on the record, Ikpair leaves it off.
        cpar.Ukpair("b_u", 5, "bee", 0, 10);
        cpar.Ikpair("a_i", -3, "ay", -99, 99);
        cpar.Ikpair("B_open", 7, "open", kNoMin, kNoMax);
    }
};

TEST_F(SmallRegistry, KmiOfUndefinedKeywordReportsAndGivesZero)
{
    EXPECT_EQ(cpar.kmi("a_i"), -3);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(cpar.kmi("nope"), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage(), "kmi:\n   nope\nis no valid keyword,\nperhaps wrong typing in source.\n0 returned");
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(SmallRegistry, Setkmi1AcceptsWithinBoundsAndRefusesOthers)
{
    struct Case {
        const char* keyword;
        std::int32_t value;
        std::int32_t expected;  // value of the keyword afterwards
        const char* message;    // empty: none
    };
    const Case cases[] = {
        {"b_u", 10, 10, ""},
        {"b_u", 0, 0, ""},
        {"b_u", 11, 5, "setkmi_1:\n   b_u\ninput i=11\nout of range [0..10]\n kmi is not set"},
        {"a_i", -100, -3, "setkmi_1:\n   a_i\ninput i=-100\nout of range [-99..99]\n kmi is not set"},
        {"B_open", kNoMin, kNoMin, ""},
        {"B_open", kNoMax, kNoMax, ""},
    };
    for (const auto& c : cases) {
        // Defining the records afresh keeps a case from seeing the value stored by the one before:
        // after 10 and 0 were accepted, the refused 11 must leave the default 5. SetUp opens a new
        // pass, so calling it again reports no double definitions.
        SetUp();
        ui.messages.clear();
        cpar.setkmi_1(c.keyword, c.value);
        EXPECT_EQ(cpar.kmap.at(c.keyword).i, c.expected) << c.keyword << " " << c.value;
        EXPECT_EQ(ui.lastMessage(), c.message) << c.keyword << " " << c.value;
    }
    ui.messages.clear();
    cpar.setkmi_1("nope", 1);
    EXPECT_EQ(ui.lastMessage(),
              "setkmi_1:\n   nope\nis no valid keyword,\nperhaps wrong typing in source.\n kmi is not set");
    // The refused call must not have added a record for the unknown keyword on its way.
    EXPECT_EQ(cpar.kmap.count("nope"), 0u);
}

TEST(Registry, Setkmi1MessageOfTheTable)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.cpar.setkmi_1("Graph2_color_mode", 4);
    EXPECT_EQ(ui.lastMessage(), "setkmi_1:\n   Graph2_color_mode\ninput i=4\nout of range [0..3]\n kmi is not set");
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 0);
}

TEST_F(SmallRegistry, FindGivesTheRecordOrNull)
{
    // Unlike kmi, find shows no message for an unknown keyword, so the caller has to test for
    // null.
    const MMI* r = cpar.find("a_i");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->min, -99);
    EXPECT_EQ(r->max, 99);
    EXPECT_FALSE(r->ucfg);
    EXPECT_TRUE(cpar.find("b_u")->ucfg);
    EXPECT_EQ(cpar.find("A_i"), nullptr);  // case matters
    EXPECT_TRUE(ui.messages.empty());
}

// The first definition in a pass stands, whichever of the two calls made it, and the message names
// the call that was ignored.
TEST_F(SmallRegistry, DoubleDefinitionInOnePassIsReportedAndIgnored)
{
    cpar.Ikpair("b_u", 1, "other", 0, 1);
    EXPECT_EQ(ui.lastMessage(), "b_u\n already defined, new definition\n by Ikpair ignored");
    cpar.Ukpair("a_i", 1, "other", 0, 1);
    EXPECT_EQ(ui.lastMessage(), "a_i\n already defined, new definition\n by Ukpair ignored");
    EXPECT_EQ(cpar.kmap.at("b_u").i, 5);
    EXPECT_EQ(cpar.kmap.at("b_u").description, "bee");
    EXPECT_TRUE(cpar.kmap.at("b_u").ucfg);
    EXPECT_EQ(cpar.kmap.at("a_i").max, 99);
}

TEST_F(SmallRegistry, NewPassReplacesEarlierRecordsSilently)
{
    // A value set after the definition is not carried into the next pass: 9 gives way to the new
    // default 2.
    cpar.kmap.at("b_u").i = 9;
    cpar.beginDefinitionPass();
    cpar.Ikpair("b_u", 2, "new", 1, 3);
    EXPECT_TRUE(ui.messages.empty());
    const MMI& r = cpar.kmap.at("b_u");
    EXPECT_EQ(r.i, 2);
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 3);
    EXPECT_EQ(r.description, "new");
    EXPECT_FALSE(r.ucfg);
}

TEST_F(SmallRegistry, DefaultOutsideItsRangeIsFatal)
{
    const struct {
        std::int32_t value, min, max;
    } cases[] = {{11, 0, 10}, {-1, 0, 10}, {kNoMin, kNoMin + 1, kNoMax}};
    for (const auto& c : cases) {
        ui.messages.clear();
        try {
            // The exit arrives as a ProcessExit exception, so the test can go on; reaching the
            // next line means the bad default was accepted.
            cpar.Ukpair("bad_one", c.value, "x", c.min, c.max);
            ADD_FAILURE() << "no exit for " << c.value;
        } catch (const test::ProcessExit& e) {
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_EQ(ui.lastMessage(), "bad_one wrong initialized");
        // Nothing may be stored before the exit, since a leftover record could turn the next case
        // into a double definition instead of a range error.
        EXPECT_EQ(cpar.kmap.count("bad_one"), 0u);
    }
}

TEST(NextToken, SplitsAtTheFirstBlank)
{
    struct Case {
        const char* line;
        const char* word;
        const char* rest;
    };
    // NextToken returns the first word and leaves the remainder in its argument, trimmed at both
    // ends but with inner blanks kept: "  abc   def  ghi \r\n" gives "abc" and leaves "def  ghi".
    // A tab is trimmed at the ends but does not split a word, so "a\tb c" gives "a\tb". Control
    // characters and bytes above 127 belong to the word.
    const Case cases[] = {
        {"abc def", "abc", "def"}, {"  abc   def  ghi \r\n", "abc", "def  ghi"},
        {"abc", "abc", ""},        {"\tabc\t", "abc", ""},
        {"a\tb c", "a\tb", "c"},   {"", "", ""},
        {"   ", "", ""},           {"\r\n", "", ""},
        {"x\x01 y", "x\x01", "y"}, {"\xc3\xa4 b", "\xc3\xa4", "b"},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(NextToken(line), c.word) << '"' << c.line << '"';
        EXPECT_EQ(line, c.rest) << '"' << c.line << '"';
    }
}

TEST(DescriptionWithRange, ShowsOnlyTheBoundsThatExist)
{
    struct Case {
        std::int32_t min, max;
        const char* expected;
    };
    // The two int32 limits stand for a missing bound, so kNoMin prints nothing, while kNoMin + 1
    // is printed as a real bound.
    const Case cases[] = {
        {kNoMin, kNoMax, "d"},
        {kNoMin, 5, "d [i<=5]"},
        {1, kNoMax, "d [1<=i]"},
        {-99, 99, "d [-99<=i<=99]"},
        {kNoMin + 1, kNoMax, "d [-2147483647<=i]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionWithRange(MMI{0, c.min, c.max, "d", false}), c.expected);

    test::ScriptedUi ui;
    Workbench wb(ui);
    EXPECT_EQ(DescriptionWithRange(*wb.cpar.find("Slq_DefaultColWidth")), "default width of cells [1<=i]");
    EXPECT_EQ(DescriptionWithRange(*wb.cpar.find("Slq_xoffset_default")), "default x-offset in Slq");
    EXPECT_EQ(DescriptionWithRange(*wb.cpar.find("Graph2a_ny")),
              "Multi 1D graphs with last y_max (ny>0) or y_min (ny<0) [-99<=i<=99]");
}

TEST_F(SmallRegistry, WriteParameterLinesGivesTheExactBlock)
{
    cpar.kmap.at("B_open").i = kNoMin;
    std::ostringstream out;
    cpar.WriteParameterLines(out);
    // Keywords are sorted by byte value, which puts the capital B before a. The last column is the
    // mark, 1 only for the record made by Ukpair.
    EXPECT_EQ(out.str(), "\n"
                         ";the following lines contain several program parameters\n"
                         ";in the order: keyword i min max ucfg\n"
                         "B_open -2147483648 -2147483648 2147483647 0\n"
                         "a_i -3 -99 99 0\n"
                         "b_u 5 0 10 1\n"
                         "\n");
}

TEST(Registry, FullBlockIsInByteOrder)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    std::ostringstream out;
    wb.cpar.WriteParameterLines(out);
    std::istringstream in(out.str());
    std::string line, previous;
    int count = 0;
    std::size_t posF1 = 0, posFile = 0, posSlAlgadd = 0, posSlq = 0;
    for (int n = 0; std::getline(in, line); ++n) {
        // The block opens with an empty line and two comment lines, n = 0 to 2, and closes with
        // another empty line; the others hold one record each.
        if (n < 3 || line.empty())
            continue;
        std::string rest = line;
        const std::string keyword = NextToken(rest);
        // Strictly less rules out a repeated keyword as well as a wrong order, and the empty
        // starting value lets the first keyword pass.
        EXPECT_LT(previous, keyword);
        previous = keyword;
        ++count;
        if (keyword == "F1_Initial_Active_Page")
            posF1 = n;
        if (keyword == "File_in_nelast")
            posFile = n;
        if (keyword == "SlAlgadd_DefaultColWidth")
            posSlAlgadd = n;
        if (keyword == "Slq_ColCount")
            posSlq = n;
    }
    // This is the size of the full table, so adding or removing a keyword there means changing the
    // number here.
    EXPECT_EQ(count, 85);
    EXPECT_LT(posF1, posFile);
    EXPECT_LT(posSlAlgadd, posSlq);
    // The line feeds on both sides pin the whole line, so an extra column would not match.
    EXPECT_NE(out.str().find("\nSlq_ColCount 20 2 1000 1\n"), std::string::npos);
    EXPECT_NE(out.str().find("\nGraph2_color_mode 0 0 3 0\n"), std::string::npos);
}

TEST(ApplyConfigLine, TakesOverOrReportsTheLine)
{
    struct Case {
        const char* keyword;
        const char* rest;
        bool all;
        const char* error;
        std::int32_t value;  // of the keyword afterwards (20 = unchanged for Slq_ColCount)
    };
    // The words are read as value, min and max, and the first one that is no 32-bit integer is
    // named; a fourth word may be absent. The value must then fit the line's own bounds: "30 40
    // 1000 1" fails on the line's min 40, although the registry allows values from 2. A refused
    // line leaves the default 20.
    const Case cases[] = {
        {"Slq_ColCount", "30 2 1000 1", true, "", 30},
        {"Slq_ColCount", "30 2 1000 1", false, "", 30},  // marked "u"
        {"Slq_ColCount", "  30   2 1000", true, "", 30},
        {"Slq_ColCount", "+30 +2 1000", true, "", 30},
        {"Slq_ColCount", "30 40 1000 1", true, "Slq_ColCount i = 30 < 40 = min", 20},
        {"Slq_ColCount", "30 2 25 1", true, "Slq_ColCount i = 30 > 25 = max", 20},
        {"Slq_ColCount", "x 2 1000 1", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "30 y 1000 1", true, "Slq_ColCount: min is no int", 20},
        {"Slq_ColCount", "30 2 z 1", true, "Slq_ColCount: max is no int", 20},
        {"Slq_ColCount", "30 2", true, "Slq_ColCount: max is no int", 20},
        {"Slq_ColCount", "", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "2147483648 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "--1 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "+-1 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "- 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "1e3 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "5abc 2 1000", true, "Slq_ColCount: i is no int", 20},
        {"Slq_ColCount", "30 -2147483649 1000", true, "Slq_ColCount: min is no int", 20},
        // Within the line's bounds but beyond the registry's: the registry's hold.
        {"Slq_ColCount", "5000 2 9000 1", true, "Slq_ColCount i = 5000 > 1000 = max", 20},
        {"Slq_ColCount", "1 0 9000 1", true, "Slq_ColCount i = 1 < 2 = min", 20},
        {"Graph2_RB_re_im_qa_qq_cntAt_12", "12 0 9 0", true, "Graph2_RB_re_im_qa_qq_cntAt_12 i = 12 > 9 = max", 0},
        // Not marked "u" and not all: ignored even when faulty.
        {"Graph2_color_mode", "3 0 3 0", false, "", 0},
        {"Graph2_color_mode", "x", false, "", 0},
        {"Graph2_color_mode", "3 0 3 0", true, "", 3},
        {"Graph2a_ny", "-99 -99 99 0", true, "", -99},
    };
    for (const auto& c : cases) {
        // A new Workbench for each case brings the table's defaults back, which the expected
        // values of refused lines rely on.
        test::ScriptedUi ui;
        Workbench wb(ui);
        EXPECT_EQ(wb.cpar.ApplyConfigLine(c.keyword, c.rest, c.all), c.error) << c.keyword << " " << c.rest;
        EXPECT_EQ(wb.cpar.kmi(c.keyword), c.value) << c.keyword << " " << c.rest;
        // Faults are handed back to the caller as text, not shown to the user.
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(ApplyConfigLine, UndefinedKeywordIsIgnored)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const Kmap before = wb.cpar.kmap;
    // The result is empty, just as for a line taken over, so a caller cannot tell the two apart.
    EXPECT_EQ(wb.cpar.ApplyConfigLine("Unknown_thing", "1 2 3", true), "");
    EXPECT_EQ(wb.cpar.kmap.size(), before.size());
    EXPECT_EQ(wb.cpar.kmap.count("Unknown_thing"), 0u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ApplyConfigLine, KeepsTheRegistrysBoundsDescriptionAndMark)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // The line ends in 0, yet the record stays marked: the value is what a line changes.
    EXPECT_EQ(wb.cpar.ApplyConfigLine("Graph_num_precision", "9 1 17 0", true), "");
    const MMI& r = wb.cpar.kmap.at("Graph_num_precision");
    EXPECT_EQ(r.i, 9);
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 17);
    EXPECT_TRUE(r.ucfg);
    EXPECT_EQ(r.description, "Lettering precision");
}

}  // namespace
}  // namespace zem
