// Placeholder until the Config grid is wired.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeConfigPage(PageContext&)
{
    return makePendingPage(QStringLiteral("Config"));
}

}  // namespace zem::gui
