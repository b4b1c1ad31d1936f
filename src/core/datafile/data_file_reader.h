#pragma once
// The reader of the data file: one pass, one line parser that recognises a
// line by its first word and applies it at once.

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/datafile/read_input.h"
#include "core/lattice/lk.h"

namespace zem {

class Workbench;

// Read limits: everything, or only the parameter lines.
inline constexpr std::int32_t ReadAllSteps = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t ReadConfigOnly = std::numeric_limits<std::int32_t>::min();

// Line status handed back by ParseDataLine.
inline constexpr int LineOther = 0;
inline constexpr int LinePointStored = 1;
inline constexpr int LinePointBeyondLimit = 2;  // the reading ends here

// Parses and applies one line. Empty result = accepted, else the error text.
// A comment line (starting with a double quote) is appended to the comment
// followed by a line break; ReadDataFile drops the last break at the end.
std::string ParseDataLine(Workbench& wb, std::int32_t& lsiz_of_infile, int& status, std::int32_t nelast,
                          std::string line);

// 32 integers in table order into `target`, each stored as soon as it is read.
std::string ParseLkLine(std::array<std::int32_t, MaxDimCount>& target, std::string& rest, const std::string& keyword);

// The Sums1 range table index 0..31; false with `err` set otherwise.
bool ParseItaLoc(int& t, std::string& rest, const std::string& keyword, std::string& err);

// Removes all points, clears the Algadd tables and the comment.
void ClearAllData(Workbench& wb);

// Reads the current file (wb.fileName). False when it could not be opened,
// the user aborted after a faulty line, or the reading failed (an I/O
// error, no memory, a file cut short while read): then everything is as
// after an abort and the file is not replaced without the user's say
// (MarkUnread). A file in which no line is one of this program's is marked
// likewise. Only regular files are opened. All reading goes through `input`.
bool ReadDataFile(Workbench& wb, std::int32_t nelast);
bool ReadDataFile(Workbench& wb, std::int32_t nelast, ReadInput& input);

// ReadDataFile, then the uniform configuration file when it exists (the
// display is refreshed only once).
bool ReadWithUniformConfig(Workbench& wb, std::int32_t nelast);

}  // namespace zem
