/*
 * Edits one range table at a time through a grid and has it summed. Typed text waits in the editor
 * until a command key, a mouse move or a cell change runs commit, which stores it and then either
 * sums or opens the menu, depending on a parameter. sumUp opens the menu first and closes it only
 * when the sums succeed, so a failure leaves its status in view. The table lives in the workbench
 * and the grid only mirrors it, so showTable has to follow direct changes to the table. The
 * buttons that change bounds leave the summing to Close.
 */
#include "core/views/sums1_presenter.h"

#include <algorithm>
#include <charconv>

#include "core/app/dialogs.h"
#include "core/app/menu_hints.h"
#include "core/app/refresh.h"
#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/range_table.h"
#include "core/sums/sums1.h"
#include "core/views/entry_keys.h"

namespace zem {

namespace {

constexpr const char* IndexKeyword = kw::Sums1_DefaultTableIndex;
constexpr const char* RangeHeads[4] = {"Min 1", "Max 1", "Min 2", "Max 2"};

bool isDataCell(const Grid& g)
{
    return g.col() >= 1 && g.col() < Slds1Cols && g.row() >= 1 && g.row() < Slds1Rows;
}

std::array<std::int32_t, MaxDimCount>& bound(RangeTable& t, int range, int m)
{
    return m == 0 ? t.min(range) : t.max(range);
}

}  // namespace

std::string Slds1AxisMarks(const RangeTable& t, int i)
{
    std::string s;
    if (t.ix1g == i)
        s += "=x1";
    if (t.iy1g2 == i)
        s += "=y1";
    // The six blanks are as wide as "=x1=y1", so a mark of the second range standing alone still
    // lands to the right of the first range's places. Once x2 is written s is no longer empty, and
    // y2 follows it as "=y2".
    if (t.ix2g == i)
        s += s.empty() ? std::string(6, ' ') + " x2" : "=x2";
    if (t.iy2g2 == i)
        s += s.empty() ? std::string(6, ' ') + " y2" : "=y2";
    return s;
}

std::string RangeBoundText(std::int32_t v)
{
    if (v == RangeUnboundedMax)
        return "+";
    if (v == RangeUnboundedMin)
        return "-";
    return std::to_string(v);
}

// Reads back what RangeBoundText writes. Text of blanks alone fails and leaves v as it was.
bool ParseRangeBound(const std::string& text, std::int32_t& v)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(' ');
    const std::string s = text.substr(first, last - first + 1);
    if (s == "+") {
        v = RangeUnboundedMax;
        return true;
    }
    if (s == "-") {
        v = RangeUnboundedMin;
        return true;
    }
    return parse_int32(s, v);
}

Sums1Presenter::Sums1Presenter(Workbench& wb, Grid& slds1, Grid& slsums1, Sums1PageView& view)
    : m_wb(wb), m_slds1(slds1), m_slsums1(slsums1), m_view(view)
{}

RangeTable& Sums1Presenter::table()
{
    // Clamped at each use because the index lives in the workbench, where it can be set without
    // setIndex.
    m_wb.s1.index = std::clamp(m_wb.s1.index, 0, Sums1TableCount - 1);
    return m_wb.s1.current();
}

SumsTextStyle Sums1Presenter::style() const
{
    return SumsTextStyleFrom(m_wb.cpar);
}

void Sums1Presenter::setup()
{
    m_slds1.setSize(Slds1Cols, Slds1Rows);
    m_slds1.setFixed(1, 1);
    m_slds1.setCurrent(1, 1);
    ShowSums1Results(m_slsums1, Sums1Results{}, SumsTextStyle{});
    m_dest[0] = m_dest[1] = true;
    m_view.setMenuVisible(false);
    m_view.setResultsVisible(true);
    showTable();
}

void Sums1Presenter::showTable()
{
    const RangeTable& t = table();
    m_slds1.setCell(0, 0, std::to_string(m_wb.s1.index) + ": R->");
    for (int c = 1; c < Slds1Cols; ++c)
        m_slds1.setCell(c, 0, RangeHeads[c - 1]);
    for (int row = 1; row < Slds1Rows; ++row) {
        const int i = sl_icoo(row - 1);
        m_slds1.setCell(0, row, LkCooName(i) + Slds1AxisMarks(t, i));
        for (int r = 0; r < 2; ++r) {
            m_slds1.setCell(1 + 2 * r, row, RangeBoundText(t.min(r)[i]));
            m_slds1.setCell(2 + 2 * r, row, RangeBoundText(t.max(r)[i]));
        }
    }
    // The editor shows the table too, so a later commit never stores stale text.
    if (isDataCell(m_slds1)) {
        const std::string text = m_slds1.cell(m_slds1.col(), m_slds1.row());
        if (m_slds1.editorText() != text)
            m_slds1.setEditorText(text);
    }
    m_slds1.redraw();
}

