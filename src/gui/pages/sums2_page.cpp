// Placeholder until the Sums2 page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeSums2Page(PageContext&)
{
    return makePendingPage(QStringLiteral("Sums2"));
}

}  // namespace zem::gui
