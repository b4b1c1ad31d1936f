#include "gui/grid_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

#include "gui/qt_text.h"

namespace zem::gui {

// Makes the line editors of the grid and nothing else: commits and closing
// belong to the presenter, so the delegate's own Tab/Enter/focus handling is
// switched off.
class GridEditorDelegate : public QStyledItemDelegate {
public:
    explicit GridEditorDelegate(GridWidget* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        m_grid->editorCreated(editor);
        return editor;
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    GridWidget* m_grid;
};

namespace {

QTableWidgetItem* headerItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

}  // namespace

GridWidget::GridWidget(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new GridEditorDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->setMouseTracking(true);
    verticalHeader()->viewport()->installEventFilter(this);
    if (auto* corner = findChild<QAbstractButton*>()) {
        m_cornerLabel = new QLabel(corner);
        m_cornerLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cornerLabel->setContentsMargins(2, 0, 0, 0);
        corner->installEventFilter(this);
    }
    connect(qApp, &QApplication::focusChanged, this, &GridWidget::onFocusChanged);
}

GridWidget::~GridWidget() = default;

void GridWidget::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        closeEditor();
    else
        openEditor();
}

void GridWidget::setDefaultRowHeight(int pixels)
{
    verticalHeader()->setMinimumSectionSize(std::min(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
}

void GridWidget::setSize(int cols, int rows)
{
    closeEditor();
    m_cols = std::max(cols, 0);
    m_rows = std::max(rows, 0);
    setColumnCount(std::max(m_cols - colShift(), 0));
    setRowCount(std::max(m_rows - rowShift(), 0));
    for (int c = 0; c < columnCount(); ++c)
        if (!horizontalHeaderItem(c))
            setHorizontalHeaderItem(c, headerItem(QString()));
    for (int r = 0; r < QTableWidget::rowCount(); ++r)
        if (!verticalHeaderItem(r))
            setVerticalHeaderItem(r, headerItem(QString()));
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < m_rows; ++r)
            if (c >= colShift() && r >= rowShift() && (c < m_fixedCols || r < m_fixedRows))
                styleFixedCell(c, r);
    m_col = std::clamp(m_col, std::min(m_fixedCols, std::max(m_cols - 1, 0)), std::max(m_cols - 1, 0));
    m_row = std::clamp(m_row, std::min(m_fixedRows, std::max(m_rows - 1, 0)), std::max(m_rows - 1, 0));
    setCurrent(m_col, m_row);
}

void GridWidget::setFixed(int cols, int rows)
{
    // Keep every text at its grid place while the header mapping changes.
    std::vector<std::string> texts(static_cast<std::size_t>(m_cols) * m_rows);
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < m_rows; ++r)
            texts[static_cast<std::size_t>(c) * m_rows + r] = cell(c, r);
    closeEditor();
    clear();
    setColumnCount(0);
    setRowCount(0);
    m_fixedCols = std::max(cols, 0);
    m_fixedRows = std::max(rows, 0);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    verticalHeader()->setVisible(m_fixedCols > 0);
    int oldRows = m_rows;
    setSize(m_cols, m_rows);
    for (int c = 0; c < m_cols; ++c)
        for (int r = 0; r < oldRows; ++r)
            if (const auto& t = texts[static_cast<std::size_t>(c) * oldRows + r]; !t.empty())
                setCell(c, r, t);
    placeCorner();
}

bool GridWidget::isEditableCell(int col, int row) const
{
    return m_editable && col >= m_fixedCols && row >= m_fixedRows && col < m_cols && row < m_rows;
}

void GridWidget::styleFixedCell(int col, int row)
{
    int r = row - rowShift(), c = col - colShift();
    if (r < 0 || c < 0 || r >= QTableWidget::rowCount() || c >= columnCount())
        return;
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
    }
    it->setFlags(Qt::ItemIsEnabled);
    it->setBackground(palette().button());
    it->setForeground(palette().buttonText());
}

std::string GridWidget::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    if (m_fixedRows > 0 && row == 0) {
        if (m_fixedCols > 0 && col == 0)
            return m_corner;
        const QTableWidgetItem* it = horizontalHeaderItem(col - colShift());
        return it ? it->text().toStdString() : std::string();
    }
    if (m_fixedCols > 0 && col == 0) {
        const QTableWidgetItem* it = verticalHeaderItem(row - rowShift());
        return it ? it->text().toStdString() : std::string();
    }
    const QTableWidgetItem* it = item(row - rowShift(), col - colShift());
    return it ? it->text().toStdString() : std::string();
}

