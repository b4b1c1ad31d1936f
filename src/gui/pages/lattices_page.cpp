// Placeholder until the Lattices page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeLatticesPage(PageContext&)
{
    return makePendingPage(QStringLiteral("Lattices"));
}

}  // namespace zem::gui
