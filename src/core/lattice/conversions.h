#pragma once
// Whole-store transformations of the "Mod" menu: conversion to floating
// parts, inversion q -> 1/q, and the cross product of lattices 0..8.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zem {

class Lmap;
class Workbench;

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

void AllToFloat(Workbench& wb);
void Invert(Workbench& wb);
void CrossProduct(Workbench& wb);
// The calculation after the dialog; returns the number of non-zero results.
// A component that would not be a finite number leaves the store as it was;
// then *refusal (when given) holds the message and 0 is returned.
std::size_t CrossProductRun(Workbench& wb, CrossOffset off, std::string* refusal = nullptr);

}  // namespace zem