void GridWidget::setCell(int col, int row, const std::string& text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    if (m_fixedRows > 0 && row == 0) {
        if (m_fixedCols > 0 && col == 0) {
            m_corner = text;
            placeCorner();
        } else if (QTableWidgetItem* it = horizontalHeaderItem(col - colShift())) {
            it->setText(qs(text));
        } else {
            setHorizontalHeaderItem(col - colShift(), headerItem(qs(text)));
        }
        return;
    }
    if (m_fixedCols > 0 && col == 0) {
        if (QTableWidgetItem* it = verticalHeaderItem(row - rowShift()))
            it->setText(qs(text));
        else
            setVerticalHeaderItem(row - rowShift(), headerItem(qs(text)));
        return;
    }
    int r = row - rowShift(), c = col - colShift();
    if (QTableWidgetItem* it = item(r, c)) {
        it->setText(qs(text));
    } else {
        setItem(r, c, new QTableWidgetItem(qs(text)));
        if (col < m_fixedCols || row < m_fixedRows)
            styleFixedCell(col, row);
    }
}

void GridWidget::setCurrent(int col, int row)
{
    if (m_cols <= 0 || m_rows <= 0)
        return;
    col = std::clamp(col, 0, m_cols - 1);
    row = std::clamp(row, 0, m_rows - 1);
    int r = row - rowShift(), c = col - colShift();
    if (r < 0 || c < 0 || r >= QTableWidget::rowCount() || c >= columnCount()) {
        closeEditor();
        m_col = col;
        m_row = row;
        return;
    }
    m_settingCurrent = true;
    if (currentRow() == r && currentColumn() == c) {
        m_col = col;
        m_row = row;
        if (!m_editor)
            openEditor();
    } else {
        setCurrentCell(r, c);
    }
    m_settingCurrent = false;
}

void GridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableWidget::currentChanged(current, previous);
    if (!current.isValid())
        return;
    closeEditor();
    m_col = current.column() + colShift();
    m_row = current.row() + rowShift();
    openEditor();
}

int GridWidget::leftCol() const
{
    return m_fixedCols + horizontalScrollBar()->value();
}

int GridWidget::topRow() const
{
    return m_fixedRows + verticalScrollBar()->value();
}

void GridWidget::setLeftTop(int col, int row)
{
    horizontalScrollBar()->setValue(std::max(col - m_fixedCols, 0));
    verticalScrollBar()->setValue(std::max(row - m_fixedRows, 0));
}

std::string GridWidget::editorText() const
{
    if (m_editor)
        return m_editor->text().toStdString();
    return cell(m_col, m_row);
}

void GridWidget::setEditorText(const std::string& text)
{
    if (m_editor)
        m_editor->setText(qs(text));
}

void GridWidget::setDefaultColWidth(int pixels)
{
    horizontalHeader()->setMinimumSectionSize(std::min(pixels, horizontalHeader()->minimumSectionSize()));
    horizontalHeader()->setDefaultSectionSize(pixels);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, pixels);
    if (m_fixedCols > 0)
        verticalHeader()->setFixedWidth(pixels);
    placeCorner();
}

void GridWidget::setColWidth(int col, int pixels)
{
    if (m_fixedCols > 0 && col == 0) {
        verticalHeader()->setFixedWidth(pixels);
        placeCorner();
    } else if (col - colShift() >= 0 && col - colShift() < columnCount()) {
        setColumnWidth(col - colShift(), pixels);
    }
}

void GridWidget::redraw()
{
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void GridWidget::openEditor()
{
    if (m_editor || !isEditableCell(m_col, m_row))
        return;
    int r = m_row - rowShift(), c = m_col - colShift();
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(r, c, it);
    }
    bool focusInside = hasFocus() || isAncestorOf(QApplication::focusWidget());
    m_editorIndex = indexFromItem(it);
    QAbstractItemView::openPersistentEditor(m_editorIndex);
    if (m_editor && focusInside)
        m_editor->setFocus();
}

