/*
 * Exercises ParseDataLine, which takes one line of a data file, applies it to a Workbench and
 * returns an error text that is empty when the line was accepted. What kind of line it was comes
 * back through status, and the first field of an e_lpd line through lsiz. The fixture keeps one
 * Workbench for the length of a test, so successive parse calls build on each other's state, and
 * the tests then compare the store, the tables, the parameters or the captions with expected
 * values. Rejected, ignored and step-limited lines are covered along with the question of what a
 * partly faulty line leaves behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/datafile/data_file_reader.h"
#include "datafile_fixture.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Builds n fields with a blank after each one, the last included, so a caller can append a further
// field directly: ints(32) + "0" is a line tail of 33 fields, whereas ints(31) + "-" puts the bad
// field at index 31.
std::string ints(int n, const std::string& v = "0")
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += v + " ";
    return s;
}

// GoogleTest constructs a new fixture object for each TEST_F, so nothing stored by one test
// reaches the next.
class Lines : public ::testing::Test {
protected:
    // Has to stay declared before wb: members are initialised in declaration order, and wb is
    // constructed from ui.
    ScriptedUi ui;
    Workbench wb{ui};
    std::int32_t lsiz = 0;
    int status = -1;

    // Passes the fixture's lsiz and status as output arguments, so after a call they describe the
    // line just parsed. The default nelast sets no step limit; a number or ReadConfigOnly
    // restricts what is stored.
    std::string parse(const std::string& line, std::int32_t nelast = ReadAllSteps)
    {
        return ParseDataLine(wb, lsiz, status, nelast, line);
    }
};

TEST_F(Lines, ErrorTexts)
{
    // Owns its strings because many lines are concatenated at run time.
    struct Case {
        std::string line;
        std::string error;
    };
    // A complete set of 32 coordinates. A point line needs one field more, the quantity, which is
    // why k32 alone yields "32 instead of 33".
    const std::string k32 = ints(32);
    // The expected texts pin down where parsing stops. Field indices count from 0, so five good
    // coordinates followed by "q" report index 5. A point line reports how many fields were
    // converted: 2147483648 does not fit a 32-bit int and 5abc is not a whole number, so both stop
    // the count at 2. A line with no fields gives -1, as sscanf does at end of input.
    const std::vector<Case> cases = {
        // points
        {"e_l " + k32, "entry_lattice: sscanf = 32 instead of 33"},
        {"e_l", "entry_lattice: sscanf = -1 instead of 33"},
        {"e_l    ", "entry_lattice: sscanf = -1 instead of 33"},
        {"e_l 1 2 x", "entry_lattice: sscanf = 2 instead of 33"},
        {"e_l 1 2 2147483648 " + k32, "entry_lattice: sscanf = 2 instead of 33"},
        {"e_l 1 2 5abc " + k32, "entry_lattice: sscanf = 2 instead of 33"},
        {"e_l " + k32 + "0", "entry_lattice: NullQuantity input is redundant"},
        {"e_l " + k32 + "0/5-0i", "entry_lattice: NullQuantity input is redundant"},
        {"e_l " + k32 + "1/0", "entry_lattice: Error in cotyp quantity"},
        {"e_l " + k32 + "abc", "entry_lattice: Error in cotyp quantity"},
        {"e_l " + k32 + std::string(1000001, '1'), "entry_lattice: quantity text longer than 1000000 characters"},
        // Algadd entries
        {"e_aa x 0 1 0 " + k32, "entry_algadd: aanr_read no int"},
        {"e_aa 16 0 1 0 " + k32, "entry_algadd: aanr_read=16 > Algadd_TableCount=16"},
        {"e_aa -1 0 1 0 " + k32, "entry_algadd: aanr_read=-1 < 0"},
        {"e_aa 0 y 1 0 " + k32, "entry_algadd: i_entry no int"},
        {"e_aa 0 256 1 0 " + k32, "entry_algadd: i_entry_read=256 > Algadd_EntryCount=256"},
        {"e_aa 0 -3 1 0 " + k32, "entry_algadd: i_entry_read=-3 < 0"},
        {"e_aa 0 0 1/0 0 " + k32, "entry_algadd: p no cotyp"},
        {"e_aa 0 0 1 z " + k32, "entry_algadd: ldest no int"},
        {"e_aa 0 0 1 0 " + ints(5) + "q", "entry_algadd: Error in coo[sl_icoo(5)]"},
        {"e_aa 0 0 1 0 " + ints(31), "entry_algadd: Error in coo[sl_icoo(31)]"},
        {"e_aa 0 0 1 0 " + k32 + "7", "e_aa: end of line expected"},
        // selected entry range
        {"e_aa_imm_p a 3", "entry_aa_imm_selected_p: min no int"},
        {"e_aa_imm_p 3", "entry_aa_imm_selected_p: max no int"},
        {"e_aa_imm_p 3 4 5", "e_aa_imm_p: end of line expected"},
        // point count line
        {"e_lpd x 176 32", "e_lpd: lsiz_of_infile is no int"},
        {"e_lpd 2 y 32", "e_lpd: lpsiz is no int"},
        {"e_lpd 2 176", "e_lpd: mdim is no int"},
        {"e_lpd 2 176 32 1", "e_lpd: end of line expected"},
        {"e_lpd 2 176 31", "e_lpd mdim = 31 != 32 = MaxDimCount"},
        // view
        {"e_xdim_ydim x 0", "e_xdim_ydim: xdim is no int"},
        {"e_xdim_ydim 1", "e_xdim_ydim: ydim is no int"},
        {"e_xdim_ydim 1 0 0", "e_xdim_ydim: end of line expected"},
        {"e_xdim_ydim 32 0", "e_xdim_ydim: xdim = 32 out of range 0..31"},
        {"e_xdim_ydim 1 -1", "e_xdim_ydim: ydim = -1 out of range 0..31"},
        {"e_lkoffset " + ints(5) + "x " + ints(26), "e_lkoffset Error in coo[sl_icoo(5)]"},
        {"e_lkoffset " + k32 + "1", "e_lkoffset: end of line expected"},
        // Graph2a table
        {"e_g2at " + ints(10) + "u", "e_g2at Error in iym[10]"},
        {"e_g2at " + ints(98), "e_g2at Error in iym[98]"},
        {"e_g2at " + ints(99) + "0", "e_g2at: end of line expected"},
        {"e_g2at 128", "e_g2at: iym[0] = 128 out of range -128..127"},
        // Sums1 tables
        {"e_ix1g_ix2g_iy1g2_iy2g2 x 1 1 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: ita_loc is no int"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 32 1 1 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: ita_loc out of range"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 -1 1 1 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: ita_loc out of range"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 a 1 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: ta[ita_loc].icoo_along_x_in_g[0] is no int"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 1 a 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: ta[ita_loc].icoo_along_x_in_g[1] is no int"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 1 1 a 0", "e_ix1g_ix2g_iy1g2_iy2g2: ta[ita_loc].icoo_along_y_in_g2[0] is no int"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 1 1 0", "e_ix1g_ix2g_iy1g2_iy2g2: ta[ita_loc].icoo_along_y_in_g2[1] is no int"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 1 1 0 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: end of line expected"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 1 32 0 0", "e_ix1g_ix2g_iy1g2_iy2g2: axis index 32 out of range 0..31"},
        {"e_ix1g_ix2g_iy1g2_iy2g2 3 2 1 2 0", "e_ix1g_ix2g_iy1g2_iy2g2: x and y axis of a range must differ"},
        {"e_sums1_range1min q " + k32, "e_sums1_range1min: ita_loc is no int"},
        {"e_sums1_range2max 40 " + k32, "e_sums1_range2max: ita_loc out of range"},
        {"e_sums1_range1max 2 " + ints(31) + "-", "e_sums1_range1max Error in coo[sl_icoo(31)]"},
        {"e_sums1_range2min 2 " + k32 + " 1", "e_sums1_range2min: end of line expected"},
        // parameter lines
        {"Slq_ColCount x 2 1000 1", "Slq_ColCount: i is no int"},
        {"Graph2_RB_re_im_qa_qq_cntAt_12 12 0 9 0", "Graph2_RB_re_im_qa_qq_cntAt_12 i = 12 > 9 = max"},
    };
    for (const Case& c : cases) {
        // A faulty line can still apply the fields in front of the fault, so a Workbench shared
        // between cases would carry values from one case into another.
        Workbench fresh(ui);
        EXPECT_EQ(ParseDataLine(fresh, lsiz, status, ReadAllSteps, c.line), c.error) << c.line;
        EXPECT_NE(status, LinePointStored) << c.line;
    }
}

TEST_F(Lines, AcceptedLinesAndEmptyOnes)
{
    // An unknown keyword is skipped without an error, just like blank lines and those starting
    // with a semicolon. The numeric lines sit at the edge of their ranges: table 15 and entry 255
    // are the last ones accepted, as is 31 for xdim.
    for (const std::string& line : std::vector<std::string>{
             "", "   ", "\t\r", ";comment", "   ;indented comment", "unknown_keyword 1 2 3", "e_dt", "e_dt x = y",
             "e_lpd 2 176 32", "e_aa 15 255 0 0 " + ints(32), "e_xdim_ydim 31 0", "Slq_ColCount 30 2 1000 1"}) {
        EXPECT_EQ(parse(line), "") << line;
        EXPECT_EQ(status, LineOther) << line;
    }
    EXPECT_EQ(wb.cpar.kmi("Slq_ColCount"), 30);
    EXPECT_EQ(lsiz, 2);
    EXPECT_EQ(wb.store.view.xdim, 31);
}

TEST_F(Lines, PointIsStoredInTableOrder)
{
    EXPECT_EQ(parse("e_l 2 3 -1 " + ints(29) + "1/2"), "");
    EXPECT_EQ(status, LinePointStored);
    // Only the three coordinates that differ from 0 are set; the lookup relies on a default Lk
    // being 0 elsewhere. The line's fields go to LkIndexL first, then LkIndexN, then coo[1], so
    // text order is not array order.
    Lk k;
    k.coo[LkIndexL] = 2;
    k.coo[LkIndexN] = 3;
    k.coo[1] = -1;
    EXPECT_EQ(wb.store.map.get_point(k), cotyp(ratyp(1, 2)));
    EXPECT_EQ(wb.store.map.size(), 1u);
    // Tabs separate the numbers of a point line as well; text after the quantity is ignored.
    EXPECT_EQ(parse("e_l 7\t" + ints(31) + "3 trailing words"), "");
    EXPECT_EQ(wb.store.map.size(), 2u);
    EXPECT_EQ(parse("e_l 2 3 -1 " + ints(29) + "5"), "entry_lattice: coordinate already occupied");
    // The rejected duplicate must not overwrite the quantity stored first.
    EXPECT_EQ(wb.store.map.get_point(k), cotyp(ratyp(1, 2)));
}

TEST_F(Lines, QuantitiesAtTheLimitsOfBothForms)
{
    // One text is tried in two places, as the quantity of a point and as p of an Algadd entry. The
    // exact flags say whether a part is kept as a rational number or as a double.
    struct Case {
        const char* text;
        const char* error;  // empty: stored
        bool reExact, imExact;
        double re, im;
    };
    const double big = 1.7976931348623157e308;
    // In the second case -4/-2147483648 has two negative signs and reduces to 1/536870912, which
    // is exact. 2147483647/3 and -2147483648/3 have no common factor to cancel, and their real
    // parts end up as doubles. The two parts are judged separately, so an inexact real part can
    // stand beside an exact imaginary one.
    const Case cases[] = {
        // A fraction is reduced before the exact bounds apply.
        {"-2147483648/2", "", true, true, -1073741824.0, 0},
        {"-2147483648/4-4/-2147483648i", "", true, true, -536870912.0, 1.0 / 536870912.0},
        {"2147483647/3", "", false, true, 2147483647.0 / 3.0, 0},
        {"-2147483648/3+1i", "", false, true, -2147483648.0 / 3.0, 1},
        // The largest and smallest doubles are quantities; beyond them nothing is.
        {"1.7976931348623157E+308", "", false, true, big, 0},
        {"-1.7976931348623157E+308-1.7976931348623157E+308i", "", false, false, -big, -big},
        {"4.9E-324", "", false, true, 4.9e-324, 0},
        {"1.8E+308", "Error in cotyp quantity", false, false, 0, 0},
        {"1-1E+309i", "Error in cotyp quantity", false, false, 0, 0},
        {"INF", "Error in cotyp quantity", false, false, 0, 0},
        {"-INF", "Error in cotyp quantity", false, false, 0, 0},
        {"INF+NANi", "Error in cotyp quantity", false, false, 0, 0},
        {"1+NANi", "Error in cotyp quantity", false, false, 0, 0},
    };
    // Gives each case its own point and its own table entry; with a fixed coordinate the second
    // stored point would be refused as already occupied.
    int k1 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ++k1;
        const std::string err = parse("e_l 0 0 " + std::to_string(k1) + " " + ints(29) + c.text);
        const std::string pErr = parse("e_aa 0 " + std::to_string(k1) + " " + c.text + " 0 " + ints(32));
        Lk k;
        k.coo[1] = k1;
        if (*c.error) {
            EXPECT_EQ(err, std::string("entry_lattice: ") + c.error);
            EXPECT_EQ(pErr, "entry_algadd: p no cotyp");
            // A coordinate without a stored point reads as zero, so this shows that the faulty
            // quantity left nothing behind.
            EXPECT_TRUE(wb.store.map.get_point(k).is_zero());
            continue;
        }
        ASSERT_EQ(err, "");
        ASSERT_EQ(pErr, "");
        // The same checks run on both copies, the point's quantity and the entry's p. The
        // comparisons below are exact, without a tolerance, so a conversion off by one bit would
        // fail.
        for (const cotyp& q : {wb.store.map.get_point(k), wb.aat.tables[0][k1].p}) {
            EXPECT_EQ(q.re().isrational(), c.reExact);
            EXPECT_EQ(q.im().isrational(), c.imExact);
            EXPECT_EQ(q.qre(), c.re);
            EXPECT_EQ(q.qim(), c.im);
        }
    }
}

TEST_F(Lines, PointsOutOfKeyOrderAreStoredToo)
{
    EXPECT_EQ(parse("e_l 0 5 " + ints(30) + "1"), "");
    EXPECT_EQ(parse("e_l 0 1 " + ints(30) + "2"), "");
    EXPECT_EQ(parse("e_l 0 1 " + ints(30) + "3"), "entry_lattice: coordinate already occupied");
    ASSERT_EQ(wb.store.map.size(), 2u);
    // The map is ordered by key: the point with second coordinate 1 comes first although it was
    // parsed after the one with 5. Its value 2 also shows that the refused third line changed
    // nothing.
    EXPECT_EQ(wb.store.map.begin()->second, cotyp(2));
}

TEST_F(Lines, StepLimit)
{
    // The limit is inclusive and is compared with the second coordinate: with a limit of 3, a
    // point at 3 is stored, while one at 4 is accepted without error but not stored.
    EXPECT_EQ(parse("e_l 0 3 " + ints(30) + "1", 3), "");
    EXPECT_EQ(status, LinePointStored);
    EXPECT_EQ(parse("e_l 0 4 " + ints(30) + "1", 3), "");
    EXPECT_EQ(status, LinePointBeyondLimit);
    EXPECT_EQ(wb.store.map.size(), 1u);
    // A faulty point is reported before the limit is looked at.
    EXPECT_EQ(parse("e_l 0 9 " + ints(30) + "0", 3), "entry_lattice: NullQuantity input is redundant");
}

TEST_F(Lines, ConfigurationOnly)
{
    // A preset text makes it visible that the comment line below neither replaces nor extends it.
    wb.comment = "keep";
    EXPECT_EQ(parse("\"new line", ReadConfigOnly), "");
    EXPECT_EQ(parse("e_aa 0 0 5 0 " + ints(32), ReadConfigOnly), "");
    EXPECT_EQ(parse("e_xdim_ydim 5 6", ReadConfigOnly), "");
    EXPECT_EQ(parse("e_g2at 1 2 3", ReadConfigOnly), "");
    EXPECT_EQ(parse("e_dt 1.1.2000 = x", ReadConfigOnly), "");
    EXPECT_EQ(wb.comment, "keep");
    EXPECT_EQ(wb.aat.aa_used_entries(0), 0);
    EXPECT_EQ(wb.store.view.xdim, 1);
    EXPECT_EQ(wb.g2at.states[1], 0);
    EXPECT_EQ(wb.caption_prefix, "zem (no file specified)");
    // In this mode a valid point is reported as beyond the limit, not as an error, and the map
    // stays empty.
    EXPECT_EQ(parse("e_l 0 0 " + ints(30) + "1", ReadConfigOnly), "");
    EXPECT_EQ(status, LinePointBeyondLimit);
    EXPECT_TRUE(wb.store.map.empty());

    // Before a data file was read every parameter counts, afterwards only the uniform ones.
    EXPECT_EQ(parse("Graph2_color_mode 3 0 3 0", ReadConfigOnly), "");
    EXPECT_EQ(parse("Sums_lt_precision 9 0 2147483647 1", ReadConfigOnly), "");
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 3);
    EXPECT_EQ(wb.cpar.kmi("Sums_lt_precision"), 9);
    // From here on the same two parameters are sent again with new values: the one whose line ends
    // in 0 keeps its 3, the one whose line ends in 1 changes from 9 to 5.
    wb.file_was_read = true;
    EXPECT_EQ(parse("Graph2_color_mode 1 0 3 0", ReadConfigOnly), "");
    EXPECT_EQ(parse("Sums_lt_precision 5 0 2147483647 1", ReadConfigOnly), "");
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 3);
    EXPECT_EQ(wb.cpar.kmi("Sums_lt_precision"), 5);
}

TEST_F(Lines, FieldsBeforeAFaultyOneAreApplied)
{
    // Starting from a cleared offset, the 0 found in coo[4] proves that the fields after the
    // faulty one were not reached.
    wb.store.view.offset = Lk{};
    EXPECT_EQ(parse("e_lkoffset 1 2 3 4 5 x " + ints(26)), "e_lkoffset Error in coo[sl_icoo(5)]");
    EXPECT_EQ(wb.store.view.offset.coo[LkIndexL], 1);
    EXPECT_EQ(wb.store.view.offset.coo[0], 2);
    EXPECT_EQ(wb.store.view.offset.coo[2], 4);
    EXPECT_EQ(wb.store.view.offset.coo[3], 5);
    EXPECT_EQ(wb.store.view.offset.coo[4], 0);

    EXPECT_EQ(parse("e_aa 3 7 2/3 4 9 x"), "entry_algadd: Error in coo[sl_icoo(1)]");
    const AlgaddEntry& e = wb.aat.tables[3][7];
    EXPECT_EQ(e.p, cotyp(ratyp(2, 3)));
    EXPECT_EQ(e.ldest, 4);
    EXPECT_EQ(e.coo[LkIndexL], 9);
    // The field meant for coo[0] was the faulty x, so the entry still holds the 1 it had before
    // the line.
    EXPECT_EQ(e.coo[0], 1);

    EXPECT_EQ(parse("e_g2at 5 -6 x"), "e_g2at Error in iym[2]");
    EXPECT_EQ(wb.g2at.states[0], 5);
    EXPECT_EQ(wb.g2at.states[1], -6);

    EXPECT_EQ(parse("e_xdim_ydim 4 40"), "e_xdim_ydim: ydim = 40 out of range 0..31");
    EXPECT_EQ(wb.store.view.xdim, 4);
    EXPECT_EQ(wb.store.view.ydim, 0);

    EXPECT_EQ(parse("e_lpd 12 x 32"), "e_lpd: lpsiz is no int");
    // The line failed at its second field, yet lsiz has already taken the first; a caller cannot
    // take an error to mean that lsiz is unchanged.
    EXPECT_EQ(lsiz, 12);
}

TEST_F(Lines, RangeTableLines)
{
    EXPECT_EQ(parse("e_ix1g_ix2g_iy1g2_iy2g2 5 2 3 0 4"), "");
    // A reference into the Workbench, so the checks after later parse calls see the updated table.
    // Unlike the lines in the test above, an axis line is applied as a whole or not at all.
    const RangeTable& t = wb.s1.tables[5];
    EXPECT_EQ(t.ix1g, 2);
    EXPECT_EQ(t.ix2g, 3);
    EXPECT_EQ(t.iy1g2, 0);
    EXPECT_EQ(t.iy2g2, 4);
    // Swapping the axes is fine even though the first field alone would clash.
    EXPECT_EQ(parse("e_ix1g_ix2g_iy1g2_iy2g2 5 0 4 2 3"), "");
    EXPECT_EQ(t.ix1g, 0);
    EXPECT_EQ(t.iy1g2, 2);
    // A line that would leave x = y keeps the table's axes.
    EXPECT_NE(parse("e_ix1g_ix2g_iy1g2_iy2g2 5 2 x"), "");
    EXPECT_EQ(t.ix1g, 0);
    EXPECT_EQ(t.ix2g, 4);

    EXPECT_EQ(parse("e_sums1_range1min 5 -2147483648 1 " + ints(30, "-7")), "");
    EXPECT_EQ(parse("e_sums1_range1max 5 " + ints(32, "8")), "");
    EXPECT_EQ(parse("e_sums1_range2min 5 " + ints(32, "9")), "");
    EXPECT_EQ(parse("e_sums1_range2max 5 " + ints(32, "10")), "");
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
    // spelled as a plain int literal. The first field goes to LkIndexL, the second to index 0 and
    // the last to index 30.
    EXPECT_EQ(t.r1min[LkIndexL], -2147483647 - 1);
    EXPECT_EQ(t.r1min[0], 1);
    EXPECT_EQ(t.r1min[30], -7);
    EXPECT_EQ(t.r1max[7], 8);
    EXPECT_EQ(t.r2min[7], 9);
    EXPECT_EQ(t.r2max[7], 10);
    // The neighbouring table must still equal the default, which would fail if a line wrote to the
    // wrong table index.
    EXPECT_EQ(wb.s1.tables[4], DefaultRangeTable());
}

TEST_F(Lines, SelectedEntryRange)
{
    wb.aat.imm_selected_p = {10, 20};
    // At level 3 an inverted range produces a message, at level 2 it is dropped silently. Neither
    // is a parse error, so the returned text is empty both times.
    wb.shell.setWl(3);
    EXPECT_EQ(parse("e_aa_imm_p 9 3"), "");
    EXPECT_EQ(ui.lastMessage(), "Selection ignored because min>max");
    EXPECT_EQ(wb.aat.imm_selected_p.min, 10);
    EXPECT_EQ(wb.aat.imm_selected_p.max, 20);
    wb.shell.setWl(2);
    ui.messages.clear();
    EXPECT_EQ(parse("e_aa_imm_p 9 3"), "");
    EXPECT_TRUE(ui.messages.empty());
    // Limits outside the table are clamped to the entry indices 0..255 instead of being rejected.
    EXPECT_EQ(parse("e_aa_imm_p -5 300"), "");
    EXPECT_EQ(wb.aat.imm_selected_p.min, 0);
    EXPECT_EQ(wb.aat.imm_selected_p.max, 255);
}

TEST_F(Lines, DateLineSetsCaptionPrefix)
{
    wb.fileName = "f.aa1";
    EXPECT_EQ(parse("e_dt 17.12.2026 12:05:30 = T.M.J h:m:s"), "");
    // The date is the text before the equals sign, without the blank in front of that sign; the
    // format after it is not shown. A line lacking the sign still resets the prefix, leaving the
    // date empty.
    EXPECT_EQ(wb.caption_prefix, "f.aa1 :  17.12.2026 12:05:30");
    EXPECT_EQ(ui.caption(), "reading from f.aa1");
    EXPECT_EQ(parse("e_dt no equals sign"), "");
    EXPECT_EQ(wb.caption_prefix, "f.aa1 :  ");
}

TEST_F(Lines, CommentLines)
{
    EXPECT_EQ(parse("\"abc"), "");
    EXPECT_EQ(parse("\""), "");
    EXPECT_EQ(parse("  \"  indented\t"), "");
    // The quote sign and any blanks before it are dropped, blanks after it are kept and the
    // trailing tab is removed. A lone quote sign adds an empty line, so comment text accumulates
    // line by line.
    EXPECT_EQ(wb.comment, "abc\n\n  indented\n");
}

TEST_F(Lines, HugeAndBinaryLinesFailCleanly)
{
    // Exactly 1000000 digits, the longest quantity text that is not refused for its length, so
    // e_aa fails on the value itself, which is far beyond the range of a double.
    const std::string huge(1000000, '7');
    EXPECT_EQ(parse("e_l " + huge), "entry_lattice: sscanf = 0 instead of 33");
    EXPECT_EQ(parse("e_lkoffset " + huge), "e_lkoffset Error in coo[sl_icoo(0)]");
    EXPECT_EQ(parse("e_aa 0 0 " + huge), "entry_algadd: p no cotyp");
    EXPECT_EQ(parse(huge), "");
    // Holds each byte value once, starting with a zero byte. Appending char by char keeps that
    // byte in the string, whereas building it from a C string would end there.
    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    EXPECT_EQ(parse(binary), "");
    EXPECT_EQ(parse("e_l " + binary), "entry_lattice: sscanf = 0 instead of 33");
    EXPECT_EQ(parse("e_l " + ints(32) + "\xff\xfe"), "entry_lattice: Error in cotyp quantity");
}

}  // namespace
}  // namespace zem::test
