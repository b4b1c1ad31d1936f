#pragma once
// The Algadd run: every step maps the last step of all lattices to the next.

#include <cstdint>
#include <string>

namespace zem {

class Workbench;

// Whole seconds of a wall clock; tests pass their own.
using SecondsClock = std::int64_t (*)();
std::int64_t wall_seconds();

// steps < 0 asks the user. All outcomes are reported; statistics are kept in
// wb.aat whenever steps were started.
void DoAlgadd(Workbench& wb, int t, int mode, const std::string& explanation, int steps,
              SecondsClock clock = wall_seconds);

}  // namespace zem
