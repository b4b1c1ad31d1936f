/*
 * Builds the size texts from one another: the stop message extends the lattice report, which ends
 * with the state text. The figures are computed from the map at each call.
 */
#include "core/lattice/memory_stop.h"

#include "core/base/defaults.h"
#include "core/lattice/lattice_map.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

std::string F(double x)
{
    return num_text(x, 0);
}

}  // namespace

std::string StoreStateText(const Lmap& map)
{
    if (map.empty())
        return std::string(EmptyStoreText);
    const std::int32_t n = map.rbegin()->first.coo[LkIndexN];
    // Includes the big fractions in the unbounded mode, so it can exceed the product in
    // LatticeReport.
    const double kb = estimated_bytes(map) * 0.001;
    return "nlast = " + std::to_string(n) + " (" + kb_text(kb) + " KB = " + std::to_string(map.size()) + "e)";
}

std::string LatticeReport(const Lmap& map)
{
    const double points = double(map.size());
    // The unbounded mode's big fractions live beside the points.
    const double big = unbounded_exact() ? big_value_bytes(map) : 0.0;
    const std::string bigLine = big > 0 ? "big fractions: " + F(big) + " bytes more\n" : "";
    // The product covers the points alone: 100 points give 100 * 176 = 17600 bytes.
    return "Lattice: " + std::to_string(map.size()) + " non-zero points\nused bytes: " + F(points) + " * " +
           F(sizeof_entry) + " = " + F(points * sizeof_entry) + "\n" + bigLine + StoreStateText(map);
}

std::string MemoryStopText(const Lmap& map)
{
    return LatticeReport(map) +
           "\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB";
}

}  // namespace zem