void Sums1Presenter::openModifyRangeMenu()
{
    m_view.setTableHintShown(false);
    m_view.setResultsVisible(false);
    m_view.setChooseCaption("Choose new Table (curr.: " + std::to_string(m_wb.s1.index) + ")");
    m_view.setMenuVisible(true);
}

void Sums1Presenter::closeModifyRangeMenu()
{
    if (m_wb.cpar.kmi(kw::Sums1_SumUp_at_once) != 0) {
        m_view.setTableHint(Slds1Hint);
        m_view.setTableHintShown(true);
    }
    m_view.setMenuVisible(false);
    m_view.setResultsVisible(true);
}

bool Sums1Presenter::sumUp()
{
    openModifyRangeMenu();
    showTable();
    std::string status;
    const bool ok = SumUpSums1(m_wb, status);
    m_view.setMenuLabel(status);
    // Close would only try the sums again, which cannot help while the store is empty, so the
    // button is hidden then.
    m_view.setCloseVisible(status != EmptyStoreText);
    if (ok) {
        ShowSums1Results(m_slsums1, m_wb.s1.results, style());
        closeModifyRangeMenu();
    }
    return ok;
}

void Sums1Presenter::pageShow()
{
    sumUp();
    m_view.focusTable();
}

void Sums1Presenter::pageRefresh()
{
    sumUp();
}

void Sums1Presenter::setIndex(int index)
{
    m_wb.s1.index = std::clamp(index, 0, Sums1TableCount - 1);
    m_wb.cpar.setkmi_1(IndexKeyword, m_wb.s1.index);
}

// Column 3 gives r = 1 and m = 0, the Min of the second range. A value that crosses its partner is
// stored as the partner instead: with Min 0 and Max 3, typing 7 in Min sets Max to 7, leaves Min
// at 0, beeps and moves the current cell to Max. Text that cannot be read changes nothing in the
// table, and the cell is rewritten from it.
void Sums1Presenter::commit(bool followUps)
{
    // Marked as stored before setCurrent below, so a selectCell call that it may cause finds no
    // pending edit and does not commit again.
    m_guard.committed();
    if (!isDataCell(m_slds1))
        return;
    const int col = m_slds1.col();
    const int row = m_slds1.row();
    const int r = (col - 1) / 2;
    const int m = (col - 1) % 2;
    const int i = sl_icoo(row - 1);
    RangeTable& t = table();
    std::int32_t v = 0;
    int newCol = col;
    if (!ParseRangeBound(m_slds1.editorText(), v)) {
        m_wb.ui().beep();
    } else if (m == 0 && v > t.max(r)[i]) {
        t.max(r)[i] = v;  // Min above Max: the value becomes the Max
        newCol = col + 1;
        m_wb.ui().beep();
    } else if (m == 1 && v < t.min(r)[i]) {
        t.min(r)[i] = v;
        newCol = col - 1;
        m_wb.ui().beep();
    } else {
        bound(t, r, m)[i] = v;
    }
    m_slds1.setCell(col, row, RangeBoundText(bound(t, r, m)[i]));
    m_slds1.setCell(newCol, row, RangeBoundText(bound(t, r, (newCol - 1) % 2)[i]));
    if (newCol != col)
        m_slds1.setCurrent(newCol, row);
    m_slds1.setEditorText(m_slds1.cell(newCol, row));
    if (!followUps || m_wb.store.map.empty())
        return;
    if (m_wb.cpar.kmi(kw::Sums1_SumUp_at_once) != 0)
        sumUp();
    else
        openModifyRangeMenu();
}

void Sums1Presenter::setAxis(bool x, int range, int coordinate)
{
    SetGraphAxis(table(), x, range, coordinate);
}

// Changes only the cell and editor texts; the commit that follows in keyPress stores the value and
// applies the Min and Max rule.
void Sums1Presenter::stepCell(int delta)
{
    std::int32_t v = 0;
    if (!ParseRangeBound(m_slds1.editorText(), v))
        return;  // the commit beeps and rewrites the cell
    if ((delta > 0 && v == RangeUnboundedMax) || (delta < 0 && v == RangeUnboundedMin)) {
        m_wb.ui().beep();
        return;
    }
    const std::string text = RangeBoundText(v + delta);
    m_slds1.setCell(m_slds1.col(), m_slds1.row(), text);
    m_slds1.setEditorText(text);
}

