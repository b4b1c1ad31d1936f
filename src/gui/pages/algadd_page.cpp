// Placeholder until the Algadd page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeAlgaddPage(PageContext&)
{
    return makePendingPage(QStringLiteral("Algadd"));
}

}  // namespace zem::gui
