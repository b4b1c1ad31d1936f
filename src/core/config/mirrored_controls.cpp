/*
 * Moves control state between the parameter registry and the plain structures that hold the
 * controls' state. Reading goes through kmi; writing goes through setkmi_1, which refuses a value
 * outside the keyword's bounds and keeps the old one. The two Save functions first ask a saving
 * parameter and store nothing while it is 0.
 */
#include "core/config/mirrored_controls.h"

#include "core/config/parameter_keywords.h"

namespace zem {

// Each row names its curve, so the order here need not follow G1Curve, where g1_qq comes before
// g1_qa.
const std::array<Graph1Box, 2 * G1CurveCount> graph1_boxes = {{
    {0, g1_qre, kw::Graph1_CB0qre_checked},
    {0, g1_qim, kw::Graph1_CB0qim_checked},
    {0, g1_qa, kw::Graph1_CB0qa_checked},
    {0, g1_qq, kw::Graph1_CB0qq_checked},
    {0, g1_cntAt, kw::Graph1_CB0cntAt_checked},
    {1, g1_qre, kw::Graph1_CB1qre_checked},
    {1, g1_qim, kw::Graph1_CB1qim_checked},
    {1, g1_qa, kw::Graph1_CB1qa_checked},
    {1, g1_qq, kw::Graph1_CB1qq_checked},
    {1, g1_cntAt, kw::Graph1_CB1cntAt_checked},
}};

void ApplyGraph1CheckBoxes(cphclass& cpar, GraphControls& gc)
{
    // Saving off while the boxes change, so their handlers cannot store a
    // half-applied state.
    const std::int32_t saving = cpar.kmi(kw::Graph1_CB_state_saving);
    cpar.setkmi_1(kw::Graph1_CB_state_saving, 0);
    for (const Graph1Box& b : graph1_boxes)
        gc.g1_checked[b.range][b.curve] = cpar.kmi(b.keyword) != 0;
    // Puts back the value read at the start, so saving that was already off stays off.
    cpar.setkmi_1(kw::Graph1_CB_state_saving, saving);
}

void SaveGraph1CheckBoxes(cphclass& cpar, const GraphControls& gc)
{
    if (cpar.kmi(kw::Graph1_CB_state_saving) == 0)
        return;
    for (const Graph1Box& b : graph1_boxes)
        cpar.setkmi_1(b.keyword, gc.g1_checked[b.range][b.curve] ? 1 : 0);
}

void SaveGraph2RadioButton(cphclass& cpar, const GraphControls& gc)
{
    if (cpar.kmi(kw::Graph2_RB_state_saving) == 0)
        return;
    // One button is ticked at a time; none ticked gives 999, which the
    // bounds refuse with their message.
    const std::int32_t index = gc.g2_rb >= 0 && gc.g2_rb <= 9 ? gc.g2_rb : 999;
    // With g2_rb at -1, 999 exceeds the upper bound 9, so the index stored before stays.
    cpar.setkmi_1(kw::Graph2_RB_re_im_qa_qq_cntAt_12, index);
}

void ApplySlqDefaults(const cphclass& cpar, LatticeView& view)
{
    view.xdim = cpar.kmi(kw::Slq_xdim_default);
    view.ydim = cpar.kmi(kw::Slq_ydim_default);
    // Clears the whole offset first, since only the coordinates of the two axes are set below.
    view.offset = Lk_zero();
    // The bounds keep both indices in 0..31; guard anyway against a registry
    // without the definitions (kmi then gave 0).
    if (view.xdim >= 0 && view.xdim < MaxDimCount)
        view.offset.coo[view.xdim] = cpar.kmi(kw::Slq_xoffset_default);
    // Runs second, so if both axes name the same coordinate the y offset wins: offsets 5 and 7 on
    // coordinate 3 leave 7.
    if (view.ydim >= 0 && view.ydim < MaxDimCount)
        view.offset.coo[view.ydim] = cpar.kmi(kw::Slq_yoffset_default);
}

void StoreWindowGeometry(cphclass& cpar, const WindowGeometry& g)
{
    // The four window keywords have open bounds, so negative pixel values are taken too.
    cpar.setkmi_1(kw::F1_Screen_Default_Height, g.height);
    cpar.setkmi_1(kw::F1_Screen_Default_Width, g.width);
    cpar.setkmi_1(kw::F1_Screen_Default_Top, g.top);
    cpar.setkmi_1(kw::F1_Screen_Default_Left, g.left);
}

WindowGeometry ParameterWindowGeometry(const cphclass& cpar)
{
    WindowGeometry g;
    g.height = cpar.kmi(kw::F1_Screen_Default_Height);
    g.width = cpar.kmi(kw::F1_Screen_Default_Width);
    g.top = cpar.kmi(kw::F1_Screen_Default_Top);
    g.left = cpar.kmi(kw::F1_Screen_Default_Left);
    return g;
}

}  // namespace zem