void GridWidget::closeEditor()
{
    if (!m_editor)
        return;
    QLineEdit* editor = m_editor;
    m_editor = nullptr;
    if (editor->hasFocus()) {
        m_settingCurrent = true;
        setFocus();
        m_settingCurrent = false;
    }
    QModelIndex index = m_editorIndex;
    m_editorIndex = QPersistentModelIndex();
    if (index.isValid())
        QAbstractItemView::closePersistentEditor(index);
    else
        editor->deleteLater();
}

void GridWidget::editorCreated(QLineEdit* editor)
{
    m_editor = editor;
    editor->installEventFilter(this);
}

bool GridWidget::cellAt(const QPoint& viewportPos, int& col, int& row) const
{
    int r = rowAt(viewportPos.y()), c = columnAt(viewportPos.x());
    if (r < 0 || c < 0)
        return false;
    col = c + colShift();
    row = r + rowShift();
    return true;
}

namespace {

bool cellAtGlobal(const GridWidget& g, const QPoint& global, int& col, int& row)
{
    QPoint p = g.viewport()->mapFromGlobal(global);
    if (g.viewport()->rect().contains(p))
        return g.cellAt(p, col, row);
    const QHeaderView* hh = g.horizontalHeader();
    if (hh->isVisible()) {
        QPoint h = hh->mapFromGlobal(global);
        if (hh->rect().contains(h)) {
            int c = hh->logicalIndexAt(h.x());
            if (c < 0)
                return false;
            col = c + (g.fixedCols() > 0 ? 1 : 0);
            row = 0;
            return true;
        }
    }
    const QHeaderView* vh = g.verticalHeader();
    if (vh->isVisible()) {
        QPoint v = vh->mapFromGlobal(global);
        if (vh->rect().contains(v)) {
            int r = vh->logicalIndexAt(v.y());
            if (r < 0)
                return false;
            col = 0;
            row = r + (g.fixedRows() > 0 ? 1 : 0);
            return true;
        }
    }
    if (hh->isVisible() && vh->isVisible()) {
        QPoint p0 = g.mapFromGlobal(global);
        if (p0.x() < vh->width() + g.frameWidth() && p0.y() < hh->height() + g.frameWidth()) {
            col = 0;
            row = 0;
            return true;
        }
    }
    return false;
}

GridKey toGridKey(const QKeyEvent* e)
{
    GridKey k;
    k.key = e->key();
    k.shift = e->modifiers() & Qt::ShiftModifier;
    k.ctrl = e->modifiers() & Qt::ControlModifier;
    k.alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: k.ch = '\t'; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: k.ch = '\r'; break;
    case Qt::Key_Backspace: k.ch = '\b'; break;
    case Qt::Key_Escape: k.ch = 27; break;
    default: {
        QString t = e->text();
        if (t.size() == 1 && t[0].unicode() >= 32 && t[0].unicode() < 127)
            k.ch = static_cast<char>(t[0].unicode());
    }
    }
    return k;
}

}  // namespace

bool GridWidget::tryMove(int col, int row)
{
    if (m_cols <= 0 || m_rows <= 0)
        return false;
    int minCol = std::min(m_fixedCols, m_cols - 1), minRow = std::min(m_fixedRows, m_rows - 1);
    col = std::clamp(col, minCol, m_cols - 1);
    row = std::clamp(row, minRow, m_rows - 1);
    if (col == m_col && row == m_row)
        return false;
    if (m_presenter && !m_presenter->selectCell(col, row))
        return false;
    setCurrent(col, row);
    if (QTableWidgetItem* it = item(row - rowShift(), col - colShift()))
        scrollToItem(it);
    return true;
}

void GridWidget::moveBy(int dcol, int drow)
{
    tryMove(m_col + dcol, m_row + drow);
}

