/*
 * Fills the store with a small starting configuration and keeps the view's x and y dimensions
 * apart. The Init commands go through InitCommonStart first, which empties the store and applies
 * the parameters, so points and view changes must come after it. They end with RefreshViews, which
 * shows the result.
 */
#include "core/app/init_commands.h"

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/area_init.h"
#include "core/lattice/memory_stop.h"
#include "core/lattice/row_ops.h"

namespace zem {

void SetViewXDim(LatticeView& view, int i)
{
    if (view.xdim == i)
        return;
    // With xdim 1, ydim 2 and i 2, ydim first takes the old 1 and xdim then becomes 2; assigning
    // xdim first would lose the 1.
    if (view.ydim == i)
        view.ydim = view.xdim;
    view.xdim = i;
}

void SetViewYDim(LatticeView& view, int i)
{
    if (view.ydim == i)
        return;
    if (view.xdim == i)
        view.xdim = view.ydim;
    view.ydim = i;
}

void InitCommonStart(Workbench& wb)
{
    wb.clearStore();
    wb.cpar.ApplyParameters();  // with the view defaults
}

void InitStartupReset(Workbench& wb)
{
    InitCommonStart(wb);
    RefreshViews(wb);
}

void InitOne(Workbench& wb)
{
    InitCommonStart(wb);
    wb.store.map.set_point(Lk_zero(), cotyp(1));
    RefreshViews(wb);
}

void InitOneOne(Workbench& wb)
{
    InitCommonStart(wb);
    // Both points differ only in coordinate 2, so this dimension is put on the x axis.
    SetViewXDim(wb.store.view, 2);
    Lk k = Lk_zero();
    k.coo[2] = -2;
    wb.store.map.set_point(k, cotyp(1));
    k.coo[2] = 2;
    wb.store.map.set_point(k, cotyp(-1));
    RefreshViews(wb);
}

void InitForTest(Workbench& wb)
{
    InitCommonStart(wb);
    const LatticeView& v = wb.store.view;
    const std::int32_t ox = v.offset.coo[v.xdim];
    const std::int32_t oy = v.offset.coo[v.ydim];
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 10; ++b) {
            Lk k = v.offset;
            // The block is placed relative to the view's offset, and wrap_add covers offsets near
            // the int32 limits. With offset 0, a=3 and b=5 give the value 5 + (3/2)i.
            k.coo[v.xdim] = wrap_add(ox, a);
            k.coo[v.ydim] = wrap_add(oy, b);
            // Real part: the y coordinate; imaginary part: half the x coordinate.
            wb.store.map.set_point(k, cotyp(k.coo[v.ydim], 1, k.coo[v.xdim], 2));
        }
    }
    RefreshViews(wb);
}

AreaParams ReadAreaParams(const cphclass& cpar)
{
    AreaParams p;
    p.maxcoo = cpar.kmi(kw::N0iniarea_maxcoo);
    p.round = cpar.kmi(kw::N0iniarea_square_round) != 0;
    p.dimcount = cpar.kmi(kw::N0iniarea_dimcount);
    p.stepdist = cpar.kmi(kw::N0iniarea_stepdist);
    p.sign_mode = cpar.kmi(kw::N0iniarea_sign_alternation);
    return p;
}

void SetDefaultOffset(Workbench& wb)
{
    ApplySlqDefaults(wb.cpar, wb.store.view);
    RefreshViews(wb);
}

void InitArea(Workbench& wb)
{
    const AreaParams p = ReadAreaParams(wb.cpar);
    // Asked before InitCommonStart, so declining leaves the store as it was.
    if (!wb.shell.confirm(AreaConfirmText(p)))
        return;
    InitCommonStart(wb);
    const double maxBytes = double(wb.cpar.kmi(kw::MaxAllowedMemOccupationInKB)) * 1000.0;
    if (!FillArea(wb.store.map, p, maxBytes))
        wb.shell.msg(MemoryStopText(wb.store.map));
    RefreshViews(wb);
}

}  // namespace zem
