#pragma once
// The fast Algadd step. The new step is built from sorted destination
// streams (one per applicable entry) by a k-way merge instead of lookups in a
// tree, and on several threads, each owning a disjoint range of destination
// keys. Every destination still receives its contributions in source order,
// then entry order, so floating sums are the same bit for bit as one
// AddLpairToLmap_1 after the other.

#include <cstdint>

namespace zem {

struct AlgaddTables;
class EngineRuntime;
class Lmap;

// The contributions of every store point with step >= n through entries
// 0..count-1 of table t, added into new_row_map (empty on entry) with the
// erase-on-zero rule. threads <= 0 means runtime.threads(), used only as far
// as the step is large enough; threads > 0 splits the step that many ways
// whatever its size. A zero source
// quantity throws w_exception as AddLpairToLmap_1 does. Floating-point
// status flags raised by worker threads are raised in the caller's thread.
// The runtime lends its worker threads and the arrays kept from the last step.
void algadd_step(EngineRuntime& runtime, const Lmap& store, const AlgaddTables& aat, int t, int count, std::int32_t n,
                 Lmap& new_row_map, int threads = 0);

}  // namespace zem
