#pragma once
// Presenter tests work on the in-memory grid.

#include "core/views/memory_grid.h"

namespace zem::test {

using FakeGrid = MemoryGrid;

}  // namespace zem::test
