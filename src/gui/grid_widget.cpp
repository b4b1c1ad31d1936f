/*
 * Shows a text grid whose current cell, when editable, carries an open line editor. Grid
 * coordinates count the header row and column, model indexes do not, and colShift and rowShift
 * convert between them. Keys and presses come in through eventFilter or keyPressEvent; a move ends
 * in tryMove, which asks the presenter before setCurrent changes the cell, and currentChanged then
 * swaps the editor. Changes of size or of the fixed part close the editor first, since it is tied
 * to a model index.
 */
#include "gui/grid_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "gui/qt_text.h"

namespace zem::gui {

// Makes the line editors of the grid and nothing else: commits and closing
// belong to the presenter, so the delegate's own Tab/Enter/focus handling is
// switched off.
class GridEditorDelegate : public QStyledItemDelegate {
public:
    explicit GridEditorDelegate(GridWidget* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Runs inside openPersistentEditor. editorCreated hands the line edit to the grid, so
    // openEditor finds m_editor set when that call returns.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setContextMenuPolicy(Qt::NoContextMenu);
        m_grid->editorCreated(editor);
        return editor;
    }
    // Empty, so typed text does not enter the model through the delegate; setCell is the way in.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    // The view installs the delegate as a filter on the editor. Returning false lets the events go
    // on to GridWidget::eventFilter.
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    GridWidget* m_grid;
};

// The texts of a GridWidget by grid coordinates; model rows and columns are
// grid rows and columns less the ones shown in the headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(GridWidget* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // The column goes into the upper 32 bits and the row into the lower: column 2, row 5 gives
    // 0x0000000200000005. The cast to 32 bits keeps a negative row from spreading its sign over
    // the column half.
    static std::uint64_t key(int col, int row)
    {
        return (std::uint64_t(std::uint32_t(col)) << 32) | std::uint32_t(row);
    }
    // Tests the lower edges alone. A fixed row beyond the one in the header is an ordinary model
    // row but not body, which is why data and flags ask this for model indexes as well.
    bool inBody(int col, int row) const { return col >= m_grid->m_fixedCols && row >= m_grid->m_fixedRows; }

    // With a body function set, body texts are fetched anew at each request and m_texts answers
    // for the fixed cells. A cell without an entry reads as empty.
    QString text(int col, int row) const
    {
        if (m_body && inBody(col, row))
            return qs(m_body(col, row));
        auto it = m_texts.find(key(col, row));
        return it == m_texts.end() ? QString() : it->second;
    }
    // The held text of a cell; an empty text holds nothing.
    void store(int col, int row, const QString& text)
    {
        if (text.isEmpty())
            m_texts.erase(key(col, row));
        else
            m_texts[key(col, row)] = text;
    }
    // Forget what lies outside cols x rows, so a shrunk grid gives its memory back.
    void crop(int cols, int rows)
    {
        eraseIf([&](int col, int row) { return col >= cols || row >= rows; });
    }
    // The body texts come from m_body now.
    void dropBody()
    {
        eraseIf([&](int col, int row) { return inBody(col, row); });
    }
    void setBody(std::function<std::string(int, int)> body) { m_body = std::move(body); }
    std::size_t held() const { return m_texts.size(); }
    bool hasBody() const { return bool(m_body); }

    int colShift() const { return m_grid->colShift(); }
    int rowShift() const { return m_grid->rowShift(); }

