// Placeholder until the Graph1 page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeGraph1Page(PageContext&)
{
    return makePendingPage(QStringLiteral("Graph1"));
}

}  // namespace zem::gui
