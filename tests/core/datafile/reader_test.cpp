/*
 * Checks that data files are read back into a Workbench as they were saved, and that faulty,
 * foreign or missing files leave it in a defined state. A typical test writes a short text file,
 * puts its name in wb.fileName, calls ReadDataFile with a step limit or a reading mode, then
 * inspects the workbench and what the ScriptedUi recorded. The text helpers build file lines,
 * while key() gives the store key of the same lattice point, so the two must agree on the
 * coordinates. Warn level, scripted answers and display interval have to be set before the call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "core/app/data_file_commands.h"
#include "core/base/defaults.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fixture.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Each copy of v is followed by a space, so the next field can be appended directly: ints(2) gives
// "0 0 ".
std::string ints(int n, const std::string& v = "0")
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += v + " ";
    return s;
}

// One lattice point line: l, n and k1 come first, then 29 zeros, which makes the 32 coordinates of
// MaxDimCount, and last the quantity q as text. With fewer zeros q would be taken for a
// coordinate.
std::string point(int l, int n, int k1, const std::string& q)
{
    return "e_l " + std::to_string(l) + " " + std::to_string(n) + " " + std::to_string(k1) + " " + ints(29) + q + "\n";
}

// The coordinates not set here stay at their default of zero, matching the 29 zeros that point()
// writes.
Lk key(std::int32_t l, std::int32_t n, std::int32_t k1)
{
    Lk k;
    k.coo[LkIndexL] = l;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    return k;
}

// A store, tables, comment and parameters far from the defaults.
void fillRandomly(Workbench& wb, std::mt19937& rng, int points)
{
    std::uniform_int_distribution<std::int32_t> small(-5, 5);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    // Four kinds of value: a wide exact fraction, a complex one with thirds, a floating pair with
    // a tiny real part, and a double of widely varying magnitude. The "| 1" makes numerators odd
    // and so never zero, and the mask keeps the denominator positive.
    auto quantity = [&]() -> cotyp {
        switch (rng() % 4) {
        case 0: return cotyp(ratyp(any(rng) | 1, (any(rng) & 0x7fffffff) | 1));
        case 1: return cotyp(ratyp(small(rng)), ratyp(any(rng) | 1, 3));
        case 2: return cotyp(ratyp(real(rng) * 1e-200), ratyp(real(rng)));
        // The remainder is cast to int before 300 is subtracted; in unsigned arithmetic the
        // exponents -300 to -1 would wrap to huge numbers.
        default: return cotyp(ratyp(std::ldexp(real(rng), int(rng() % 600) - 300)));
        }
    };
    // Counts stored points rather than rounds, because a repeated key or a skipped zero adds
    // nothing to the map.
    while (int(wb.store.map.size()) < points) {
        Lk k;
        // Coordinates 0 to 3 and l stay within -5..5; the others are mostly zero, but about one in
        // seven takes any 32-bit value, so extreme coordinates pass through the file too.
        for (int i = 0; i < MaxDimCount; ++i)
            k.coo[i] = (i < 4 || i == LkIndexL) ? small(rng) : (rng() % 7 == 0 ? any(rng) : 0);
        cotyp q = quantity();
        if (!q.is_zero())
            wb.store.map.set_point(k, q);
    }
    // First, middle and last table. Using every third slot leaves gaps, so entry numbers must
    // survive as well as values; table 15 has 20 entries and reaches slot 57.
    for (int t : {0, 6, 15}) {
        for (int i = 0; i < 5 + t; ++i) {
            AlgaddEntry& e = wb.aat.tables[t][i * 3];
            e.p = quantity();
            e.ldest = small(rng);
            for (auto& c : e.coo)
                c = small(rng);
        }
    }
    wb.aat.imm_selected_p = {4, 77};
    // Holds an empty line, leading blanks, a two-byte UTF-8 character, a tab and a last line
    // without a break, all of which must come back unchanged.
    wb.comment = "first line\n\n  indented \xc3\xa4 line\tand tab\nlast";
    // The products run from -125 to 125 and so fit into an int8_t.
    for (auto& s : wb.g2at.states)
        s = std::int8_t(small(rng) * 25);
    wb.s1.tables[5].r1min[3] = -9;
    wb.s1.tables[5].ix1g = 4;
    wb.s1.tables[31].r2max[LkIndexL] = 2;
    wb.s1.tables[31].iy2g2 = 7;
    wb.store.view.xdim = 3;
    wb.store.view.ydim = 2;
    for (auto& c : wb.store.view.offset.coo)
        c = small(rng);
    wb.cpar.setkmi_1("Graph2_color_mode", 2);
    wb.cpar.setkmi_1("Sums_lt_precision", 12);
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit into an
    // int.
    wb.cpar.setkmi_1("Obarr1_k1", -2147483647 - 1);
    wb.cpar.setkmi_1("Slq_xdim_default", 3);
    wb.cpar.setkmi_1("Slq_ydim_default", 2);
    wb.cpar.setkmi_1("Slq_xoffset_default", 11);
}

// Stricter than numeric equality: an exact 1 differs from a floating 1.0, and 0.0 differs from
// -0.0. Only the bits show that a double came back from its text without rounding.
bool sameBits(const ratyp& a, const ratyp& b)
{
    if (a.isrational() != b.isrational())
        return false;
    if (a.isrational())
        return a.nu() == b.nu() && a.de() == b.de();
    return std::bit_cast<std::uint64_t>(a.fl()) == std::bit_cast<std::uint64_t>(b.fl());
}

// Walks both maps in step, which relies on the size check first: with fewer points in b the
// iterator would run past its end. A failed ASSERT leaves only this helper, not the calling test.
// Pass withView as false after ReadDataFile, which replaces the saved view by the view defaults.
void expectSameData(const Workbench& a, const Workbench& b, bool withView)
{
    ASSERT_EQ(a.store.map.size(), b.store.map.size());
    auto ib = b.store.map.begin();
    for (const auto& [k, q] : a.store.map) {
        ASSERT_EQ(ib->first, k);
        EXPECT_TRUE(sameBits(ib->second.re(), q.re()) && sameBits(ib->second.im(), q.im())) << q.to_text();
        ++ib;
    }
    for (int t = 0; t < Algadd_TableCount; ++t)
        for (int i = 0; i < Algadd_EntryCount; ++i)
            ASSERT_EQ(a.aat.tables[t][i], b.aat.tables[t][i]) << t << " " << i;
    EXPECT_EQ(a.aat.imm_selected_p.min, b.aat.imm_selected_p.min);
    EXPECT_EQ(a.aat.imm_selected_p.max, b.aat.imm_selected_p.max);
    EXPECT_EQ(a.comment, b.comment);
    EXPECT_EQ(a.g2at.states, b.g2at.states);
    EXPECT_EQ(a.s1.tables, b.s1.tables);
    for (const auto& [kw, m] : a.cpar.kmap)
        EXPECT_EQ(b.cpar.kmi(kw), m.i) << kw;
    if (withView) {
        EXPECT_EQ(a.store.view.xdim, b.store.view.xdim);
        EXPECT_EQ(a.store.view.ydim, b.store.view.ydim);
        EXPECT_EQ(a.store.view.offset, b.store.view.offset);
    }
}

class Reader : public InTempDir {
protected:
    ScriptedUi ui;
    // Must stay below ui, since members are constructed in order of declaration and the workbench
    // is given ui.
    Workbench wb{ui};
};

TEST_F(Reader, RoundTripRestoresEverything)
{
    std::mt19937 rng(20261218);
    ScriptedUi ui1;
    Workbench src(ui1);
    fillRandomly(src, rng, 3000);
    ASSERT_TRUE(SaveDataFile(src, "round.aa1", true));

    // Line by line the file gives back every value, the view included.
    {
        ScriptedUi ui2;
        Workbench dst(ui2);
        std::ifstream in("round.aa1");
        std::string line;
        // Both variables are handed to each ParseDataLine call; lsiz ends up as the point count
        // announced in the file.
        std::int32_t lsiz = 0;
        int status = 0;
        while (std::getline(in, line))
            ASSERT_EQ(ParseDataLine(dst, lsiz, status, ReadAllSteps, line), "") << line;
        dst.comment.pop_back();  // the reader's last line break
        EXPECT_EQ(lsiz, 3000);
        expectSameData(src, dst, true);
    }
    // The reading as a whole; afterwards the view follows the file's view defaults.
    wb.fileName = "round.aa1";
    wb.comment = "old";
    // The random points have l and k1 within -5..5, so this one cannot be among them and would
    // show as a surplus point if the old store were not cleared.
    wb.store.map.set_point(key(9, 9, 9), cotyp(9));
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
    expectSameData(src, wb, false);
    EXPECT_TRUE(wb.file_was_read);
    EXPECT_EQ(wb.store.view.xdim, 3);
    EXPECT_EQ(wb.store.view.ydim, 2);
    // The saved offsets lie within -5..5, so 11 can only come from Slq_xoffset_default.
    EXPECT_EQ(wb.store.view.offset.coo[3], 11);

    // Saving what was read gives the same file again (date line aside).
    ASSERT_TRUE(SaveDataFile(wb, "again.aa1", true));
    ASSERT_TRUE(SaveDataFile(src, "round.aa1", true));
    const std::string a = readFile("round.aa1"), b = readFile("again.aa1");
    // Drops the first two lines but keeps the break that ends the second, so that dropView can
    // still find a view line directly after them.
    const auto skip2 = [](const std::string& s) { return s.substr(s.find('\n', s.find('\n') + 1)); };
    const std::string viewA = skip2(a), viewB = skip2(b);
    // Only the view lines may differ, because reading applies the view defaults.
    auto dropView = [](std::string s) {
        // The leading break ties the tag to the start of a line. The erased part runs from that
        // break up to the next one, which stays. If a tag is missing, erase throws
        // std::out_of_range and the test fails.
        for (const char* tag : {"e_xdim_ydim", "e_lkoffset"}) {
            const auto p = s.find(std::string("\n") + tag);
            s.erase(p, s.find('\n', p + 1) - p);
        }
        return s;
    };
    EXPECT_EQ(dropView(viewA), dropView(viewB));
}

TEST_F(Reader, CrLfAndLfAreBothRead)
{
    const std::string body = "e_lpd 2 176 32\n\"first\n\"second\n" + point(0, 0, 1, "1/3") + point(0, 0, 2, "-2i");
    std::string crlf;
    // A carriage return left on a line would show up inside the comment text or at the end of a
    // quantity such as "1/3".
    for (char c : body) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    writeFile("crlf.aa1", crlf);
    wb.fileName = "crlf.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
    EXPECT_EQ(wb.comment, "first\nsecond");
    EXPECT_EQ(wb.store.map.get_point(key(0, 0, 1)), cotyp(ratyp(1, 3)));
    EXPECT_EQ(wb.store.map.get_point(key(0, 0, 2)), cotyp(ratyp(0), ratyp(-2)));
}

TEST_F(Reader, ReadTillStopsAtFirstLaterStep)
{
    // With limit 3 the first three points are taken. The point with n = 4 ends the reading, so the
    // later one is missed although its n = 2 is within the limit, and so is the setting on the
    // last line.
    writeFile("steps.aa1", "e_lpd 5 176 32\n" + point(0, 2, 0, "1") + point(0, 3, 0, "2") + point(0, 3, 1, "3") +
                               point(0, 4, 0, "4") + point(0, 2, 7, "5") + "Graph2_color_mode 2 0 3 0\n");
    wb.fileName = "steps.aa1";
    ASSERT_TRUE(ReadDataFile(wb, 3));
    EXPECT_EQ(wb.store.map.size(), 3u);
    EXPECT_EQ(wb.store.map.get_point(key(0, 2, 7)), cotyp(0)) << "reading ends at n = 4";
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 0);
    EXPECT_TRUE(wb.file_was_read);
}

TEST_F(Reader, ConfigurationOnlyKeepsData)
{
    // The comment and the table entry come before the first point and are still passed over, while
    // the colour mode between them and the point is taken.
    writeFile("cfg.aa1", "\"comment\ne_aa 0 0 5 0 " + ints(32) + "\nGraph2_color_mode 2 0 3 0\n" + point(0, 0, 0, "1") +
                             "Sums_lt_precision 3 0 2147483647 1\n");
    wb.store.map.set_point(key(1, 1, 1), cotyp(7));
    wb.comment = "mine";
    wb.fileName = "cfg.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadConfigOnly));
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(wb.store.map.get_point(key(1, 1, 1)), cotyp(7));
    EXPECT_EQ(wb.comment, "mine");
    EXPECT_EQ(wb.aat.aa_used_entries(0), 0);
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 2);
    EXPECT_EQ(wb.cpar.kmi("Sums_lt_precision"), 7) << "the reading stops at the first point";
    EXPECT_TRUE(wb.file_was_read);
}

TEST_F(Reader, ErrorQuestionByWarnLevel)
{
    // Three faulty lines among good ones.
    const std::string text = "e_lpd 3 176 31\n" + point(0, 0, 0, "1") + point(0, 0, 1, "0") + point(0, 0, 2, "2") +
                             "e_aa 16 0 1 0 " + ints(32) + "\n" + point(0, 0, 3, "3");
    writeFile("bad.aa1", text);
    wb.fileName = "bad.aa1";
    struct Case {
        int wl;
        int questions;
        int beeps;
    };
    // Level 0 skips faulty lines silently, level 1 beeps for each, and levels 2 and 4 beep and
    // also ask. The three good points are read at every one of these levels.
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 3}, Case{2, 3, 3}, Case{4, 3, 3}}) {
        wb.shell.setWl(c.wl);
        ui.messages.clear();
        ui.beeps = 0;
        ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes};
        EXPECT_TRUE(ReadDataFile(wb, ReadAllSteps));
        EXPECT_EQ(int(ui.messages.size()), c.questions) << c.wl;
        EXPECT_EQ(ui.beeps, c.beeps) << c.wl;
        EXPECT_EQ(wb.store.map.size(), 3u) << c.wl;
    }
    // Messages are cleared in each round, so these come from the last case, level 4.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Error reading line 1 of bad.aa1:\ne_lpd mdim = 31 != 32 = MaxDimCount"
                                   "\n(Abort of reading will cause default init.)\n\nDo you want to proceed?");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesAbort);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Information);
    EXPECT_THAT(ui.messages[1].text, HasSubstr("Error reading line 3 of bad.aa1:\nentry_lattice: NullQuantity"));
    // Table numbers run from 0 to 15, so 16 is the first one refused.
    EXPECT_THAT(ui.messages[2].text,
                HasSubstr("line 5 of bad.aa1:\nentry_algadd: aanr_read=16 > Algadd_TableCount=16\n"));
}

TEST_F(Reader, AbortGivesDefaultInit)
{
    std::string text = "Graph2_color_mode 3 0 3 0\n\"note\ne_aa 1 0 2 0 " + ints(32) + "\n";
    for (int i = 0; i < 6; ++i)
        text += point(0, 0, i, "1");
    text += "e_xdim_ydim 1 x\n" + point(0, 0, 9, "1");  // line 10 is faulty
    writeFile("abort.aa1", text);
    wb.fileName = "abort.aa1";
    // This keyword is not in the file; its return to 7 shows that an abort resets the whole
    // configuration and not just what the file had changed.
    wb.cpar.setkmi_1("Sums_lt_precision", 11);
    ui.answers = {MsgAnswer::Abort};
    EXPECT_FALSE(ReadDataFile(wb, ReadAllSteps));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_THAT(ui.messages[0].text, HasSubstr("Error reading line 10 of abort.aa1:\ne_xdim_ydim: ydim is no int"));
    EXPECT_TRUE(wb.store.map.empty());
    EXPECT_EQ(wb.aat.aa_used_entries(1), 0);
    EXPECT_EQ(wb.comment, "");
    EXPECT_EQ(wb.cpar.kmi("Graph2_color_mode"), 0);
    EXPECT_EQ(wb.cpar.kmi("Sums_lt_precision"), 7);
    EXPECT_FALSE(wb.file_was_read);
}

TEST_F(Reader, ProgressCaptionAndActivePage)
{
    std::string text = "e_lpd 5 176 32\n";
    for (int i = 0; i < 5; ++i)
        text += point(0, 0, i, "1");
    text += "File_IO_PointCountPerDisplay 2 1 2147483647 1\nF1_Initial_Active_Page 4 0 8 0\n";
    // The display interval is read before the file, so set it here.
    wb.cpar.setkmi_1("File_IO_PointCountPerDisplay", 2);
    writeFile("p.aa1", "e_dt 01.02.2003 04:05:06 = T.M.J h:m:s\n" + text);
    wb.fileName = "p.aa1";
    ui.page = PageGraph2;
    std::vector<int> pages;
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    // Five points at an interval of 2 give Show, updates at 2 and 4, and Hide; the fifth point
    // causes no update of its own.
    ASSERT_EQ(ui.progress.size(), 4u);
    EXPECT_EQ(ui.progress[0].kind, ProgressEvent::Show);
    EXPECT_EQ(ui.progress[0].b, 5);
    EXPECT_EQ(ui.progress[0].caption, " Progress");
    EXPECT_EQ(ui.progress[1].a, 2);
    EXPECT_EQ(ui.progress[2].a, 4);
    EXPECT_EQ(ui.progress[3].kind, ProgressEvent::Hide);
    EXPECT_THAT(ui.captions, ::testing::Contains("reading from p.aa1"));
    EXPECT_THAT(ui.captions, ::testing::Contains("lattice point 4 of 5 read from p.aa1"));
    // The date is taken from the e_dt line and nlast from the points, which all have n = 0. The
    // size agrees with 5 * 176 = 880 from the e_lpd line, not with the length of the file.
    EXPECT_EQ(ui.caption(), "p.aa1 :  01.02.2003 04:05:06, nlast = 0 (0.880 KB = 5e)");
    EXPECT_EQ(ui.page, 4);
    EXPECT_GE(ui.refreshes, 1);
}

TEST_F(Reader, NoProgressWithoutAnnouncedCount)
{
    // Without an e_lpd line the total is unknown, so there is no progress display, and the caption
    // names the point reached without "of".
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += point(0, 0, i, "1");
    wb.cpar.setkmi_1("File_IO_PointCountPerDisplay", 2);
    writeFile("n.aa1", text);
    wb.fileName = "n.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_THAT(ui.captions, ::testing::Contains("lattice point 2 read from n.aa1"));
}

TEST_F(Reader, FilesThatCannotBeRead)
{
    wb.store.map.set_point(key(0, 0, 0), cotyp(1));
    // The folder is a case of its own because on some platforms a stream opens on a directory and
    // fails only when read. In both cases the old store must survive, so nothing may be cleared
    // before the file is known to be readable.
    for (const std::string name : {"missing.aa1", "folder.aa1"}) {
        std::filesystem::create_directory("folder.aa1");
        wb.fileName = name;
        ui.messages.clear();
        EXPECT_FALSE(ReadDataFile(wb, ReadAllSteps));
        EXPECT_EQ(ui.lastMessage(), "Error opening\n" + std::filesystem::current_path().string() + "/" + name);
        EXPECT_EQ(wb.store.map.size(), 1u) << "nothing changes";
        EXPECT_FALSE(wb.file_was_read);
    }
}

TEST_F(Reader, EmptyAndBinaryFiles)
{
    writeFile("empty.aa1", "");
    wb.fileName = "empty.aa1";
    wb.store.map.set_point(key(0, 0, 0), cotyp(1));
    // Unlike a missing file, an empty one is read successfully and therefore does replace the old
    // data.
    EXPECT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(wb.store.map.empty());
    EXPECT_TRUE(ui.messages.empty());

    std::mt19937 rng(7);
    std::string junk;
    for (int i = 0; i < 200000; ++i)
        junk += char(rng() % 256);
    // A number of a million digits overflows every integer type and must end as an ordinary line
    // error.
    junk += "\ne_l " + std::string(1000000, '9') + "\n";
    writeFile("junk.aa1", junk);
    wb.fileName = "junk.aa1";
    // At level 1 faulty lines bring no question, so the junk is read through to its end without
    // scripted answers.
    wb.shell.setWl(1);
    EXPECT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Reader, RangeTablesNotInTheFileAreKept)
{
    ScriptedUi uiA;
    Workbench a(uiA);
    a.s1.tables[5].r1max[2] = 44;
    ASSERT_TRUE(SaveDataFile(a, "a.aa1", true));
    ScriptedUi uiB;
    Workbench b(uiB);
    // Table 5 is untouched in b, so b.aa1 must not carry it; otherwise its defaults would
    // overwrite the 44 read from a.aa1.
    b.s1.tables[6].r1max[2] = 55;
    ASSERT_TRUE(SaveDataFile(b, "b.aa1", true));

    wb.fileName = "a.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    wb.fileName = "b.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_EQ(wb.s1.tables[5].r1max[2], 44);
    EXPECT_EQ(wb.s1.tables[6].r1max[2], 55);
}

TEST_F(Reader, CompactsAlgaddTablesWhenAsked)
{
    // Entry 0 has the weight 0 and entry 1 the weight 3. Compacting removes the first and moves
    // the second to slot 0, after which the page is refilled once.
    writeFile("c.aa1", "Algadd_del_p0_entries 1 0 1 1\ne_aa 2 0 0 1 " + ints(32) + "\ne_aa 2 1 3 0 " + ints(32) + "\n");
    wb.fileName = "c.aa1";
    int pageRefreshes = 0;
    wb.algadd_page_refill = [&] { ++pageRefreshes; };
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_EQ(pageRefreshes, 1);
    EXPECT_EQ(wb.aat.aa_used_entries(2), 1);
    EXPECT_EQ(wb.aat.tables[2][0].p, cotyp(3));
}

TEST_F(Reader, SuppressedRefreshLeavesTheDisplay)
{
    writeFile("s.aa1", point(0, 0, 0, "1") + "F1_Initial_Active_Page 3 0 8 0\n");
    wb.fileName = "s.aa1";
    // Suppression affects the display alone: the point is still stored, and the page still moves
    // away from Graph2.
    wb.cpar.suppress_refresh = true;
    ui.refreshes = 0;
    ui.page = PageGraph2;
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    EXPECT_EQ(ui.refreshes, 0);
    EXPECT_EQ(ui.page, PageGraph1) << "Graph2 is not redrawn while the data change";
    EXPECT_EQ(wb.store.map.size(), 1u);
}

}  // namespace
}  // namespace zem::test