    // A table cell has no children, so a valid parent gets 0 here and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int col = index.column() + colShift(), row = index.row() + rowShift();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return text(col, row);
        case Qt::BackgroundRole:
            // Fixed cells that live in the model take the button colours, to match the look of a
            // header.
            if (!inBody(col, row))
                return m_grid->palette().button();
            return {};
        case Qt::ForegroundRole:
            if (!inBody(col, row))
                return m_grid->palette().buttonText();
            return {};
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole)
            return {};
        // The horizontal header shows grid row 0 and the vertical one grid column 0. Without a
        // shift there is no such header line, hence the empty value.
        if (orientation == Qt::Horizontal)
            return rowShift() ? text(section + colShift(), 0) : QVariant();
        return colShift() ? text(0, section + rowShift()) : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const int col = index.column() + colShift(), row = index.row() + rowShift();
        if (!inBody(col, row))
            return Qt::ItemIsEnabled;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    // New model dimensions; rows and columns go and come at the end, so the
    // widths of the columns that stay are kept.
    void resize(int cols, int rows)
    {
        // An empty grid with a header asks for 0 less the shift, which is negative; it counts as
        // 0.
        cols = std::max(cols, 0);
        rows = std::max(rows, 0);
        if (cols < m_cols) {
            // The range is inclusive, so going from 5 columns to 3 removes 3 to 4. The count must
            // change between the begin and end calls, because the view reads it when the end call
            // signals.
            beginRemoveColumns({}, cols, m_cols - 1);
            m_cols = cols;
            endRemoveColumns();
        } else if (cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
            m_cols = cols;
            endInsertColumns();
        }
        if (rows < m_rows) {
            beginRemoveRows({}, rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        } else if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
    }
    // The header mapping changes: every index means another cell now.
    void remap(int cols, int rows)
    {
        // A reset also drops the view's current index and makes persistent indexes invalid, so
        // setFixed closes the editor beforehand and sets the current cell again afterwards.
        beginResetModel();
        m_cols = std::max(cols, 0);
        m_rows = std::max(rows, 0);
        endResetModel();
    }
    void cellChanged(int col, int row)
    {
        const int r = row - rowShift(), c = col - colShift();
        // A negative value means the cell lies in a header. Both negative is the corner, which has
        // neither an index nor a header section; placeCorner draws it.
        if (r < 0 && c < 0)
            return;
        if (r < 0) {
            if (c < m_cols)
                emit headerDataChanged(Qt::Horizontal, c, c);
        } else if (c < 0) {
            if (r < m_rows)
                emit headerDataChanged(Qt::Vertical, r, r);
        } else if (r < m_rows && c < m_cols) {
            const QModelIndex i = index(r, c);
            emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
        }
    }
    void allChanged()
    {
        // An empty model has no valid first or last index, so each signal is sent only when its
        // range has something in it.
        if (m_rows > 0 && m_cols > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
        if (m_cols > 0)
            emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        if (m_rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }

private:
    template <class Pred>
    void eraseIf(Pred pred)
    {
        for (auto it = m_texts.begin(); it != m_texts.end();) {
            // Undoes key(): upper half column, lower half row.
            const int col = int(it->first >> 32), row = int(it->first & 0xffffffffu);
            // erase already returns the next entry, so stepping on after it as well would skip
            // one.
            it = pred(col, row) ? m_texts.erase(it) : std::next(it);
        }
        // Erasing entries keeps the bucket array allocated; swapping with a new map releases it.
        if (m_texts.empty())
            std::unordered_map<std::uint64_t, QString>().swap(m_texts);
    }

    GridWidget* m_grid;
    int m_cols = 0;
    int m_rows = 0;
    std::unordered_map<std::uint64_t, QString> m_texts;
    // Source of the body texts; while it is empty, m_texts serves the body too.
    std::function<std::string(int, int)> m_body;
};

GridWidget::GridWidget(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    setModel(m_model);
    setItemDelegate(new GridEditorDelegate(this));
    // Qt must not open editors by itself, because openEditor decides when and where there is one.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab and Backtab are handled in handleKey, where the presenter can have its say first.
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
    // Tracking makes move events arrive with no button held. The filters sit on the viewports,
    // since the mouse events of a scroll area and its headers are delivered there.
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->setMouseTracking(true);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->setMouseTracking(true);
    verticalHeader()->viewport()->installEventFilter(this);
    // The corner button is an internal child of QTableView, so it is looked up by type. It paints
    // no cell text, hence the label laid over it, which lets the mouse through.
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
    // Must be set before openEditor, which asks isEditableCell and would otherwise still see the
    // old value.
    m_editable = editable;
    if (!editable)
        closeEditor();
    else
        openEditor();
}

void GridWidget::setDefaultRowHeight(int pixels)
{
    // A header does not let its sections go below the minimum, so that is lowered first when
    // pixels is smaller; a larger value leaves it as it is.
    verticalHeader()->setMinimumSectionSize(std::min(pixels, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(pixels);
}

void GridWidget::setSize(int cols, int rows)
{
    closeEditor();
    m_cols = std::max(cols, 0);
    m_rows = std::max(rows, 0);
    m_model->crop(m_cols, m_rows);
    m_model->resize(m_cols - colShift(), m_rows - rowShift());
    // Keeps the current cell out of the fixed part where there is a body. With 4 columns and 1
    // fixed, column 9 becomes 3 and column 0 becomes 1; with a single column both bounds are 0.
    m_col = std::clamp(m_col, std::min(m_fixedCols, std::max(m_cols - 1, 0)), std::max(m_cols - 1, 0));
    m_row = std::clamp(m_row, std::min(m_fixedRows, std::max(m_rows - 1, 0)), std::max(m_rows - 1, 0));
    // Rows or columns just removed may have moved the view's own current index, so it is matched
    // to m_col and m_row again.
    setCurrent(m_col, m_row);
}

void GridWidget::setFixed(int cols, int rows)
{
    // The texts are kept by grid place; only the header mapping changes.
    closeEditor();
    m_fixedCols = std::max(cols, 0);
    m_fixedRows = std::max(rows, 0);
    horizontalHeader()->setVisible(m_fixedRows > 0);
    verticalHeader()->setVisible(m_fixedCols > 0);
    m_model->remap(m_cols - colShift(), m_rows - rowShift());
    // The reset in remap cleared the view's current index; the grid cell stays the same but may
    // have another index now.
    setCurrent(m_col, m_row);
    placeCorner();
}

bool GridWidget::isEditableCell(int col, int row) const
{
    return m_editable && col >= m_fixedCols && row >= m_fixedRows && col < m_cols && row < m_rows;
}

std::string GridWidget::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return {};
    return m_model->text(col, row).toStdString();
}

void GridWidget::setCell(int col, int row, const std::string& text)
{
    if (col < 0 || row < 0 || col >= m_cols || row >= m_rows)
        return;
    const bool body = m_model->inBody(col, row);
    // A body function would hide a stored body text, so it is not kept. cellChanged below still
    // makes the view ask the function again.
    if (!(body && m_model->hasBody()))
        m_model->store(col, row, qs(text));
    if (m_fixedRows > 0 && m_fixedCols > 0 && col == 0 && row == 0) {
        placeCorner();
        return;
    }
    m_model->cellChanged(col, row);
    // A cell written by the presenter shows in the editor open on it.
    if (m_editor && col == m_col && row == m_row)
        m_editor->setText(qs(text));
}

std::size_t GridWidget::heldTexts() const
{
    return m_model->held();
}

bool GridWidget::setBodyText(std::function<std::string(int col, int row)> text)
{
    m_model->setBody(std::move(text));
    // Held body texts go even when the function passed is empty, so the body is then blank until
    // setCell fills it.
    m_model->dropBody();
    m_model->allChanged();
    return true;
}

void GridWidget::setCurrent(int col, int row)
{
    if (m_cols <= 0 || m_rows <= 0)
        return;
    col = std::clamp(col, 0, m_cols - 1);
    row = std::clamp(row, 0, m_rows - 1);
    int r = row - rowShift(), c = col - colShift();
    // A cell shown in a header has no model index. It is recorded as current without an editor,
    // and the view's own index stays where it was.
    if (r < 0 || c < 0 || r >= m_model->rowCount() || c >= m_model->columnCount()) {
        closeEditor();
        m_col = col;
        m_row = row;
        return;
    }
    // Tells onFocusChanged that focus changes during this step are the grid's own doing.
    m_settingCurrent = true;
    // Setting the same index again would not trigger currentChanged, so the fields and the editor
    // are seen to here. In the other branch currentChanged does both.
    if (currentIndex().row() == r && currentIndex().column() == c) {
        m_col = col;
        m_row = row;
        if (!m_editor)
            openEditor();
    } else {
        setCurrentIndex(m_model->index(r, c));
    }
    m_settingCurrent = false;
}

void GridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Without a current index m_col and m_row keep their values, so the place can be restored
    // later.
    if (!current.isValid())
        return;
    // The order matters: openEditor does nothing while an editor is open, and it takes its cell
    // from m_col and m_row.
    closeEditor();
    m_col = current.column() + colShift();
    m_row = current.row() + rowShift();
    openEditor();
}

int GridWidget::leftCol() const
{
    // Scrolling per item makes the scroll bar count columns, not pixels: value 3 with one fixed
    // column gives column 4.
    return m_fixedCols + horizontalScrollBar()->value();
}

int GridWidget::topRow() const
{
    return m_fixedRows + verticalScrollBar()->value();
}

void GridWidget::setLeftTop(int col, int row)
{
    // The reverse of leftCol and topRow. A place inside the fixed part scrolls to the start, and
    // the scroll bar itself limits values beyond its end.
    horizontalScrollBar()->setValue(std::max(col - m_fixedCols, 0));
    verticalScrollBar()->setValue(std::max(row - m_fixedRows, 0));
}

std::string GridWidget::editorText() const
{
    // The editor can hold typed text that the model does not have yet, so it is asked before the
    // cell.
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
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, pixels);
    if (m_fixedCols > 0)
        verticalHeader()->setFixedWidth(pixels);
    placeCorner();
}

void GridWidget::setColWidth(int col, int pixels)
{
    // Grid column 0 is the vertical header here, so its width is the header's width and not that
    // of a model column.
    if (m_fixedCols > 0 && col == 0) {
        verticalHeader()->setFixedWidth(pixels);
        placeCorner();
    } else if (col - colShift() >= 0 && col - colShift() < m_model->columnCount()) {
        setColumnWidth(col - colShift(), pixels);
    }
}

void GridWidget::redraw()
{
    // The body and the two headers paint on separate viewports, so each needs its own update.
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void GridWidget::openEditor()
{
    if (m_editor || !isEditableCell(m_col, m_row))
        return;
    const int r = m_row - rowShift(), c = m_col - colShift();
    // Noted before the editor opens. The editor takes the focus only if the grid had it, so
    // filling a grid in the background does not pull the focus away from another control.
    bool focusInside = hasFocus() || isAncestorOf(QApplication::focusWidget());
    m_editorIndex = m_model->index(r, c);
    // createEditor sets m_editor during this call, hence the fresh test below.
    QAbstractItemView::openPersistentEditor(m_editorIndex);
    if (m_editor && focusInside)
        m_editor->setFocus();
}

void GridWidget::closeEditor()
{
    if (!m_editor)
        return;
    QLineEdit* editor = m_editor;
    // Cleared before anything else happens, so events caused by the steps below no longer find an
    // editor.
    m_editor = nullptr;
    if (editor->hasFocus()) {
        m_settingCurrent = true;
        // The grid takes the focus while the editor still exists; otherwise Qt would choose the
        // next widget when the editor goes.
        setFocus();
        m_settingCurrent = false;
    }
    QModelIndex index = m_editorIndex;
    m_editorIndex = QPersistentModelIndex();
    // After a model reset the index is invalid and the view cannot find the editor by it, so it is
    // deleted directly. deleteLater is used because this may run inside one of the editor's own
    // events.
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
    // Both give -1 beyond the last row or column. col and row are then left untouched.
    int r = rowAt(viewportPos.y()), c = columnAt(viewportPos.x());
    if (r < 0 || c < 0)
        return false;
    col = c + colShift();
    row = r + rowShift();
    return true;
}

namespace {

// Works from global positions, since the events come from the viewport, the headers and the
// editor, each with its own origin. It tries the body, then the headers, then the corner.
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
            // Section 0 is grid column 1 when a fixed column is shown in the vertical header, and
            // column 0 otherwise.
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
        // The headers start inside the frame, so its width is added to theirs to reach the edge of
        // the corner.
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
        // Passes on a single printable ASCII character. Control codes, as Ctrl with a letter
        // gives, and letters beyond ASCII leave k.ch at its default.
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
    // In a grid with nothing but fixed rows or columns the lower bound falls back to the last one,
    // which keeps the clamp range valid.
    int minCol = std::min(m_fixedCols, m_cols - 1), minRow = std::min(m_fixedRows, m_rows - 1);
    col = std::clamp(col, minCol, m_cols - 1);
    row = std::clamp(row, minRow, m_rows - 1);
    // Compared after clamping, so a step past the edge counts as no move and the presenter is not
    // asked.
    if (col == m_col && row == m_row)
        return false;
    // The presenter can refuse the move; nothing has changed yet at this point.
    if (m_presenter && !m_presenter->selectCell(col, row))
        return false;
    setCurrent(col, row);
    const QModelIndex index = m_model->index(row - rowShift(), col - colShift());
    // Cells shown in a header have no index and need no scrolling.
    if (index.isValid())
        scrollTo(index);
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
    // The presenter may replace the character and still leave the key to the grid. If ',' comes
    // back as '.', the '.' is inserted and the original key is dropped.
    if (k.ch != typed && k.ch >= 32 && m_editor) {
        m_editor->insert(QString(QChar(k.ch)));
        return true;
    }
    // One row less than fits, so a row of the old page stays in view: height 200 with rows of 20
    // gives 9. The inner max avoids dividing by zero when there are no rows, the outer one makes
    // the step at least 1.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    switch (event->key()) {
    // Past the last column Tab goes on at the first unfixed column of the next row. In the last
    // cell nothing moves, but the key is still used up, so the focus stays in the grid.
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
        // With an open editor the arrow is left to it and moves the caret; without one it moves
        // the current cell.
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
    // Keeps the label as large as the button under it. Other corner events pass through and skip
    // the cell handling below.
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
        // Keys typed in the editor are offered to the grid first; those handleKey does not use go
        // on to the line edit. Keys typed on the grid itself arrive in keyPressEvent.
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
        // A press that hits no cell is swallowed, unless it belongs to the editor.
        if (!cellAtGlobal(*this, e->globalPosition().toPoint(), c, r))
            return !fromEditor;
        if (e->button() == Qt::RightButton) {
            if (m_presenter) {
                // The click position is passed in global coordinates, whereas mouseMove gets it
                // relative to the grid.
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
            // The grid takes the focus first, so that an editor opened by the move takes it over.
            // tryMove does nothing for the current cell, hence the explicit focus afterwards,
            // which also covers a refused move.
            setFocus();
            tryMove(c, r);
            if (m_editor)
                m_editor->setFocus();
        }
        // Keeps QTableView from selecting the cell on its own, which would bypass selectCell.
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        int c = -1, r = -1;
        if (cellAtGlobal(*this, e->globalPosition().toPoint(), c, r) && m_presenter)
            m_presenter->doubleClick(c, r);
        // Without a presenter a double click in the editor is left to the line edit, which selects
        // a word; elsewhere it stops here.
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
        // The editor gets a copy, since the event itself is still being delivered to the grid. The
        // focus is already moved, so the keys that follow go straight to the editor.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(m_editor, &copy);
        return;
    }
    // Lets the parent widget have a key that nothing here used.
    event->ignore();
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeCorner();
}

void GridWidget::placeCorner()
{
    if (!m_cornerLabel)
        return;
    // The label holds a copy of the text, so setCell has to come here whenever cell 0, 0 is
    // written.
    m_cornerLabel->setText(m_fixedCols > 0 && m_fixedRows > 0 ? m_model->text(0, 0) : QString());
    m_cornerLabel->setVisible(m_fixedCols > 0 && m_fixedRows > 0);
    if (auto* w = qobject_cast<QWidget*>(m_cornerLabel->parent()))
        m_cornerLabel->resize(w->size());
}

void GridWidget::onFocusChanged(QWidget* old, QWidget* now)
{
    // Focus moved by setCurrent or closeEditor is not the user leaving, and with no old widget the
    // focus cannot have been in the grid.
    if (m_settingCurrent || !m_presenter || !old)
        return;
    // The test for descendants covers the editor and the headers, so going from the grid into its
    // own editor is no exit.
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
