#include "core/lattice/lk.h"

#include "core/base/report.h"

namespace zem {

void sl_index_fault(const char* prefix, int index)
{
    throw w_exception(prefix + std::to_string(index));
}

}  // namespace zem
