#pragma once
// The window caption and the refresh of the views after the store changed.

#include <string>

#include "core/lattice/lattice_map.h"
#include "core/lattice/memory_stop.h"

namespace zem {

class Workbench;

// The caption prefix the program starts with: "zem (no file specified)".
std::string DefaultCaptionPrefix();

// Caption = prefix + ", " + the store's state text.
void RefreshCaption(Workbench& wb);
// As above; a non-empty newPrefix (the file name) replaces the prefix first.
void RefreshCaption(Workbench& wb, const std::string& newPrefix);

// Rebuilds the caption and asks the Ui to redraw the editor and the active
// page. Every command that changes the store ends with it.
void RefreshViews(Workbench& wb);
// fromPageShow: a page's own show event asked for the redraw; then only the
// editor is redrawn and the caption is left alone.
void RefreshViews(Workbench& wb, bool fromPageShow);

}  // namespace zem
