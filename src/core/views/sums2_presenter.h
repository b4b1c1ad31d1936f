#pragma once
// The Sums2 page: recompute on show and on refresh, then the grid or the
// status label that says why there is none.

#include <string>

#include "core/base/defaults.h"
#include "core/base/grid.h"

namespace zem {

class Workbench;

class Sums2PageView {
public:
    virtual ~Sums2PageView() = default;
    virtual void setGridVisible(bool visible) = 0;        // Slsums2
    virtual void setStatus(const std::string& text) = 0;  // Label_behind_Slsums2
    virtual void setStatusVisible(bool visible) = 0;
};

class Sums2Presenter {
public:
    Sums2Presenter(Workbench& wb, Grid& slsums2, Sums2PageView& view) : m_wb(wb), m_grid(slsums2), m_view(view) {}

    // Sums2Show and the refresh while the page is in front. True when the grid shows results.
    bool refresh();

private:
    Workbench& m_wb;
    Grid& m_grid;
    Sums2PageView& m_view;
};

}  // namespace zem
