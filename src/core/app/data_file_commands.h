#pragma once
// Reading the current data file into the Workbench: the page switch, the
// question after a faulty line, the reset on abort, and the parameters
// applied and the views refreshed at the end. Saving it with the refresh
// that follows.

#include <cstdint>
#include <string>

#include "core/base/read_input.h"
#include "core/base/save_target.h"
#include "core/datafile/data_file_reader.h"

namespace zem {

class Workbench;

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

// The saves of the program's commands: SaveDataFile (questions to the
// user), then the Algadd page refilled once the contents were made, since
// the writer's compaction on demand may have changed the tables it shows.
bool SaveWithPageRefresh(Workbench& wb, const std::string& name, bool full);
bool SaveWithPageRefresh(Workbench& wb, const std::string& name, bool full, const SaveChecks& checks);

}  // namespace zem
