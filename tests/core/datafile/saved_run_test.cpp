// A run continued from its saved file must be the run that was never
// interrupted: every value bit for bit, and exact or floating alike.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/app/algadd_run.h"
#include "core/app/data_file_commands.h"
#include "core/app/memory_control.h"
#include "core/datafile/data_file_reader.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fixture.h"
#include "support/random_store.h"

namespace zem::test {
namespace {

cotyp parsed(const std::string& text)
{
    cotyp q;
    EXPECT_TRUE(q.from_text(text)) << text;
    return q;
}

// Weights and start values that make integral doubles: floating halves,
// twos and ones next to exact sevenths and thirds.
void randomStart(Workbench& wb, std::mt19937& rng)
{
    static const std::vector<std::string> weights = {"0.5", "2.0",  "1.0", "-1.0", "0.25", "1/7",
                                                     "3",   "-2/3", "1/2", "1.5",  "4.0",  "1.0+1.0i"};
    static const std::vector<std::string> starts = {"1", "3.0", "5/7", "2.0+1i", "-4.0", "1/3", "7.0-2.0i"};
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    wb.aat.aa_reset_table(0);
    const int entries = pick(3, 6);
    for (int i = 0; i < entries; ++i) {
        AlgaddEntry& e = wb.aat.tables[0][i];
        e.p = parsed(weights[pick(0, int(weights.size()) - 1)]);
        e.coo[1] = pick(-2, 2);
        e.coo[LkIndexL] = pick(0, 1);
        e.ldest = pick(0, 1);
    }
    for (int i = 0; i < 6; ++i) {
        Lk k;
        k.coo[1] = pick(-2, 2);
        k.coo[LkIndexL] = pick(0, 1);
        wb.store.map.set_point(k, parsed(starts[pick(0, int(starts.size()) - 1)]));
    }
}

// A zero part has no text of its own (3.0 stands for 3.0+0i whatever the
// zero was), so zero parts count as equal; every other part must agree in
// its bits and in being exact or floating.
std::string partBits(const ratyp& r)
{
    return r.is_zero() ? std::string("zero") : Bits(r);
}

std::vector<std::string> storeBits(const Workbench& wb)
{
    std::vector<std::string> v;
    for (const auto& [k, q] : wb.store.map) {
        std::string s;
        for (int c : k.coo)
            s += std::to_string(c) + " ";
        v.push_back(s + partBits(q.re()) + " , " + partBits(q.im()));
    }
    return v;
}

std::vector<std::string> tableBits(const Workbench& wb)
{
    std::vector<std::string> v;
    for (int i = 0; i < wb.aat.aa_used_entries(0); ++i)
        v.push_back(partBits(wb.aat.tables[0][i].p.re()) + " , " + partBits(wb.aat.tables[0][i].p.im()));
    return v;
}

bool holdsIntegralFloat(const Workbench& wb)
{
    auto integral = [](const ratyp& r) {
        return !r.isrational() && r.fl() != 0 && std::fabs(r.fl()) < 1e6 && std::trunc(r.fl()) == r.fl();
    };
    for (const auto& [k, q] : wb.store.map)
        if (integral(q.re()) || integral(q.im()))
            return true;
    return false;
}

class SavedRun : public InTempDir {};

TEST_F(SavedRun, StepBySaveAndReloadEqualsOneLongerRun)
{
    constexpr int Steps = 4;
    int withIntegralFloats = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ScriptedUi uiA, uiB;
        Workbench a(uiA), b(uiB);
        std::mt19937 rngA(seed), rngB(seed);
        randomStart(a, rngA);
        randomStart(b, rngB);
        ASSERT_EQ(storeBits(a), storeBits(b));

        DoAlgadd(a, 0, AlgaddPlain, "", Steps);

        const std::string file = "run" + std::to_string(seed) + ".aa1";
        ASSERT_TRUE(SaveDataFile(b, file, true));
        std::vector<std::string> tablesAfterReading, storeAfterLastStep;
        for (int s = 0; s < Steps; ++s) {
            ScriptedUi ui;
            Workbench next(ui);
            next.fileName = file;
            ASSERT_TRUE(ReadDataFile(next, ReadAllSteps));
            tablesAfterReading = tableBits(next);
            DoAlgadd(next, 0, AlgaddPlain, "", 1);
            storeAfterLastStep = storeBits(next);
            ASSERT_TRUE(SaveDataFile(next, file, true));
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
        }
        ScriptedUi ui;
        Workbench last(ui);
        last.fileName = file;
        ASSERT_TRUE(ReadDataFile(last, ReadAllSteps));

        EXPECT_TRUE(uiA.messages.empty()) << uiA.lastMessage();
        EXPECT_EQ(tablesAfterReading, tableBits(a));
        EXPECT_EQ(tableBits(last), tableBits(a));
        EXPECT_EQ(storeAfterLastStep, storeBits(a));
        EXPECT_EQ(storeBits(last), storeBits(a));
        withIntegralFloats += holdsIntegralFloat(a) ? 1 : 0;
    }
    // The tables must really have met the values that used to turn exact.
    EXPECT_GE(withIntegralFloats, 10);
}

TEST_F(SavedRun, FilesWithIntegerTextsStillReadExact)
{
    // Written before floating texts carried a point: an integer is exact.
    const std::string zeros29 = [] {
        std::string s;
        for (int i = 0; i < 29; ++i)
            s += "0 ";
        return s;
    }();
    writeFile("old.aa1", "e_l 0 0 0 " + zeros29 + "4635\ne_l 0 0 1 " + zeros29 + "1+0.8571428571428572i\n" +
                             "e_l 0 0 2 " + zeros29 + "4635.0\n");
    ScriptedUi ui;
    Workbench wb(ui);
    wb.fileName = "old.aa1";
    ASSERT_TRUE(ReadDataFile(wb, ReadAllSteps));
    ASSERT_EQ(wb.store.map.size(), 3u);
    Lk k;
    EXPECT_EQ(Bits(wb.store.map.get_point(k)), Bits(cotyp(4635)));
    k.coo[1] = 1;
    EXPECT_TRUE(wb.store.map.get_point(k).re().isrational());
    EXPECT_FALSE(wb.store.map.get_point(k).im().isrational());
    k.coo[1] = 2;
    EXPECT_EQ(Bits(wb.store.map.get_point(k)), Bits(cotyp(ratyp(4635.0))));
}

}  // namespace
}  // namespace zem::test
