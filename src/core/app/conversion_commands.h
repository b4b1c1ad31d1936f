#pragma once
// The "Mod" menu's whole-store transformations with their questions and
// dialogs: conversion to floating parts, inversion, cross product.

#include <cstddef>
#include <string>

#include "core/lattice/conversions.h"

namespace zem {

class Workbench;

void AllToFloat(Workbench& wb);
void Invert(Workbench& wb);
void CrossProduct(Workbench& wb);
// The calculation after the dialog; returns the number of non-zero results
// (0 and *refusal set when a component would not be finite: nothing changed).
std::size_t CrossProductRun(Workbench& wb, CrossOffset off, std::string* refusal = nullptr);

}  // namespace zem
