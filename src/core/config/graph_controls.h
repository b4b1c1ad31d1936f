#pragma once
// The controls of the Graph1 and Graph2 pages whose state the parameters
// mirror: the ten Graph1 check boxes, Graph1's second-curve plot flag and the
// ticked Graph2 radio button. The pages show these; the core reads them.

#include <array>

namespace zem {

// Curve order of a Graph1 range (check boxes CB0qre .. CB0cntAt).
enum G1Curve { g1_qre = 0, g1_qim = 1, g1_qq = 2, g1_qa = 3, g1_cntAt = 4 };
inline constexpr int G1CurveCount = 5;

struct GraphControls {
    // g1_checked[r][curve]: r = 0 for Range 1 (CB0...), 1 for Range 2 (CB1...).
    std::array<std::array<bool, G1CurveCount>, 2> g1_checked{
        {{true, false, false, false, false}, {false, false, false, false, false}}};
    // Plot one curve against the other when exactly two are ticked.
    bool g1_oplot = false;
    // The ticked Graph2 radio button: 0..4 RB0qre, RB0qim, RB0qq, RB0qa,
    // RB0cntAt; 5..9 the same for Range 2; -1 when none is ticked.
    int g2_rb = 0;
};

}  // namespace zem
