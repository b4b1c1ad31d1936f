#pragma once
// The definition of every parameter of the program with its default, bounds,
// uniform-configuration mark and description.

#include "core/base/defaults.h"
#include "core/config/registry.h"
#include "core/config/window_geometry.h"

namespace zem {

// Warn level from which saving warns about large lattices (File_Save_WarnKB).
inline constexpr int FileSaveWarnLevel = 2;
// Number of parameters InitPrgPar defines.
inline constexpr int ParameterCount = 85;

// Defines all parameters; the four window parameters take `geometry` as
// their defaults. Every call leaves every parameter at its default.
void InitPrgPar(cphclass& cpar, const WindowGeometry& geometry);

}  // namespace zem
