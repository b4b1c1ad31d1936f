#pragma once
// Reading the current data file into the Workbench: the page switch, the
// question after a faulty line, the reset on abort, and the parameters
// applied and the views refreshed at the end.

#include <cstdint>

#include "core/datafile/data_file_reader.h"

namespace zem {

class Workbench;

// Removes all points, clears the Algadd tables and the comment.
void ClearAllData(Workbench& wb);

// Reads the current file (wb.fileName). False when it could not be opened
// or the user aborted after a faulty line.
bool ReadDataFile(Workbench& wb, std::int32_t nelast);

// ReadDataFile, then the uniform configuration file when it exists (the
// display is refreshed only once).
bool ReadWithUniformConfig(Workbench& wb, std::int32_t nelast);

}  // namespace zem
