#pragma once
// Whole-store transformations of the "Mod" menu: conversion to floating
// parts, inversion q -> 1/q, and the cross product of lattices 0..8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zem {

class Lmap;
class ProgressDisplay;

// Every part becomes the floating value of its old part.
void AllToFloatMap(Lmap& map);
// Every q becomes 1/q.
void InvertMap(Lmap& map);

// Lattices 0,1,2 hold u, 3,4,5 hold v; w = u x v with v read at the key
// shifted by (a, b, c) along k1, k2, k3 goes to lattices 6,7,8, which are
// emptied first.
struct CrossOffset {
    std::int32_t a = 0, b = 0, c = 0;
};

// The calculation, with a progress mark every `every` points; returns the
// number of non-zero results. A component of w that would not be a finite
// number leaves the map as it was; then *refusal (when given) holds the
// message naming the point and 0 is returned.
std::size_t CrossProductMap(Lmap& map, CrossOffset off, int every, ProgressDisplay& display,
                            std::string* refusal = nullptr);

// The message of "Invert" when some 1/q would not be a finite non-zero
// number (and storing it would lose the point or spoil the files), of
// "All to Float" when a quantity is not finite; empty when all is well.
std::string InvertRefusal(const Lmap& map);
std::string AllToFloatRefusal(const Lmap& map);

}  // namespace zem
