// Placeholder until the Comment page lands; the area's developer replaces this file.
#include "gui/pages/pages.h"

namespace zem::gui {

Page* makeCommentPage(PageContext&)
{
    return makePendingPage(QStringLiteral("Comment"));
}

}  // namespace zem::gui