bool GridWidget::handleKey(QKeyEvent* event)
{
    GridKey k = toGridKey(event);
    const char typed = k.ch;
    if (m_presenter && m_presenter->keyPress(k))
        return true;
    if (k.ch != typed && k.ch >= 32 && m_editor) {
        m_editor->insert(QString(QChar(k.ch)));
        return true;
    }
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    switch (event->key()) {
    case Qt::Key_Tab:
        if (m_col + 1 < m_cols)
            tryMove(m_col + 1, m_row);
        else if (m_row + 1 < m_rows)
            tryMove(m_fixedCols, m_row + 1);
        return true;
    case Qt::Key_Backtab:
        if (m_col - 1 >= m_fixedCols)
            tryMove(m_col - 1, m_row);
        else if (m_row - 1 >= m_fixedRows)
            tryMove(m_cols - 1, m_row - 1);
        return true;
    case Qt::Key_Up: moveBy(0, -1); return true;
    case Qt::Key_Down: moveBy(0, 1); return true;
    case Qt::Key_PageUp: moveBy(0, -page); return true;
    case Qt::Key_PageDown: moveBy(0, page); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_editor) {
            moveBy(event->key() == Qt::Key_Left ? -1 : 1, 0);
            return true;
        }
        return false;
    default: return false;
    }
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_cornerLabel && watched == m_cornerLabel->parent()) {
        if (event->type() == QEvent::Resize)
            m_cornerLabel->resize(static_cast<QWidget*>(watched)->size());
        return false;
    }
    const bool fromEditor = m_editor && watched == m_editor;
    switch (event->type()) {
    case QEvent::FocusIn:
        // The window gives the focus before it hands on the press.
        if (fromEditor)
            m_clickFocus = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        return false;
    case QEvent::FocusOut:
        if (fromEditor)
            m_clickFocus = false;
        return false;
    case QEvent::KeyPress:
        if (fromEditor)
            return handleKey(static_cast<QKeyEvent*>(event));
        return false;
    case QEvent::MouseMove: {
        // Over the open editor the mouse belongs to the editor: a slight
        // move while typing must not count as leaving the entry.
        if (fromEditor)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        int c = -1, r = -1;
        if (!cellAtGlobal(*this, e->globalPosition().toPoint(), c, r))
            c = r = -1;
        if (m_presenter) {
            QPoint p = mapFromGlobal(e->globalPosition().toPoint());
            m_presenter->mouseMove(c, r, p.x(), p.y());
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        int c = -1, r = -1;
        if (!cellAtGlobal(*this, e->globalPosition().toPoint(), c, r))
            return !fromEditor;
        if (e->button() == Qt::RightButton) {
            if (m_presenter) {
                QPoint g = e->globalPosition().toPoint();
                m_presenter->rightClick(c, r, g.x(), g.y());
            }
            return true;
        }
        if (fromEditor) {
            // A click that brings the focus into the editor selects its text,
            // as a click on another cell does: what is typed next replaces
            // it. Further clicks place the caret as usual.
            if (e->button() == Qt::LeftButton && (m_clickFocus || !m_editor->hasFocus())) {
                m_editor->setFocus(Qt::MouseFocusReason);
                m_clickFocus = false;
                m_editor->selectAll();
                return true;
            }
            return false;
        }
        if (e->button() == Qt::LeftButton) {
            setFocus();
            tryMove(c, r);
            if (m_editor)
                m_editor->setFocus();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        int c = -1, r = -1;
        if (cellAtGlobal(*this, e->globalPosition().toPoint(), c, r) && m_presenter)
            m_presenter->doubleClick(c, r);
        return !fromEditor || m_presenter;
    }
    default: return false;
    }
}

void GridWidget::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    // Typing into the grid itself goes to the editor of the current cell.
    if (m_editor && !event->text().isEmpty()) {
        m_editor->setFocus();
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_editor, &copy);
        return;
    }
    event->ignore();
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    placeCorner();
}

void GridWidget::placeCorner()
{
    if (!m_cornerLabel)
        return;
    m_cornerLabel->setText(qs(m_corner));
    m_cornerLabel->setVisible(m_fixedCols > 0 && m_fixedRows > 0);
    if (auto* w = qobject_cast<QWidget*>(m_cornerLabel->parent()))
        m_cornerLabel->resize(w->size());
}

void GridWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_settingCurrent || !m_presenter || !old)
        return;
    const bool wasInside = old == this || isAncestorOf(old);
    if (!wasInside)
        return;
    // A move to another control of this window is an exit, and so is a
    // focus that vanished with the page while the window stays active; a
    // dialog or a menu opened by the grid's own command is not.
    if (!now) {
        if (QApplication::activeWindow() == window())
            m_presenter->exit();
        return;
    }
    const bool isInside = now == this || isAncestorOf(now);
    if (!isInside && now->window() == window())
        m_presenter->exit();
}

}  // namespace zem::gui
