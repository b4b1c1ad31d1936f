#include "core/app/workbench.h"

#include "core/app/apply_parameters.h"
#include "core/app/refresh.h"
#include "core/config/parameter_table.h"

namespace zem {

Workbench::Workbench(Ui& ui, const EngineRuntime::Settings& engine) : shell(ui), cpar(shell), runtime(engine)
{
    InitPrgPar(cpar, ui.windowGeometry());
    cpar.apply_hook = [this] { ApplyParameters(*this); };
}

Workbench::operator GraphContext()
{
    return GraphContext{cpar, shell, store, s1, graphs, g2at, [this] { RefreshCaption(*this); }};
}

Workbench::operator DataFileContext()
{
    return DataFileContext{cpar,
                           shell,
                           store,
                           aat,
                           s1,
                           g2at,
                           comment,
                           fileName,
                           file_was_read,
                           caption_prefix,
                           [this] { RefreshCaption(*this); },
                           [this] { return ui().windowGeometry(); }};
}

}  // namespace zem
