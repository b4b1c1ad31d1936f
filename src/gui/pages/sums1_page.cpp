// Placeholder until the Sums1 page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeSums1Page(PageContext&)
{
    return makePendingPage(QStringLiteral("Sums1"));
}

}  // namespace zem::gui
