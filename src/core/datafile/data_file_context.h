#pragma once
// Everything a data file carries, handed to the reader and the writer
// explicitly, with where messages, progress and the caption go.

#include <functional>
#include <string>

#include "core/algadd/algadd_tables.h"
#include "core/base/report.h"
#include "core/config/registry.h"
#include "core/config/window_geometry.h"
#include "core/graphs/graph2a_table.h"
#include "core/lattice/lattice_map.h"
#include "core/sums/sums1_par.h"

namespace zem {

struct DataFileContext {
    cparclass& cpar;
    Report& shell;
    Store& store;
    AlgaddTables& aat;
    Sums1Par& s1;
    Graph2aTable& g2at;
    std::string& comment;
    std::string& fileName;  // the current data file
    bool& file_was_read;
    std::string& caption_prefix;  // the caption before the store's state
    // Shows the caption from caption_prefix and the store again.
    std::function<void()> restoreCaption;
    // The main window's geometry now, which a save keeps in the parameters.
    std::function<WindowGeometry()> windowGeometry;
    // Threads that may make a save's point lines.
    int threads = 1;

    ProgressDisplay& ui() const { return shell.display(); }
};

}  // namespace zem
