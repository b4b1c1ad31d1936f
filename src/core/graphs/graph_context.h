#pragma once
// What the graph computations read and change, handed in explicitly: the
// parameters, the store, the Sums1 tables, the page controls, the Graph2a
// curve states, and where messages, progress and the caption go.

#include <functional>

#include "core/base/report.h"
#include "core/config/graph_controls.h"
#include "core/config/registry.h"
#include "core/graphs/graph2a_table.h"
#include "core/lattice/lattice_map.h"
#include "core/sums/sums1_par.h"

namespace zem {

struct GraphContext {
    cparclass& cpar;
    Report& shell;
    const Store& store;
    const Sums1Par& s1;
    GraphControls& graphs;
    Graph2aTable& g2at;
    // Puts the caption back after a computation showed its progress in it.
    std::function<void()> restoreCaption;

    ProgressDisplay& ui() const { return shell.display(); }
};

}  // namespace zem
