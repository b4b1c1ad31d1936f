/*
 * Checks the table of parameters that a Workbench sets up: keyword, value, bounds, the ucfg flag
 * and description. Construction fills the map in wb.cpar, with the window parameters taken from
 * the geometry the interface reports. The tests read that map after construction, as a whole and
 * for picked rows, and then run InitPrgPar a second time on changed values.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/workbench.h"
#include "core/config/parameter_table.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

TEST(ParameterTable, WorkbenchStartsWithAllParametersWithinBounds)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    EXPECT_EQ(wb.cpar.kmap.size(), static_cast<std::size_t>(ParameterCount));
    for (const auto& [keyword, r] : wb.cpar.kmap) {
        // A default outside its own bounds would be a value that setkmi_1 refuses when it is set
        // again.
        EXPECT_LE(r.min, r.i) << keyword;
        EXPECT_LE(r.i, r.max) << keyword;
        EXPECT_FALSE(r.description.empty()) << keyword;
        // Keywords must be single words without blanks.
        EXPECT_EQ(keyword.find(' '), std::string::npos) << keyword;
    }
    EXPECT_TRUE(ui.messages.empty());
}

// One expected table entry; the members stand in the order in which the rows below are written.
struct Row {
    const char* keyword;
    std::int32_t i, min, max;
    bool ucfg;
    const char* description;
};

TEST(ParameterTable, NamedRowsMatchTheirDefinition)
{
    const Row rows[] = {
        {"Slq_ColCount", 20, 2, 1000, true, "number of columns in Slq (contains lattice quantities)"},
        {"Algadd_DefaultTableIndex", 0, 0, 15, false, "Initial table index in Algadd"},
        {"Algadd_del_p0_entries", 0, 0, 1, true, "automatically delete Algadd entries with zero p  (0=no)"},
        {"Slq_xoffset_default", 0, kNoMin, kNoMax, false, "default x-offset in Slq"},
        {"File_Save_WarnKB", 5000, 100, kNoMax, true, "if wl>=2: Warn before save, if lattices have more KB"},
        {"F1_Initial_Active_Page", 0, 0, 8, false, "Index of initial table sheet after file read"},
        {"Graph1_CB0qre_checked", 1, 0, 1, false, "Graph1, range 0: initially draw qre (0=false)"},
        {"Graph2_color_mode", 0, 0, 3, false, "0:bw 1:red_to_white 2:green_to_white 3:blue_red_to_white"},
        {"Graph2a_ny", 0, -99, 99, false, "Multi 1D graphs with last y_max (ny>0) or y_min (ny<0)"},
        {"Sums_lt_precision", 7, 0, kNoMax, true, "precision of Sums1 and Sums2 output"},
        {"File_in_nelast", 0, -2147483647, kNoMax, true, "File menu: For option 'read till n='"},
        {"N0iniarea_maxcoo", 12, 1, kNoMax, false, "Init n=0 area: maximal k1,k2,k3 coordinates to be initializated"},
    };
    test::ScriptedUi ui;
    Workbench wb(ui);
    for (const auto& row : rows) {
        const MMI* r = wb.cpar.find(row.keyword);
        // ASSERT rather than EXPECT, because the lines below dereference r and a missing keyword
        // gives a null pointer.
        ASSERT_NE(r, nullptr) << row.keyword;
        EXPECT_EQ(r->i, row.i) << row.keyword;
        EXPECT_EQ(r->min, row.min) << row.keyword;
        EXPECT_EQ(r->max, row.max) << row.keyword;
        EXPECT_EQ(r->ucfg, row.ucfg) << row.keyword;
        EXPECT_EQ(r->description, row.description) << row.keyword;
    }
}

TEST(ParameterTable, WindowParametersTakeTheGeometryHandedIn)
{
    test::ScriptedUi ui;
    // Must be set before the Workbench is built, since its constructor reads it. Four different
    // numbers make swapped parameters show.
    ui.geometry = {600, 900, 11, 22};
    Workbench wb(ui);
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Height"), 600);
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Width"), 900);
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Top"), 11);
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Left"), 22);
    EXPECT_TRUE(wb.cpar.find("F1_Screen_Default_Left")->ucfg);
}

TEST(ParameterTable, SecondPassRestoresEveryDefaultSilently)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const Kmap defaults = wb.cpar.kmap;
    // Moves each value off its default but keeps it within bounds: 20 becomes 21, while a flag at
    // its maximum 1 goes back to 0. Testing for the maximum first also keeps the addition from
    // overflowing where max is the largest integer.
    for (auto& [keyword, r] : wb.cpar.kmap)
        r.i = r.i == r.max ? r.min : r.i + 1;
    // The keywords exist already, so this pass must overwrite the values without reporting
    // duplicates and without adding entries.
    InitPrgPar(wb.cpar, ui.geometry);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(wb.cpar.kmap.size(), defaults.size());
    for (const auto& [keyword, r] : defaults)
        EXPECT_EQ(wb.cpar.kmap.at(keyword).i, r.i) << keyword;
}

}  // namespace
}  // namespace zem
