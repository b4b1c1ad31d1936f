#include "core/app/workbench.h"

#include "core/app/apply_parameters.h"
#include "core/config/parameter_table.h"

namespace zem {

Workbench::Workbench(Ui& ui) : shell(ui), cpar(shell)
{
    InitPrgPar(cpar, ui.windowGeometry());
    cpar.apply_hook = [this] { ApplyParameters(*this); };
}

}  // namespace zem
