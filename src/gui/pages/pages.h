#pragma once
// The nine pages of the main window, in tab order (PageIndex). Each area's page lives in
// its own file src/gui/pages/<area>_page.cpp and is made by its factory here.

#include <QWidget>

#include "core/app/ui.h"
#include "core/base/defaults.h"

namespace zem {
class Workbench;
}

namespace zem::gui {

class TF1;
class QtUi;
class GraphImageView;

// What a page may reach: the program state and the window it sits in.
struct PageContext {
    Workbench& wb;
    QtUi& ui;
    TF1& window;
};

// Base of every page. The main window calls these hooks; a page overrides
// those it needs.
class Page : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The store or the page's data changed while the page is in front.
    virtual void refresh() {}
    // The Lattices page redraws its editor grids on every view refresh.
    virtual void redrawEditor() {}
    // The page came to the front.
    virtual void shown() {}
    // The window was resized while the page is in front.
    virtual void windowResized() {}
    // ApplyParameters pushed new grid dimensions.
    virtual void applyGridLayout(const GridLayout& layout) { (void)layout; }
    // The picture that Ctrl+Shift+S saves while the page is in front (the
    // graph pages); without one the key is the menu's "Save as".
    virtual GraphImageView* savablePicture() { return nullptr; }
};

Page* makeLatticesPage(PageContext& ctx);
Page* makeListPage(PageContext& ctx);
Page* makeCommentPage(PageContext& ctx);
Page* makeAlgaddPage(PageContext& ctx);
Page* makeSums1Page(PageContext& ctx);
Page* makeSums2Page(PageContext& ctx);
Page* makeGraph1Page(PageContext& ctx);
Page* makeGraph2Page(PageContext& ctx);
Page* makeConfigPage(PageContext& ctx);

}  // namespace zem::gui
