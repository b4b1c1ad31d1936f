#pragma once
// The "Mod" menu's whole-store transformations with their questions and
// dialogs: conversion to floating parts, inversion, cross product.

#include <cstddef>

#include "core/lattice/conversions.h"

namespace zem {

class Workbench;

void AllToFloat(Workbench& wb);
void Invert(Workbench& wb);
void CrossProduct(Workbench& wb);
// The calculation after the dialog; returns the number of non-zero results.
std::size_t CrossProductRun(Workbench& wb, CrossOffset off);

}  // namespace zem
