#pragma once
// The writer of the one data file format: everything the program holds, as
// readable text lines. Configuration files are data files without points.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/base/save_output.h"
#include "core/base/save_target.h"
#include "core/lattice/lk.h"

namespace zem {

struct DataFileContext;

// Prefix, a blank, then the 32 integers in table order (l, n, k1..k30), each
// followed by a blank.
void WriteLkLine(std::ostream& out, const std::string& prefix, const std::array<std::int32_t, MaxDimCount>& coo);

// All lines of a data file (full) or configuration file into `out`, with
// `date` on the date line. Shows progress and caption while points go out.
void WriteDataFile(const DataFileContext& cx, std::ostream& out, const std::string& name, bool full,
                   const std::string& date);

// Saves into `name` by the rules of SaveFile (save_target.h): a failed
// save never destroys the previous file; the failure or refusal is told.
// False when the user declined the size warning or a question, or the save
// failed. All file-system calls go through `output`. Without `checks` the
// questions of the target rules go to the user.
bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full,
                  SaveOutput& output = SystemSaveOutput());
bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full, const SaveChecks& checks,
                  SaveOutput& output = SystemSaveOutput());
// As above; `written` tells whether the contents were made (the writer ran,
// so the Algadd tables went through their compaction on demand), also when
// the save failed after that.
bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full, const SaveChecks& checks,
                  SaveOutput& output, bool& written);

// The checks of a save from the window: questions go to the user.
SaveChecks AskTheUser(const DataFileContext& cx);

}  // namespace zem
