#pragma once
// The two reports of the Help menu: Info (build date, what the program is)
// and State (points, memory, the last Algadd run, memory still available).

#include <functional>
#include <iosfwd>
#include <string>

#include "core/app/build_date.h"
#include "core/lattice/memory_stop.h"

namespace zem {

class Lmap;
class Workbench;
struct AlgaddTables;

std::string InfoText(const CompilationDateClass& date);
void ShowInfo(Workbench& wb, const CompilationDateClass& date);

// "0 hours 2 min 5 sec".
std::string DurationText(long long seconds);
std::string StateText(const Lmap& map, const AlgaddTables& aat);

// Memory the system can still give, in MB of 10^6 bytes: available RAM
// plus free swap as /proc/meminfo states them; 0 when unknown.
double MegabytesFromMeminfo(std::istream& meminfo);
double AllocatableMegabytes();
std::string MemoryProbeText(double megabytes);

// The State box with OK and All; All runs the probe and shows its result.
void ShowState(Workbench& wb, const std::function<double()>& probe = AllocatableMegabytes);

}  // namespace zem
