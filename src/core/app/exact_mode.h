#pragma once
// The exactness mode of the whole program: 32-bit exact quantities with
// their fall-back to doubles (the default), or unbounded exact ones. The
// mode is chosen outside the data file and the registry (a batch option,
// a kept GUI setting) and may change at any time.

#include <cstddef>
#include <string>
#include <string_view>

namespace zem {

class Workbench;

enum class ExactMode { Bits32, Unbounded };

ExactMode exact_mode();
// "32" or "unbounded", as the batch option spells them.
std::string_view exact_mode_name(ExactMode m);
bool parse_exact_mode(std::string_view s, ExactMode& m);

// Switches the mode. Into the 32-bit mode every big value of the store and
// of the Algadd tables becomes the double nearest to it (as reading it would
// give) and a point that becomes zero is erased; into the unbounded mode
// every value stays as it is. Returns the quantities converted. Redraws the
// views when anything changed or the mode did.
std::size_t SetExactMode(Workbench& wb, ExactMode m);

// The caption's mark of the unbounded mode, empty in the 32-bit mode.
std::string ExactModeCaptionText();

}  // namespace zem
