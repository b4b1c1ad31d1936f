/*
 * Changes the whole lattice store in place after a question or dialog. AllToFloat and Invert
 * follow one order: confirm, ask the map code for a refusal text, and only with an empty one
 * change the map and refresh the views. The cross product gets its refusal from the calculation
 * itself, through CrossProductRun, which leaves dialog, message and refresh to CrossProduct.
 */
#include "core/app/conversion_commands.h"

#include <string>

#include "core/app/dialogs.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"

namespace zem {

void AllToFloat(Workbench& wb)
{
    if (!wb.shell.confirm("Do you want irreversible conversion\nof all quantities to floating point?"))
        return;
    // Must come before the conversion, which cannot be undone: a refusal returns before
    // AllToFloatMap is called.
    const std::string refusal = AllToFloatRefusal(wb.store.map);
    if (!refusal.empty()) {
        wb.shell.msg(refusal);
        return;
    }
    AllToFloatMap(wb.store.map);
    RefreshViews(wb);
}

void Invert(Workbench& wb)
{
    if (!wb.inverted) {
        if (!wb.shell.confirm("Actually all quantities of lattice are\nrepresented regularly (non-inverted).\nDo you "
                              "want inverted representation\nof nonzero quantities in the form 1/quantity?"))
            return;
    } else {
        if (!wb.shell.confirm("Actually nonzero quantities of lattice are\nrepresented in inverted form "
                              "(1/quantity).\nDo you again want regular representation\nof all quantities?"))
            return;
    }
    const std::string refusal = InvertRefusal(wb.store.map);
    if (!refusal.empty()) {
        wb.shell.msg(refusal);
        return;
    }
    // Flag and map change together, since the flag decides which question comes next time. One
    // InvertMap serves both directions: 4 becomes 1/4, and inverting again gives 4.
    wb.inverted = !wb.inverted;
    InvertMap(wb.store.map);
    RefreshViews(wb);
}

std::size_t CrossProductRun(Workbench& wb, CrossOffset off, std::string* refusal)
{
    return CrossProductMap(wb.store.map, off, int(wb.cpar.kmi(kw::Sums_EntryCountPerDisplay)), wb.ui(), refusal);
}

void CrossProduct(Workbench& wb)
{
    int a = 0, b = 0, c = 0;
    if (!inputInt3(wb.shell, "Cross product",
                   "Cross product calculation:\n w[coo] := u[coo]    X    v[coo+offset]\ncoo are the location "
                   "coordinates\nlattices 0,1,2 contain the components of vector u\nlattices 3,4,5 contain the "
                   "components of vector v\nlattices 6,7,8 contain the components of vector w\n For calculation of "
                   "the crossproducts of all \ncoordinates using offset (a,b,c,0,0,0,...)",
                   a, b, c))
        return;
    std::string refusal;
    // With offset (1,0,0), u at location (2,0,0) meets v at (3,0,0); an offset left at zero pairs
    // both at the same location.
    const std::size_t n = CrossProductRun(wb, CrossOffset{a, b, c}, &refusal);
    if (!refusal.empty()) {
        wb.shell.msg(refusal);
        return;
    }
    RefreshViews(wb);
    wb.shell.plain(std::to_string(n) + " non-zero\ncross products calculated");
}

}  // namespace zem
