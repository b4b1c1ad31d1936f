#include "core/app/workbench.h"

#include <vector>

#include "core/app/apply_parameters.h"
#include "core/app/refresh.h"
#include "core/app/store_walks.h"
#include "core/config/parameter_table.h"

namespace zem {

Workbench::Workbench(Ui& ui, const EngineRuntime::Settings& engine) : shell(ui), cpar(shell), runtime(engine)
{
    InitPrgPar(cpar, ui.windowGeometry());
    cpar.apply_hook = [this] { ApplyParameters(*this); };
}

Workbench::~Workbench()
{
    // The points' destructors are one pass over all of the store's memory: a
    // tenth of a 15-thread `info` of a large file when it ran on one thread.
    try {
        clearStore();
    } catch (...) {
        // The members' destructors give back what is left.
    }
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
                           [this] { return ui().windowGeometry(); },
                           runtime.threads()};
}

void Workbench::clearStore()
{
    // Every point's quantity is looked at as it goes (a big value frees its
    // block): one pass over all of the store's memory, on one thread about a
    // tenth of reading a file of that size again.
    std::vector<Lmap::Run> chunks = store.map.take_chunks();
    in_chunk_tasks(runtime, chunks.size(), 256, [&](std::size_t first, std::size_t end) {
        for (std::size_t c = first; c < end; ++c)
            Lmap::Run().swap(chunks[c]);
    });
}

}  // namespace zem
