// Data files and the unbounded exact mode: long fractions are written with
// all their digits and read in either mode; the 32-bit mode's files stay
// the same byte for byte.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "core/app/algadd_run.h"
#include "core/app/data_file_commands.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fixture.h"
#include "support/gauss_ref.h"
#include "support/random_store.h"

namespace zem::test {
namespace {

Lk at(std::int32_t n, std::int32_t k1)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    return k;
}

// The 1/3-2/3 walk along k1 for `steps` steps from 1 at the origin; with
// complex weights the imaginary parts grow too.
void walk(Workbench& wb, int steps, bool complex)
{
    wb.aat.aa_reset_table(0);
    for (int i = 0; i < 2; ++i) {
        AlgaddEntry e = wb.aat.default_entry;
        e.p = complex ? cotyp(1, 3, i ? 1 : -1, 5) : cotyp(ratyp(i ? 2 : 1, 3));
        e.coo.fill(0);
        e.coo[LkIndexN] = 1;
        e.coo[1] = i ? 1 : -1;
        wb.aat.tables[0][i] = e;
    }
    wb.store.map.set_point(at(0, 0), cotyp(1));
    DoAlgadd(wb, 0, 0, "", steps);
}

void readWithoutMessages(Workbench& wb, const ScriptedUi& ui, const std::string& name)
{
    wb.fileName = name;
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps)) << name;
    EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
}

class UnboundedFiles : public InTempDir {};

TEST_F(UnboundedFiles, LongFractionsReadExactInUnboundedAndAsDoublesIn32BitMode)
{
    std::map<std::pair<int, int>, cotyp> written;
    {
        ExactModeScope mode(true);
        ScriptedUi ui;
        Workbench wb(ui);
        walk(wb, 120, true);
        // A weight beyond 32 bits goes into the file too.
        wb.aat.tables[3][0].p = cotyp(ratyp(1, 3) * ratyp(1, 1 << 30) * ratyp(1, 1 << 30));
        for (const auto& [k, q] : wb.store.map)
            written[{k.coo[LkIndexN], k.coo[1]}] = q;
        ASSERT_TRUE(SaveDataFile(wb, "long.aa1", true));
        const std::string text = readFile("long.aa1");
        // With all their digits.
        const std::string longest = wb.store.map.get_point(at(120, 0)).to_text();
        EXPECT_GT(longest.size(), 255u);
        EXPECT_NE(text.find(" " + longest + "\n"), std::string::npos);
    }
    for (bool unbounded : {true, false}) {
        SCOPED_TRACE(unbounded ? "unbounded" : "32-bit");
        ExactModeScope mode(unbounded);
        ScriptedUi ui;
        Workbench wb(ui);
        readWithoutMessages(wb, ui, "long.aa1");
        ASSERT_EQ(wb.store.map.size(), written.size());
        int big = 0;
        for (const auto& [k, q] : wb.store.map) {
            const cotyp& w = written[{k.coo[LkIndexN], k.coo[1]}];
            big += w.is_big();
            if (unbounded)
                ASSERT_EQ(Bits(q), Bits(w)) << q.to_text();
            else
                ASSERT_EQ(Bits(q), Bits(w.to_bounded())) << w.to_text();
        }
        EXPECT_GT(big, 100);
        const cotyp p = wb.aat.tables[3][0].p;
        EXPECT_EQ(p.is_big(), unbounded);
        EXPECT_EQ(p.qre(), 1.0 / 3.0 / 1073741824.0 / 1073741824.0);
    }
}

// An exact value far beyond the doubles' range is finite and has its
// digits: it is saved (a run's result of such values was refused as "not a
// finite number") and reads back exactly.
TEST_F(UnboundedFiles, ExactValuesBeyondTheDoublesAreSavedAndReadBack)
{
    ExactModeScope mode(true);
    ratyp huge, third;
    ASSERT_TRUE(huge.from_text("1" + std::string(400, '0')));
    ASSERT_TRUE(third.from_text("-" + std::string(330, '7') + "/3"));
    ASSERT_TRUE(huge.is_big());
    ASSERT_EQ(huge.to_double(), std::numeric_limits<double>::infinity());
    std::map<std::pair<int, int>, cotyp> written;
    {
        ScriptedUi ui;
        Workbench wb(ui);
        const cotyp values[] = {cotyp(huge), cotyp(ratyp(1), third), cotyp(third, huge)};
        for (int i = 0; i < 3; ++i) {
            wb.store.map.set_point(at(1, i), values[i]);
            written[{1, i}] = values[i];
        }
        wb.aat.tables[2][0].p = cotyp(third);
        ASSERT_TRUE(SaveDataFile(wb, "huge.aa1", true)) << ui.lastMessage();
    }
    ScriptedUi ui;
    Workbench wb(ui);
    readWithoutMessages(wb, ui, "huge.aa1");
    ASSERT_EQ(wb.store.map.size(), written.size());
    for (const auto& [k, q] : wb.store.map)
        EXPECT_EQ(Bits(q), Bits(written[{k.coo[LkIndexN], k.coo[1]}])) << q.to_text();
    EXPECT_EQ(Bits(wb.aat.tables[2][0].p), Bits(cotyp(third)));
}

TEST_F(UnboundedFiles, WithinThe32BitBoundsBothModesWriteTheSameFile)
{
    std::string files[2];
    for (int m = 0; m < 2; ++m) {
        ExactModeScope mode(m == 1);
        ScriptedUi ui;
        Workbench wb(ui);
        walk(wb, 12, false);  // 2^12/3^12 stays within 32 bits
        for (const auto& [k, q] : wb.store.map)
            ASSERT_TRUE(q.re().is_small()) << q.to_text();
        std::ostringstream s;
        WriteDataFile(wb, s, "same.aa1", true, "18.12.2026 01:00:00");
        files[m] = s.str();
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST_F(UnboundedFiles, ValuesBelowTheSmallestDoubleAreLeftOutInThe32BitMode)
{
    // 1/2^1100 is no double; the 32-bit mode reads it as zero, and the store
    // keeps no zero.
    const std::string tiny = "1/" + mpz_class(mpz_class(1) << 1100).get_str();
    std::string zeros;
    for (int i = 0; i < 30; ++i)
        zeros += "0 ";
    writeFile("tiny.aa1", "e_l 0 0 " + zeros + tiny + "\ne_l 0 1 " + zeros + "1/2\n");
    {
        ExactModeScope mode(true);
        ScriptedUi ui;
        Workbench wb(ui);
        wb.fileName = "tiny.aa1";
        ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
        EXPECT_EQ(wb.store.map.size(), 2u) << ui.lastMessage();
        EXPECT_EQ(wb.store.map.begin()->second.to_text(), tiny);
    }
    ExactModeScope mode(false);
    ScriptedUi ui;
    Workbench wb(ui);
    wb.fileName = "tiny.aa1";
    ui.answers.assign(4, MsgAnswer::Yes);
    ReadDataFile(wb, ReadAllSteps);
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(wb.store.map.get_point(at(1, 0)), cotyp(ratyp(1, 2)));
}

}  // namespace
}  // namespace zem::test
