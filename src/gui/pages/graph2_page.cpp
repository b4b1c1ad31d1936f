// Placeholder until the Graph2 page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeGraph2Page(PageContext&)
{
    return makePendingPage(QStringLiteral("Graph2"));
}

}  // namespace zem::gui
