#pragma once
// Random stores and range tables for the differential tests of the passes
// over the whole store, and a bit-exact text of a quantity to compare them.

#include <cstdint>
#include <random>
#include <string>

#include "core/lattice/lattice_map.h"
#include "core/lattice/range_table.h"

namespace zem::test {

// What a random store is made of. The percentages pick the kind of each
// quantity; the rest are small integers.
struct StoreRecipe {
    int steps = 4;           // n = 0..steps-1
    int points = 3000;       // points tried (a key met twice is stored once)
    int k1span = 40;         // k1 in -k1span..k1span, k2 in -1..1
    int lattices = 2;        // l = 0..lattices-1
    int halves = 10;         // +-1/2, so that exact sums fall back to integers
    int powersOfTwo = 10;    // denominators 2..2^30
    int otherFractions = 5;  // denominators up to 2^31-2
    int smallFractions = 5;  // small numerators over 2, 3, 4, 6, 8, 12: exact sums last
    int bigIntegers = 3;     // near the exact bounds: sums and squares overflow
    int complexParts = 5;    // a non-zero imaginary part
    int floating = 3;        // not exact
    int hugeFloating = 0;    // 1e200: the squares overflow to inf
};

cotyp RandomQuantity(std::mt19937& rng, const StoreRecipe& recipe);
// Clears map and fills it.
void FillRandomStore(Lmap& map, std::mt19937& rng, const StoreRecipe& recipe);
// Two ranges over the steps, k1, k2 and l of such a store: bounded or "-".."+",
// sometimes empty (min above max), sometimes outside all points.
RangeTable RandomRangeTable(std::mt19937& rng, const StoreRecipe& recipe);

// "r nu/de" or "f <the double's bits in hex>".
std::string Bits(const ratyp& x);
std::string Bits(const cotyp& q);
std::string Bits(double x);

}  // namespace zem::test
