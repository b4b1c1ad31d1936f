/*
 * Composes the texts of the information and state boxes and shows them. The state box joins the
 * lattice report, the timing of the last Algadd run and the count of exact quantities; its All
 * button leads to a second box with the memory figure. The text builders take their data as
 * arguments and the memory probe is passed in as a function, so they work without a dialog or a
 * real /proc/meminfo.
 */
#include "core/app/info.h"

#include <cmath>
#include <fstream>
#include <istream>
#include <sstream>

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/lattice/exactness.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

std::string F(double x)
{
    return num_text(x, 0);
}

}  // namespace

std::string InfoText(const CompilationDateClass& date)
{
    // No web page belongs to this program; the help file is where more is told.
    const std::string furtherInfo = "the help file " + std::string(HelpFileName) + " (Help, Contents)";
    return "Date of this version:  " + date.text +
           "\n\nDescription:\n Software for testing algorithms\n on multidimensional numerical lattices\n and for visualization the results\n\nFurther info:\n" +
           furtherInfo + " \n";
}

void ShowInfo(Workbench& wb, const CompilationDateClass& date)
{
    wb.shell.plain(InfoText(date));
}

std::string DurationText(long long s)
{
    // 3725 gives "1 hours 2 min 5 sec". Hours are not folded into days, so 90000 gives 25 hours.
    return std::to_string(s / 3600) + " hours " + std::to_string((s % 3600) / 60) + " min " + std::to_string(s % 60) +
           " sec";
}

std::string StateText(const Lmap& map, const AlgaddTables& aat)
{
    std::string text = LatticeReport(map);
    // A run of less than one counted second leaves 0 here, and the whole timing part is omitted.
    if (aat.aa_last_seconds != 0) {
        text += "\n\nThe last " + std::to_string(aat.aa_last_steps) + " steps of Algadd needed " +
                std::to_string(aat.aa_last_seconds) + " sec\n resp. " + DurationText(aat.aa_last_seconds);
        // Guards the division below. Both operands are made double so the fraction survives: 90
        // seconds for 4 steps average 22.5.
        if (aat.aa_last_steps != 0)
            text += "\n(average: " + F(double(aat.aa_last_seconds) / double(aat.aa_last_steps)) + " seconds per step)";
        else
            // a run that broke off in its first step has no average
            text += "\n(average: no step completed)";
    }
    text += "\n\nPress <All> to check all available memory\nelse <OK>";
    // Which quantities are still exact, which have become doubles.
    text += "\n\nQuantities: " + ExactnessText(CountExactness(map));
    return text;
}

double MegabytesFromMeminfo(std::istream& in)
{
    // -1 marks a value not found, which differs from a reported 0; missing swap simply adds
    // nothing.
    long long available = -1, memFree = -1, swapFree = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        long long kib = 0;
        // Lines that are not a key followed by a number are skipped, not treated as an error.
        if (!(ls >> key >> kib))
            continue;
        if (key == "MemAvailable:")
            available = kib;
        else if (key == "MemFree:")
            memFree = kib;
        else if (key == "SwapFree:")
            swapFree = kib;
    }
    // Kernels before 3.14 have no MemAvailable; free memory is the next best.
    long long ram = available >= 0 ? available : memFree;
    // With neither memory line present the result is 0, even if swap was found.
    if (ram < 0)
        return 0.0;
    // The file counts in units of 1024 bytes and the result in units of 1e6 bytes: 1000000
    // available plus 500000 swap give 1536.
    return double(ram + swapFree) * 1024.0 / 1e6;
}

double AllocatableMegabytes()
{
    std::ifstream in("/proc/meminfo");
    if (!in)
        return 0.0;
    return MegabytesFromMeminfo(in);
}

std::string MemoryProbeText(double megabytes)
{
    return F(std::floor(megabytes)) + " MB are allocatable\nusing RAM and virtual memory on HD";
}

void ShowState(Workbench& wb, const std::function<double()>& probe)
{
    // The probe runs only after All is pressed, so OK never costs a measurement.
    MsgAnswer a = wb.ui().messageBox(StateText(wb.store.map, wb.aat), MsgButtons::OkAll, MsgIcon::Information);
    if (a == MsgAnswer::All)
        wb.shell.plain(MemoryProbeText(probe()));
}

}  // namespace zem