KeyResult Sums1Presenter::keyPress(char32_t key)
{
    key = char32_t(upperKey(int(key)));
    const bool enter = key == U'\r' || key == U'\n';
    if (key != U'\t' && !enter)
        m_guard.typed();
    if (isIntEntryKey(int(key)))
        return KeyResult::Pass;

    const int coordinate = isDataCell(m_slds1) ? sl_icoo(m_slds1.row() - 1) : -1;
    switch (key) {
    case U'\r':
    case U'\n':
        // What was typed counts before the sums; summing first would show
        // the results and then reopen the menu for the commit.
        commit(false);
        sumUp();
        showTable();
        return KeyResult::Consumed;
    case U'A':
    case U'B':
    case U'X':
    case U'C':
    case U'D':
    case U'Y':
        if (coordinate >= 0) {
            const bool x = key == U'A' || key == U'B' || key == U'X';
            // A, B and X set the x axis of the first range, the second or both; C, D and Y do the
            // same for y.
            if (key != U'B' && key != U'D')
                setAxis(x, 0, coordinate);
            if (key != U'A' && key != U'C')
                setAxis(x, 1, coordinate);
        }
        break;
    case U'Q':
    case U'W':
        // Q steps back by adding one less than the table count, so index 0 wraps to the last table
        // without going negative.
        setIndex((m_wb.s1.index + (key == U'Q' ? Sums1TableCount - 1 : 1)) % Sums1TableCount);
        UpdateMenuHints(m_wb);
        // Must come before the commit below: it puts the new table's text in the editor, and
        // without it the commit would write the old table's text into the new table.
        showTable();
        break;
    case U'P': stepCell(+1); break;
    case U'M': stepCell(-1); break;
    default: m_wb.ui().beep(); break;
    }
    commit(true);
    showTable();
    return KeyResult::Consumed;
}

// commit works on the grid's current cell, so this has to run while that is still the cell typed
// in.
void Sums1Presenter::selectCell()
{
    if (editPending())
        commit(true);
}

// Every move counts as seen, also while nothing is typed.
void Sums1Presenter::mouseMove(int x, int y)
{
    // With the mouse last seen at (10, 20), a report of the same place after typing commits
    // nothing, while (11, 20) commits.
    if (m_guard.move(x, y))
        commit(true);
    else
        m_guard.seen(x, y);
}

void Sums1Presenter::afterButton()
{
    showTable();
    m_view.focusTable();
}

void Sums1Presenter::rangePM()
{
    for (int r = 0; r < 2; ++r) {
        if (!m_dest[r])
            continue;
        table().min(r).fill(RangeUnboundedMin);
        table().max(r).fill(RangeUnboundedMax);
    }
    afterButton();
}

void Sums1Presenter::rangeMinZero()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().min(r) = Lk_zero().coo;
    afterButton();
}

void Sums1Presenter::rangeMaxZero()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().max(r) = Lk_zero().coo;
    afterButton();
}

void Sums1Presenter::rangeCopyLkOffsetToMin()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().min(r) = m_wb.store.view.offset.coo;
    afterButton();
}

void Sums1Presenter::rangeCopyLkOffsetToMax()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().max(r) = m_wb.store.view.offset.coo;
    afterButton();
}

void Sums1Presenter::rangeCopyMinToMax()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().max(r) = table().min(r);
    afterButton();
}

void Sums1Presenter::rangeCopyMaxToMin()
{
    for (int r = 0; r < 2; ++r)
        if (m_dest[r])
            table().min(r) = table().max(r);
    afterButton();
}

// Swaps the bounds only: the axis choices stay with their ranges, and the destination ticks play
// no part.
void Sums1Presenter::rangeExchange()
{
    RangeTable& t = table();
    std::swap(t.r1min, t.r2min);
    std::swap(t.r1max, t.r2max);
    afterButton();
}

void Sums1Presenter::rangeTableToDefault()
{
    // Replaces the whole current table, axes included, whatever the destination ticks say.
    table() = DefaultRangeTable();
    afterButton();
}

void Sums1Presenter::rangeChooseTableNum()
{
    chooseTable();
    showTable();
}

void Sums1Presenter::chooseTable()
{
    int value = m_wb.s1.index;
    if (inputBoundedInt(m_wb.shell, "Sums1: Choose Table Nr", "To choose Sums1 (Range) table index", value, 0,
                        Sums1TableCount - 1)) {
        setIndex(value);
        showTable();
        openModifyRangeMenu();
        RefreshViews(m_wb);
        // The dialog can also be opened from the menu bar, so the focus moves only if this page is
        // in front.
        if (m_wb.ui().activePage() == PageSums1)
            m_view.focusTable();
    }
    UpdateMenuHints(m_wb);
}

void Sums1Presenter::rangeCopyTable()
{
    int value = m_wb.s1.index;
    const std::string prompt = "To copy Sums1 table " + std::to_string(m_wb.s1.index) + " to table with index i";
    if (inputBoundedInt(m_wb.shell, "Sums1: Copy Table Nr.", prompt, value, 0, Sums1TableCount - 1)) {
        const RangeTable copy = table();
        m_wb.s1.tables[std::clamp(value, 0, Sums1TableCount - 1)] = copy;
        // The page switches to the target, so later edits change the copy and not the source.
        setIndex(value);
        showTable();
        openModifyRangeMenu();
        UpdateMenuHints(m_wb);
    }
    afterButton();
}

void Sums1Presenter::rangeModifyClose()
{
    // The menu closes only if these sums succeed; otherwise it stays open with the new status.
    sumUp();
    m_view.focusTable();
}

}  // namespace zem
