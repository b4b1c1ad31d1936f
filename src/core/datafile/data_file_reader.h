#pragma once
// The reader of the data file: one pass, one line parser that recognises a
// line by its first word and applies it at once.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/lattice/lk.h"

namespace zem {

struct DataFileContext;
class cparclass;
class cotyp;

// Read limits: everything, or only the parameter lines.
inline constexpr std::int32_t ReadAllSteps = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t ReadConfigOnly = std::numeric_limits<std::int32_t>::min();

// Line status handed back by ParseDataLine.
inline constexpr int LineOther = 0;
inline constexpr int LinePointStored = 1;
inline constexpr int LinePointBeyondLimit = 2;  // the reading ends here

// Parses and applies one line. Empty result = accepted, else the error text.
// A comment line (starting with a double quote) is appended to the comment
// followed by a line break; the reading drops the last break at the end.
std::string ParseDataLine(const DataFileContext& cx, std::int32_t& lsiz_of_infile, int& status, std::int32_t nelast,
                          std::string_view line);

// The parts of ParseDataLine that the reading on several threads uses apart.
// A line without the blanks and control characters at either end.
std::string_view StripDataLine(std::string_view line);
// A stripped line is a point line: the tag, then a blank or nothing.
bool IsPointLine(const cparclass& c, std::string_view stripped);
// The words of a point line after its tag: the key and a non-zero quantity,
// or the error text of the line. Depends on nothing but the words (and the
// exact mode), so any thread may read them.
std::string ReadPointWords(std::string_view rest, Lk& key, cotyp& q);
// A point line as the writer writes it, read in one pass from its first
// character p (before e): the tag and a blank, 32 integers of 32 bits of
// up to ten digits (with or without a minus) each followed by one blank,
// then a non-zero quantity that is such an integer, a fraction of two or a
// floating number in decimal digits (with a '.' or an exponent), and the
// line feed. Returns the line feed, with key and q as ReadPointWords reads
// the line; nullptr for any other line (or one too near e), which is then
// to be read the general way (key may have been written to).
const char* ReadWrittenPointLine(std::string_view tag, const char* p, const char* e, Lk& key, cotyp& q);
// What follows for a point line read: the checks against the points stored
// before it, then the point stored (status LinePointStored), or the end of
// the reading at a step beyond nelast (LinePointBeyondLimit).
std::string StoreReadPoint(const DataFileContext& cx, int& status, std::int32_t nelast, const Lk& key, cotyp&& q);

// A line this program writes or reads with meaning: a tag or parameter
// line, or one of the writer's comment lines. A file without any such line
// is no data file (a text, another encoding, random bytes).
bool IsDataFileLine(const cparclass& c, std::string_view line);

// 32 integers in table order into `target`, each stored as soon as it is read.
std::string ParseLkLine(std::array<std::int32_t, MaxDimCount>& target, std::string& rest, const std::string& keyword);

// The Sums1 range table index 0..31; false with `err` set otherwise.
bool ParseItaLoc(int& t, std::string& rest, const std::string& keyword, std::string& err);

}  // namespace zem
