#include "core/lattice/memory_stop.h"

#include "core/shell/info.h"

namespace zem {

std::string MemoryStopText(const Lmap& map)
{
    return LatticeReport(map)
           + "\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB";
}

}  // namespace zem
