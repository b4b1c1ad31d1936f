#pragma once
// An Algadd table as text, one entry a line in the order of the data file's
// entry lines: p ldest l dn dk1 dk2 ... Fields missing at the end keep the
// empty entry's values (dn 1, the others 0); # starts a comment; blank lines
// are passed over.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/algadd/algadd_tables.h"

namespace zem::batch {

// Reads all entries of `in` (named `name` in messages). Empty result =
// accepted, else the reason, naming the line.
std::string ReadMoves(std::istream& in, const std::string& name, std::vector<AlgaddEntry>& entries);

// Entries 0 .. used-1 of table t, with as many dk columns as the table uses.
void WriteMoves(std::ostream& out, const AlgaddTables& aat, int t);

}  // namespace zem::batch
