/*
 * Formats a lattice point for messages and raises the fault for a coordinate index out of range.
 */
#include "core/lattice/lk.h"

#include "core/base/report.h"

namespace zem {

void sl_index_fault(const char* prefix, int index)
{
    throw w_exception(prefix + std::to_string(index));
}

std::string LkPointText(const Lk& k)
{
    int last = 2;
    // Scans down from k30, so zeros between non-zero coordinates stay in the text.
    for (int t = MaxDimCount - 1; t > last; --t)
        if (k.coo[sl_icoo(t)] != 0) {
            last = t;
            break;
        }
    std::string s;
    for (int t = 0; t <= last; ++t) {
        if (t > 0)
            s += ' ';
        s += LkCooName(sl_icoo(t)) + "=" + std::to_string(k.coo[sl_icoo(t)]);
    }
    return s;
}

}  // namespace zem
