/*
 * Checks the text WriteDataFile puts into a stream and what SaveDataFile does around it: the file
 * on disk, the caption, the progress display and the messages. A test fills the store, tables or
 * parameters of a Workbench, writes, and compares the whole text or telling parts of it, while a
 * ScriptedUi records what the user would see and supplies answers. Writing can alter the
 * Workbench, by compacting tables or storing the window geometry, so the order of calls within a
 * test matters. The last tests repeat the writing on a small stack and on several threads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <random>
#include <sstream>

#include "core/base/address_sanitizer.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fixture.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Takes the parameter lines from the Workbench itself, so an expected text follows whatever values
// the parameters have at that moment. Set parameters before calling it, not after.
std::string block(const Workbench& wb)
{
    std::ostringstream s;
    wb.cpar.WriteParameterLines(s);
    return s.str();
}

// Each zero carries a trailing space, as numbers do inside a line of the file: zeros(2) gives "0 0
// ". Lines that must end without a space cut the last character off, so 30 zeros become 59
// characters.
std::string zeros(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "0 ";
    return s;
}

// The line lists 99 states, 1 + 97 + 1, and its trailing space is part of the expected text.
std::string g2atLine()
{
    // Curve 0 blue, curve 98 red, the rest off.
    return "e_g2at 1 " + zeros(97) + "2 ";
}

// Sets three of the 32 coordinates; the expected lines rely on the other 29 being zero. An e_l
// line gives l first, then coo[0] (n), coo[1] and so on, so key(2, 3, -1) is written as "2 3 -1 "
// followed by zeros(29).
Lk key(std::int32_t l, std::int32_t n, std::int32_t k1)
{
    Lk k;
    k.coo[LkIndexL] = l;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    return k;
}

// ui is declared before wb because wb is constructed from it and must be destroyed first.
class Writer : public InTempDir {
protected:
    ScriptedUi ui;
    Workbench wb{ui};

    // Writes straight into a string, without touching the disk, and with a fixed date so that
    // results can be compared to the byte. It works on wb itself, so changes the writer makes to
    // the tables remain after the call.
    std::string text(bool full, const std::string& name = "a.aa1")
    {
        std::ostringstream s;
        WriteDataFile(wb, s, name, full, "17.12.2026 12:05:30");
        return s.str();
    }
};

// Compares a complete full file, section by section. The two points are set in the opposite order
// to the one expected in the text, which shows that the output follows the order of the keys, l
// first, and not that of insertion.
TEST_F(Writer, SmallFullFileLayout)
{
    wb.store.map.set_point(key(2, 3, -1), cotyp(ratyp(1, 2)));
    wb.store.map.set_point(key(0, 0, 0), cotyp(ratyp(3, 4), ratyp(-2)));
    wb.store.view.xdim = 2;
    wb.store.view.ydim = 0;
    wb.store.view.offset.coo[LkIndexL] = 1;
    wb.store.view.offset.coo[2] = -7;
    wb.aat.imm_selected_p = {3, 200};
    wb.comment = "abc\ndef";
    AlgaddEntry& e = wb.aat.tables[4][1];
    e.p = cotyp(ratyp(1, 3));
    e.ldest = 1;
    e.coo[LkIndexL] = 2;
    e.coo[1] = -1;
    // One changed bound is enough to get range table 5 written with its four bound lines. The
    // other numbers in those lines are the defaults: the smallest 32-bit integer for coo[1] in
    // range1min, the largest in the remaining ones.
    wb.s1.tables[5].r1max[1] = 9;

    // Entry 0 was not touched, but it lies before the used entry 1 and is therefore listed too.
    // Its fields are p 0, ldest 0, l 0, then coo[0] = 1, the default, and 30 zeros without the
    // final space.
    const std::string entry0 = "e_aa 4 0 0 0 0 1 " + std::string(zeros(30)).substr(0, 59);
    // The coordinate counts must add up to 32. For e_lkoffset these are l = 1, coo[0] = 0, coo[1]
    // = 0, coo[2] = -7 and 28 zeros. The comment length is 8 although the string has 7 characters,
    // because the line break counts as two.
    const std::string expected =
        "e_dt 17.12.2026 12:05:30 = T.M.J h:m:s\n"
        ";this file = x.aa1\n"
        "\n"
        ";lattice_point_count sizeof_entry MaxDimCount :\n"
        "e_lpd 2 176 32\n"
        "e_xdim_ydim 2 0\n"
        "e_aa_imm_p 3 200\n"
        "\n" +
        g2atLine() + "\n" +
        "\n"
        ";the following lines contain the comment (Length=8)\n"
        "\"abc\n"
        "\"def\n"
        "\n" +
        block(wb) +
        ";the following lines contain the first 2 entries of Algadd[4]\n"
        ";in the order  e_aa 4 i_entry p ldest l ...\n" +
        entry0 + "\n" + "e_aa 4 1 1/3 1 2 1 -1 " + std::string(zeros(29)).substr(0, 57) + "\n" +
        "\n"
        "e_lkoffset 1 0 0 -7 " +
        zeros(28) + "\n" +
        "\n"
        ";Sums1: Range Table 5:\n"
        "e_ix1g_ix2g_iy1g2_iy2g2 5 1 1 0 0\n"
        "e_sums1_range1min 5 0 0 -2147483648 " +
        zeros(29) + "\n" + "e_sums1_range1max 5 0 0 9 " + zeros(29) + "\n" + "e_sums1_range2min 5 0 0 2147483647 " +
        zeros(29) + "\n" + "e_sums1_range2max 5 0 0 2147483647 " + zeros(29) + "\n" +
        "\n"
        "\n"
        ";the following 2 lines contain all non-zero quantities of the lattices\n"
        ";in the table order: l, n=coo[0], coo[1] ... coo[30] quantity\n"
        "e_l 0 0 0 " +
        zeros(29) + "3/4-2i\n" + "e_l 2 3 -1 " + zeros(29) + "1/2\n";
    EXPECT_EQ(text(true, "x.aa1"), expected);
}

// A configuration file shares the header, comment and parameter block with a full file, but closes
// with a remark in place of the points. The point count in e_lpd is still the real one, here 1.
TEST_F(Writer, ConfigurationFileLayout)
{
    wb.store.map.set_point(key(0, 0, 0), cotyp(1));
    wb.comment = "c";
    // State 4 must appear as the number -128. The line then has 5 + 93 + 1 = 99 states, with the
    // default 2 of curve 98 at the end.
    wb.g2at.states[4] = -128;
    const std::string expected = "e_dt 17.12.2026 12:05:30 = T.M.J h:m:s\n"
                                 ";this file = zemcfg.aa1\n"
                                 "\n"
                                 ";lattice_point_count sizeof_entry MaxDimCount :\n"
                                 "e_lpd 1 176 32\n"
                                 "e_xdim_ydim 1 0\n"
                                 "e_aa_imm_p 0 255\n"
                                 "\n"
                                 "e_g2at 1 0 0 0 -128 " +
                                 zeros(93) + "2 \n" +
                                 "\n"
                                 ";the following lines contain the comment (Length=1)\n"
                                 "\"c\n"
                                 "\n" +
                                 block(wb) + "e_lkoffset " + zeros(32) + "\n" +
                                 "\n"
                                 ";Lattice not saved\n";
    EXPECT_EQ(text(false, "zemcfg.aa1"), expected);
}

// With no points, a configuration file gives both closing remarks, the one about the empty store
// first. Sections for unchanged range tables and an empty comment are left out altogether.
TEST_F(Writer, ConfigurationFileOfEmptyStore)
{
    const std::string t = text(false, "zemcfg.aa1");
    const auto lines = splitLines(t);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], ";this file = zemcfg.aa1");
    EXPECT_EQ(lines[4], "e_lpd 0 176 32");
    EXPECT_EQ(lines[lines.size() - 2], "; Lattices are empty. ");
    EXPECT_EQ(lines.back(), ";Lattice not saved");
    EXPECT_THAT(t, HasSubstr("\nSlq_ColCount 20 2 1000 1\n"));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("e_sums1")));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("comment")));
}

TEST_F(Writer, ConfigurationFileLeavesPointsOut)
{
    wb.store.map.set_point(key(0, 0, 0), cotyp(1));
    const std::string t = text(false);
    // The space after e_l matters: the header lines e_lpd and e_lkoffset begin with the same
    // letters and are present in this file.
    EXPECT_THAT(t, ::testing::Not(HasSubstr("\ne_l ")));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("Lattices are empty")));
    EXPECT_EQ(splitLines(t).back(), ";Lattice not saved");
    EXPECT_THAT(t, HasSubstr("e_lpd 1 176 32\n"));
}

// In a full file the remark about the empty store takes the place of the heading and the point
// lines, and nothing follows it.
TEST_F(Writer, EmptyFullFileEndsWithEmptyStoreLine)
{
    const std::string t = text(true);
    EXPECT_THAT(t, HasSubstr("e_lpd 0 176 32\n"));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("non-zero quantities")));
    EXPECT_EQ(splitLines(t).back(), "; Lattices are empty. ");
}

TEST_F(Writer, CommentLengthAndLines)
{
    struct Case {
        std::string comment;
        std::string section;  // empty: no section at all
    };
    // The length counts characters after trimming, with each line break as two: "abc", break,
    // "def" is 3 + 2 + 3 = 8, whether the break was given as \n or \r\n. "a\n\nb" is 1 + 2 + 2 + 1
    // = 6 and keeps its blank line. The two-byte UTF-8 letter counts once, so "\xc3\xa4x" has
    // length 2. A comment of blanks and breaks trims to nothing and gets no section.
    const std::vector<Case> cases = {
        {"abc\ndef", ";the following lines contain the comment (Length=8)\n\"abc\n\"def\n"},
        {"  \n abc\r\ndef \n\n", ";the following lines contain the comment (Length=8)\n\"abc\n\"def\n"},
        {"a\n\nb", ";the following lines contain the comment (Length=6)\n\"a\n\"\n\"b\n"},
        {"\xc3\xa4x", ";the following lines contain the comment (Length=2)\n\"\xc3\xa4x\n"},
        {" \n\n ", ""},
    };
    for (const Case& c : cases) {
        wb.comment = c.comment;
        const std::string t = text(true);
        if (c.section.empty())
            EXPECT_THAT(t, ::testing::Not(HasSubstr("the comment"))) << c.comment;
        else
            EXPECT_THAT(t, HasSubstr("\n\n" + c.section + "\n")) << c.comment;
    }
}

// Runs both settings of Algadd_del_p0_entries on the same tables. The setting 0 has to come first,
// because writing with 1 removes entries from the Workbench for good.
TEST_F(Writer, AlgaddSectionsAndCompaction)
{
    auto& tab = wb.aat.tables;
    tab[2][0].p = cotyp(0);  // zero p, but not the empty entry: ldest differs
    tab[2][0].ldest = 3;
    tab[2][2].p = cotyp(5);
    tab[7][0].p = cotyp(0);
    tab[7][0].ldest = 1;

    // Without deletion a table is listed up to its last used entry. In table 2 that is entry 2, so
    // three lines appear, among them the untouched entry 1. Table 7 counts as used through its
    // ldest alone, despite p = 0.
    wb.cpar.setkmi_1("Algadd_del_p0_entries", 0);
    std::string t = text(true);
    EXPECT_THAT(t, HasSubstr(";the following lines contain the first 3 entries of Algadd[2]\n"
                             ";in the order  e_aa 2 i_entry p ldest l ...\n"
                             "e_aa 2 0 0 3 0 1 "));
    EXPECT_THAT(t, HasSubstr("\ne_aa 2 1 0 0 0 1 "));
    EXPECT_THAT(t, HasSubstr("Algadd[7]"));

    // With deletion the entries with p = 0 go and the rest move up: the weight 5 moves from entry
    // 2 to entry 0, and one line is left of three.
    wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    t = text(true);
    EXPECT_THAT(t, HasSubstr(";the following 1 lines contain all nonempty entries of Algadd[2]\n"
                             ";in the order  e_aa 2 i_entry p ldest l ...\n"
                             "e_aa 2 0 5 0 0 1 "));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("e_aa 2 1 ")));
    // A table of zero weights only vanishes altogether.
    EXPECT_THAT(t, ::testing::Not(HasSubstr("Algadd[7]")));
    // The compaction is done in the tables themselves and not just in the text.
    EXPECT_EQ(wb.aat.aa_used_entries(7), 0);
    EXPECT_EQ(wb.aat.tables[2][0].p, cotyp(5));
}

// A table is written as soon as one of its fields differs from the default, be it a bound (r2min
// of table 5) or an index (ix1g of table 31, 3 instead of 1). The first check shows that an
// untouched Workbench writes none.
TEST_F(Writer, OnlyChangedRangeTablesAreWritten)
{
    EXPECT_THAT(text(true), ::testing::Not(HasSubstr("Range Table")));
    wb.s1.tables[5].r2min[LkIndexL] = 4;
    wb.s1.tables[31].ix1g = 3;
    const std::string t = text(true);
    EXPECT_THAT(t, HasSubstr(";Sums1: Range Table 5:\ne_ix1g_ix2g_iy1g2_iy2g2 5 1 1 0 0\n"));
    EXPECT_THAT(t, HasSubstr("\ne_sums1_range2min 5 4 0 2147483647 "));
    EXPECT_THAT(t, HasSubstr(";Sums1: Range Table 31:\ne_ix1g_ix2g_iy1g2_iy2g2 31 3 1 0 0\n"));
    EXPECT_THAT(t, ::testing::Not(HasSubstr("Range Table 0:")));
}

// The text must read back as the same double, yet stay short: 0.1 is written as "0.1", not with
// its 17 digits. The sign of the imaginary part joins the two parts, so no plus appears here.
TEST_F(Writer, FloatingQuantitiesKeepEveryBit)
{
    wb.store.map.set_point(key(0, 0, 0), cotyp(ratyp(0.1), ratyp(-1e-300)));
    EXPECT_THAT(text(true), HasSubstr(zeros(30) + "0.1-1E-300i\n"));
}

// The point marks a floating value: 2.0 and the exact 5 would otherwise look alike in the file,
// and the distinction would be lost on reading. A part equal to zero is dropped, floating and
// negative zero included, so (-3.0, -0.0) gives "-3.0" and (0.0, 2) gives "2i".
TEST_F(Writer, IntegralFloatingValuesAreWrittenWithAPoint)
{
    wb.store.map.set_point(key(0, 0, 0), cotyp(ratyp(4635.0)));
    wb.store.map.set_point(key(0, 0, 1), cotyp(ratyp(1.0), ratyp(6.0 / 7.0)));
    wb.store.map.set_point(key(0, 0, 2), cotyp(ratyp(-3.0), ratyp(-0.0)));
    wb.store.map.set_point(key(0, 0, 3), cotyp(ratyp(0.0), ratyp(2, 1)));
    wb.aat.tables[0][0].p = cotyp(ratyp(2.0), ratyp(-1.0));
    wb.aat.tables[0][1].p = cotyp(ratyp(5));
    const std::string t = text(true);
    EXPECT_THAT(t, HasSubstr("\ne_l 0 0 0 " + zeros(29) + "4635.0\n"));
    EXPECT_THAT(t, HasSubstr("\ne_l 0 0 1 " + zeros(29) + "1.0+0.8571428571428571i\n"));
    EXPECT_THAT(t, HasSubstr("\ne_l 0 0 2 " + zeros(29) + "-3.0\n"));
    EXPECT_THAT(t, HasSubstr("\ne_l 0 0 3 " + zeros(29) + "2i\n"));
    EXPECT_THAT(t, HasSubstr("\ne_aa 0 0 2.0-1.0i 0 0 1 " + std::string(zeros(30), 0, 59) + "\n"));
    EXPECT_THAT(t, HasSubstr("\ne_aa 0 1 5 0 0 1 " + std::string(zeros(30), 0, 59) + "\n"));
}

TEST_F(Writer, ValuesThatAreNotFiniteAreReportedInsteadOfWritten)
{
    // No command stores them; should one be there, the file is not made
    // unreadable.
    const double inf = std::numeric_limits<double>::infinity();
    // Each case plants one bad value; what is the part of the message that has to name its place,
    // by coordinates for a point and by table and entry for a weight.
    struct Case {
        const char* name;
        void (*plant)(Workbench&, double);
        const char* what;
    };
    const Case cases[] = {
        {"point", [](Workbench& w, double x) { w.store.map.set_point(key(2, 3, -1), cotyp(ratyp(1), ratyp(x))); },
         "the quantity at the point\nl=2 n=3 k1=-1"},
        {"weight", [](Workbench& w, double x) { w.aat.tables[3][4].p = cotyp(ratyp(x)); }, "p of entry 4 of Algadd 3"},
    };
    for (const Case& c : cases)
        for (double x : {inf, -inf, std::nan("")}) {
            SCOPED_TRACE(c.name);
            // A fresh Workbench for each value keeps an earlier planted one from causing the
            // failure. The finite point set next comes before the bad one in key order, so the
            // report must pick out the right point.
            ScriptedUi u;
            Workbench w(u);
            w.store.map.set_point(key(0, 0, 0), cotyp(1));
            c.plant(w, x);
            writeFile("a.aa1", "old\n");
            EXPECT_FALSE(SaveDataFile(w, "a.aa1", true));
            EXPECT_EQ(readFile("a.aa1"), "old\n");
            EXPECT_EQ(u.lastMessage(), std::string("SaveDataFile: a.aa1 was not saved:\n") + c.what +
                                           "\nis not a finite number, which the file cannot hold.\n"
                                           "The previous file is unchanged.");
        }
    // A configuration file holds no points, so a point cannot spoil it.
    wb.store.map.set_point(key(2, 3, -1), cotyp(ratyp(inf)));
    // The same infinite value would make a full save fail, as the loop has shown.
    EXPECT_TRUE(SaveDataFile(wb, "c.aa1", false));
    EXPECT_THAT(readFile("c.aa1"), HasSubstr(";Lattice not saved\n"));
    EXPECT_TRUE(ui.messages.empty());
}

// Follows one successful save through its effects: the geometry stored in the parameters, the file
// content, the caption and the folder.
TEST_F(Writer, SaveDataFileWritesFileAndCaptionPrefix)
{
    wb.store.map.set_point(key(0, 1, 0), cotyp(2));
    // The second number is the width, which the file must show as 900 further down.
    ui.geometry = {600, 900, 10, 20};
    ASSERT_TRUE(SaveDataFile(wb, "b.aa1", true));
    const std::string t = readFile("b.aa1");
    const auto lines = splitLines(t);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[0],
                ::testing::MatchesRegex(
                    R"(e_dt [0-9][0-9]\.[0-9][0-9]\.[0-9]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] = T\.M\.J h:m:s)"));
    // The first line holds the time of the save and is cut off on both sides. The comparison text
    // is made after the save, when the parameters of wb already contain the stored geometry.
    EXPECT_EQ(t.substr(t.find('\n') + 1), text(true, "b.aa1").substr(text(true, "b.aa1").find('\n') + 1));
    // The window geometry is stored first.
    EXPECT_THAT(t, HasSubstr("\nF1_Screen_Default_Width 900 "));
    // Skips the five characters "e_dt " and takes the 19 of date and time, as in "17.12.2026
    // 12:05:30".
    EXPECT_EQ(wb.caption_prefix, "b.aa1 <= " + lines[0].substr(5, 19));
    // One point of 176 bytes gives 0.176 KB, a KB being 1000 bytes; nlast is the n of the point.
    EXPECT_EQ(ui.caption(), wb.caption_prefix + ", nlast = 1 (0.176 KB = 1e)");
    // No temporary file is left behind.
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir()))
        files += f.is_regular_file();
    EXPECT_EQ(files, 1);
}

// The prefix names the data file the lattice was last saved to, and a configuration save stores no
// lattice.
TEST_F(Writer, ConfigurationSaveKeepsCaptionPrefix)
{
    const std::string before = wb.caption_prefix;
    ASSERT_TRUE(SaveDataFile(wb, "zemcfg.aa1", false));
    EXPECT_EQ(wb.caption_prefix, before);
}

// Five points with a display every two give events at 2 and 4. The total of 5 is no multiple of 2,
// so the last point gets no caption of its own.
TEST_F(Writer, ProgressAndCaptionEveryKPoints)
{
    for (int i = 0; i < 5; ++i)
        wb.store.map.set_point(key(0, 0, i), cotyp(1));
    wb.cpar.setkmi_1("File_IO_PointCountPerDisplay", 2);
    ui.captions.clear();
    ASSERT_TRUE(SaveDataFile(wb, "p.aa1", true));
    // Show, two positions and Hide make at least four events; the indexing below needs them.
    ASSERT_GE(ui.progress.size(), 4u);
    EXPECT_EQ(ui.progress[0].kind, ProgressEvent::Show);
    EXPECT_EQ(ui.progress[0].a, 0);
    EXPECT_EQ(ui.progress[0].b, 5);
    EXPECT_EQ(ui.progress[0].caption, " Progress");
    EXPECT_EQ(ui.progress[1].a, 2);
    EXPECT_EQ(ui.progress[2].a, 4);
    EXPECT_EQ(ui.progress.back().kind, ProgressEvent::Hide);
    EXPECT_THAT(ui.captions, ::testing::Contains("lattice point 2 of 5 saved to p.aa1"));
    EXPECT_THAT(ui.captions, ::testing::Contains("lattice point 4 of 5 saved to p.aa1"));
    EXPECT_THAT(ui.captions, ::testing::Not(::testing::Contains("lattice point 5 of 5 saved to p.aa1")));
}

TEST_F(Writer, SizeWarning)
{
    wb.cpar.setkmi_1("File_Save_WarnKB", 100);
    struct Case {
        int points;
        int wl;
        bool asks;
    };
    // The limit of 100 KB lies between 568 * 176 = 99968 and 569 * 176 = 100144 bytes. Above it
    // the question comes at levels 2 and 4, but not at level 1, where the file is saved without
    // asking.
    for (const Case c : {Case{569, 2, true}, Case{569, 1, false}, Case{568, 2, false}, Case{569, 4, true}}) {
        wb.store.map.clear();
        for (int i = 0; i < c.points; ++i)
            wb.store.map.set_point(key(0, 7, i), cotyp(1));
        wb.shell.setWl(c.wl);
        writeFile("w.aa1", "old");
        ui.messages.clear();
        // No must stop the save and leave the old content in place, which is checked for the cases
        // that ask.
        ui.answers = {MsgAnswer::No};
        const bool saved = SaveDataFile(wb, "w.aa1", true);
        EXPECT_EQ(ui.messages.size(), c.asks ? 1u : 0u) << c.points << " " << c.wl;
        EXPECT_EQ(saved, !c.asks);
        EXPECT_EQ(readFile("w.aa1") == "old", c.asks);
        if (c.asks) {
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(ui.messages[0].text,
                      "Lattice: 569 non-zero points\nused bytes: 569 * 176 = 100144\n"
                      "nlast = 7 (100.144 KB = 569e)"
                      "\nModification of lattice (e.g. choose last)\nmay be recommendable before saving.\n"
                      "Do you really want to save all data?");
        }
        // A case that does not ask leaves its answer unused; it must not wait for a later
        // question.
        ui.answers.clear();
    }
    // A configuration save never asks.
    wb.shell.setWl(2);
    // The store still holds the 569 points of the last case, so a full save would ask at this
    // level.
    ui.messages.clear();
    EXPECT_TRUE(SaveDataFile(wb, "c.aa1", false));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Writer, FailedWriteKeepsOldFileAndReports)
{
    // The 3000 lines take more than 60 bytes each, far above the limit of 8192 bytes set below, so
    // the write is bound to fail part of the way.
    for (int i = 0; i < 3000; ++i)
        wb.store.map.set_point(key(0, 0, i), cotyp(ratyp(i + 1, 7)));
    writeFile("keep.aa1", "previous contents\n");
    // A file size limit makes the writes fail as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ignoring SIGXFSZ is what turns the limit into a failed write with the error "File too
    // large"; by default the signal would end the process.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowering just the soft limit allows an unprivileged process to raise it again afterwards.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveDataFile(wb, "keep.aa1", true);
    // The limit applies to the whole process, so it is lifted before the checks, any of which may
    // write output or leave the test early.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile("keep.aa1"), "previous contents\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.lastMessage(), HasSubstr("keep.aa1"));
    EXPECT_THAT(ui.lastMessage(), HasSubstr("File too large"));
    EXPECT_GE(ui.beeps, 1);
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir()))
        files += f.is_regular_file();
    EXPECT_EQ(files, 1) << "the temporary file must be removed";
    // A failed save does not claim the file in the caption.
    EXPECT_THAT(wb.caption_prefix, ::testing::Not(HasSubstr("keep.aa1")));
}

TEST_F(Writer, UnwritableFolderIsReported)
{
    std::filesystem::create_directory("ro");
    writeFile("ro/old.aa1", "old\n");
    // Read and execute permission still let the file be found and read; creating a new file beside
    // it is what fails.
    std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // As root a folder without write permission is still writable; /proc is not.
    const std::string name = ::geteuid() == 0 ? "/proc/zem_test.aa1" : "ro/old.aa1";
    EXPECT_FALSE(SaveDataFile(wb, name, true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.lastMessage(), HasSubstr(name));
    EXPECT_THAT(ui.lastMessage(), HasSubstr("cannot create a file in its folder: "));
    // Without write permission on the folder its entries could not be deleted again when cleaning
    // up.
    std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
    EXPECT_EQ(readFile("ro/old.aa1"), "old\n");
}

// The save must fail with a message naming the target and leave the folder standing.
TEST_F(Writer, FolderAsTargetIsReported)
{
    std::filesystem::create_directory("d.aa1");
    EXPECT_FALSE(SaveDataFile(wb, "d.aa1", true));
    EXPECT_THAT(ui.lastMessage(), HasSubstr("d.aa1"));
    EXPECT_TRUE(std::filesystem::is_directory("d.aa1"));
}

// The mode 0640 is neither what a new file gets under the common umask 022 (0644) nor the usual
// 0600 of a temporary file, so it can only have been carried over from the old file.
TEST_F(Writer, ReplacedFileKeepsPermissions)
{
    writeFile("m.aa1", "x");
    std::filesystem::permissions("m.aa1", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_read);
    ASSERT_TRUE(SaveDataFile(wb, "m.aa1", true));
    EXPECT_EQ(std::filesystem::status("m.aa1").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

#if !ZEM_ADDRESS_SANITIZER
// When the address space is used up (ulimit -v after a run that failed to
// allocate), the stack cannot grow: a save that needs a deep stack ends the
// process instead of saving. The writer runs here on a thread of 64 KB of
// stack and must write what it writes on the main thread.
struct SmallStackWrite {
    Workbench* wb;
    std::string text;
};

// Thread entry; the text goes back through the struct, which must outlive the thread. A stack
// overflow here ends the whole process, so the caller runs inside a death test.
void* writeOnSmallStack(void* arg)
{
    auto* w = static_cast<SmallStackWrite*>(arg);
    std::ostringstream s;
    WriteDataFile(*w->wb, s, "a.aa1", true, "17.12.2026 12:05:30");
    w->text = s.str();
    return nullptr;
}

// Reports through the exit code: 0 for the same text, 1 for a different one, 2 if the thread could
// not be started. _Exit leaves at once, without running destructors or exit handlers in the child
// process.
[[noreturn]] void writeWithSmallStack(Workbench& wb, const std::string& expected)
{
    SmallStackWrite w{&wb, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t t;
    if (pthread_create(&t, &attr, writeOnSmallStack, &w) != 0)
        std::_Exit(2);
    // The join must come before w.text is read and before w goes out of scope.
    pthread_join(t, nullptr);
    std::_Exit(w.text == expected ? 0 : 1);
}

TEST_F(Writer, WritesWithinASmallStack)
{
    // In this style the child starts the test program anew and runs this test up to EXPECT_EXIT,
    // so threads of the parent cannot disturb it. The store and the expected text are therefore
    // built again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The third coordinate, i - 1000, differs for each i, so there are 2000 distinct points, with
    // exact complex quantities.
    for (int i = 0; i < 2000; ++i)
        wb.store.map.set_point(key(i % 3, i / 100, i - 1000), cotyp(ratyp(i + 1, 4), ratyp(i % 7)));
    wb.comment = "a comment";
    const std::string expected = text(true);
    EXPECT_EXIT(writeWithSmallStack(wb, expected), ::testing::ExitedWithCode(0), "");
}
#endif

// A large store's lines are made on several threads: the same text to the
// byte and the same progress and captions as on one thread, for every form
// of quantity (the unbounded mode's long fractions among them), a short
// last chunk and counts per display that fall inside and between the
// threads' groups of points.
TEST(WriterOnThreads, SameTextAndProgressAsOneThread)
{
    // This switch is global to the process; it must be on before the long fraction is read and is
    // set back at the end for later tests.
    set_unbounded_exact(true);
    ratyp big;
    // The denominator is 2^100 and the numerator is odd, so the fraction cannot be reduced and
    // does not fit into 64-bit integers.
    ASSERT_TRUE(big.from_text("-98765432109876543210987654321/1267650600228229401496703205376"));
    // The fixed seed makes the points repeatable. They are built once and shared by the runs, so
    // the order in which a compiler evaluates two rng() calls in one expression has no influence
    // on the comparison.
    std::mt19937 rng(11);
    Lmap points;
    // Gives 71757 points. i / 300 and i % 300 together identify i, so the keys are distinct
    // whatever random value coo[2] takes.
    for (std::int32_t i = 0; i < 140 * 512 + 77; ++i) {
        Lk k;
        k.coo[LkIndexL] = i / 40000;
        k.coo[LkIndexN] = i / 300;
        k.coo[1] = i % 300 - 150;
        k.coo[2] = std::int32_t(rng() % 5) - 2;
        cotyp q;
        switch (rng() % 5) {
        case 0: q = cotyp(ratyp(std::int32_t(rng() % 2000) - 1000)); break;
        case 1: q = cotyp(ratyp(std::int32_t(rng() % 99) + 1, std::int32_t(rng() % 97) + 2)); break;
        case 2: q = cotyp(ratyp(double(rng()) / 7.0)); break;
        case 3: q = cotyp(ratyp(3, 4), ratyp(-1.0 / double(rng() % 1000 + 1))); break;
        default: q = cotyp(big); break;
        }
        // Case 0 yields zero when the remainder is 1000. Replacing it keeps a non-zero quantity at
        // each key.
        if (q.is_zero())
            q = cotyp(1);
        points.set_point(k, q);
    }
    ASSERT_GE(points.chunk_count(), 140u);
    std::string first;
    std::vector<std::string> firstCaptions;
    std::vector<int> firstProgress;
    // One thread has to come first, since that run supplies the text, captions and progress the
    // others are compared with.
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        ScriptedUi ui;
        EngineRuntime::Settings settings;
        settings.threads = threads;
        Workbench wb(ui, settings);
        // 4999 is no multiple of 512, so displays fall at varying places within a chunk. With
        // 71757 points there are 14 of them, enough for the check on more than 10 captions.
        wb.cpar.setkmi_1("File_IO_PointCountPerDisplay", 4999);
        // The points are appended in the iteration order of the source map, with a copy of each
        // quantity, because the map is needed again for the next thread count.
        for (const auto& [k, q] : points)
            wb.store.map.append_point(k, cotyp(q));
        ui.captions.clear();
        std::ostringstream s;
        WriteDataFile(wb, s, "t.aa1", true, "17.12.2026 12:05:30");
        std::vector<int> progress;
        // Packs kind and position into one number so that whole sequences can be compared;
        // positions up to 71757 cannot run into the kind's billions.
        for (const ProgressEvent& e : ui.progress)
            progress.push_back(e.kind * 1000000000 + e.a);
        ASSERT_GT(ui.captions.size(), 10u);
        if (threads == 1) {
            first = s.str();
            firstCaptions = ui.captions;
            firstProgress = progress;
            continue;
        }
        EXPECT_EQ(s.str().size(), first.size());
        // EXPECT_TRUE is used because EXPECT_EQ would print both texts, several megabytes each, on
        // a difference.
        EXPECT_TRUE(s.str() == first) << "the text differs";
        EXPECT_EQ(ui.captions, firstCaptions);
        EXPECT_EQ(progress, firstProgress);
    }
    set_unbounded_exact(false);
}

}  // namespace
}  // namespace zem::test
