/*
 * Makes a page that shows only a centred line of text saying that the named page is not built yet.
 */
#include <QLabel>
#include <QVBoxLayout>

#include "gui/pages/pages.h"

namespace zem::gui {

Page* makePendingPage(const QString& what)
{
    auto* page = new Page;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("The %1 page is not built yet.").arg(what), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

}  // namespace zem::gui
