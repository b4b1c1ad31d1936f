// Placeholder until the List page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeListPage(PageContext&)
{
    return makePendingPage(QStringLiteral("List"));
}

}  // namespace zem::gui
