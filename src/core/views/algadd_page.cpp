/*
 * Shows one table of entries as a grid and turns keys, cell changes, mouse moves and menu commands
 * into changes of the tables. The tables in the workbench hold the data; the grid is a text copy
 * that fill() writes and commit() reads back one cell at a time. Menu commands work on the table
 * index aanr or on the entry of the current column, and those that change tables or entries end in
 * refresh(), so that grid, editor and menu hints follow. The key handling relies on commit()
 * keeping a stored p whose text is untouched.
 */
#include "core/views/algadd_page.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/algadd/algadd_tables.h"
#include "core/app/algadd_commands.h"
#include "core/app/dialogs.h"
#include "core/app/menu_hints.h"
#include "core/app/workbench.h"
#include "core/views/entry_keys.h"

namespace zem {

namespace {

std::string str(long long v)
{
    return std::to_string(v);
}

// Row r >= 3 shows coo[sl_icoo(r - 3)].
int cooOfRow(int row)
{
    return sl_icoo(row - AlgaddPagePresenter::RowFirstCoo);
}

// Multiplies the weights of the current table; the message when a product
// is not finite. False (nothing changed) then.
bool multiplyWeights(Workbench& wb, const std::string& command, int lo, int hi, const cotyp& c,
                     AlgaddTables::Weights which)
{
    // A negative result means that no product overflowed; otherwise it is the index of the entry
    // named in the message.
    const int bad = wb.aat.aa_multiply_weights(wb.aat.aanr, lo, hi, c, which);
    if (bad < 0)
        return true;
    wb.shell.msg(command + ": floating point overflow\nwhen multiplying p of entry " + std::to_string(bad) +
                 " of Algadd " + std::to_string(wb.aat.aanr) + ":\nnothing changed");
    return false;
}

}  // namespace

AlgaddPagePresenter::AlgaddPagePresenter(Workbench& wb, Grid& grid, AlgaddPageView& view)
    : m_wb(wb), m_grid(grid), m_view(view)
{
    // The callback captures this, so the destructor has to clear it before the presenter is gone.
    m_wb.algadd_page_refill = [this] { fill(); };
}

AlgaddPagePresenter::~AlgaddPagePresenter()
{
    m_wb.algadd_page_refill = nullptr;
}

void AlgaddPagePresenter::setup()
{
    m_grid.setSize(ColCount, RowCount);
    m_grid.setFixed(1, 1);
    // Column 0 holds the row names, so entry e stands in column e + 1: entry 0 in column 1.
    for (int c = 1; c < ColCount; ++c)
        m_grid.setCell(c, 0, str(c - 1));
    m_grid.setCell(0, RowP, "p");
    m_grid.setCell(0, RowLdest, "ldest");
    for (int r = RowFirstCoo; r < RowCount; ++r) {
        const int i = cooOfRow(r);
        m_grid.setCell(0, r, i == LkIndexL ? std::string("l") : "d" + LkCooName(i));
    }
    m_grid.setCell(0, 0, str(m_wb.aat.aanr) + "=aanr");
}

std::string AlgaddPagePresenter::cellText(const AlgaddEntry& e, int row) const
{
    if (row == RowP)
        return e.p.to_text();
    if (row == RowLdest)
        return str(e.ldest);
    return str(e.coo[cooOfRow(row)]);
}

void AlgaddPagePresenter::fill()
{
    const auto& tab = m_wb.aat.tables[m_wb.aat.aanr];
    m_grid.setCell(0, 0, str(m_wb.aat.aanr) + "=aanr");
    for (int c = 1; c < ColCount; ++c)
        for (int r = RowP; r < RowCount; ++r)
            m_grid.setCell(c, r, cellText(tab[c - 1], r));
    // commit() reads the editor and not the cell, so an old text left here would be written into
    // the entry of the newly shown table.
    if (m_grid.col() >= 1 && m_grid.row() >= 1)
        m_grid.setEditorText(m_grid.cell(m_grid.col(), m_grid.row()));
    m_view.setTableMenuVisible(false);
}

void AlgaddPagePresenter::refresh()
{
    UpdateMenuHints(m_wb);
    fill();
}

void AlgaddPagePresenter::onShow()
{
    fill();
    m_view.focusGrid();
}

int AlgaddPagePresenter::currentEntryIndex() const
{
    // With the heading column current, col - 1 is -1 and the clamp gives 0, so entry commands then
    // act on entry 0.
    return std::clamp(m_grid.col() - 1, 0, Algadd_EntryCount - 1);
}

AlgaddEntry& AlgaddPagePresenter::currentEntry()
{
    return m_wb.aat.tables[m_wb.aat.aanr][currentEntryIndex()];
}

void AlgaddPagePresenter::showCell(int col, int row)
{
    const std::string text = cellText(m_wb.aat.tables[m_wb.aat.aanr][col - 1], row);
    m_grid.setCell(col, row, text);
    // An editor on this cell is rewritten too, which is how rejected input gives way to the stored
    // value.
    if (col == m_grid.col() && row == m_grid.row())
        m_grid.setEditorText(text);
}

void AlgaddPagePresenter::commit()
{
    const int c = m_grid.col();
    const int r = m_grid.row();
    // Heading cells and positions outside the grid have no entry behind them.
    if (c < 1 || c >= ColCount || r < 1 || r >= RowCount)
        return;
    AlgaddEntry& e = m_wb.aat.tables[m_wb.aat.aanr][c - 1];
    const std::string text = m_grid.editorText();
    bool ok = false;
    if (r == RowDn) {
        // Keys never reach this row, but a paste could: the step offset stays.
        ok = text == cellText(e, r);
    } else if (r == RowP) {
        // The shown text of a floating 2.0 is 2, which would read back
        // exact: an untouched cell keeps its p.
        cotyp q;
        ok = text == cellText(e, r) || q.from_text(text);
        if (ok && text != cellText(e, r))
            e.p = q;
    } else {
        std::int32_t v = 0;
        ok = parse_int32(text, v);
        if (ok)
            (r == RowLdest ? e.ldest : e.coo[cooOfRow(r)]) = v;
    }
    // Good or bad, the cell is rewritten from the entry: after a failure the beep is followed by
    // the old value.
    if (!ok)
        m_wb.ui().beep();
    showCell(c, r);
    m_guard.committed();
}

KeyResult AlgaddPagePresenter::keyPress(char32_t key)
{
    // Esc hides the menu without a commit; this path does not touch the text in the editor.
    if (key == KeyEsc) {
        m_view.setTableMenuVisible(false);
        m_view.focusGrid();
        return KeyResult::Consumed;
    }
    // Checked ahead of the entry keys, because a digit passed on here would reach the editor of
    // the step offset row.
    if (m_grid.row() == RowDn) {
        m_wb.ui().beep();
        return KeyResult::Consumed;
    }
    // Tab and Enter change no text, so they do not mark the cell as having typed input that waits
    // for a commit.
    if (key != KeyTab && key != KeyEnter)
        m_guard.typed();
    const int up = upperKey(int(key));
    if (isQuantityEntryKey(up))
        return KeyResult::Pass;

    const int c = m_grid.col();
    const int r = m_grid.row();
    if ((up == 'P' || up == 'M') && c >= 1 && r >= 1) {
        const int delta = up == 'P' ? 1 : -1;
        const std::string text = m_grid.editorText();
        if (r == RowP) {
            // Not a quantity: the commit below beeps and shows the old p again.
            AlgaddEntry* e = c < ColCount ? &m_wb.aat.tables[m_wb.aat.aanr][c - 1] : nullptr;
            cotyp q;
            const bool unchanged = e && text == cellText(*e, r);
            if (unchanged)
                q = e->p;
            if (unchanged || q.from_text(text)) {
                q += cotyp(delta);
                // Stored here, so that the commit finds its own text unchanged.
                if (e)
                    e->p = q;
                const std::string next = q.to_text();
                m_grid.setCell(c, r, next);
                m_grid.setEditorText(next);
            }
        } else {
            std::int32_t v = 0;
            // Returns before the commit, so the text stays in the editor and the entry is not
            // changed.
            if (!parse_int32(text, v)) {
                m_wb.shell.msg("\"" + text + "\" is not an integer");
                return KeyResult::Consumed;
            }
            // Beyond 32 bits the commit rejects the text.
            const std::string next = str(static_cast<long long>(v) + delta);
            // For example, 2147483647 and P give 2147483648 here; the commit refuses it and the
            // cell returns to the entry's value.
            m_grid.setCell(c, r, next);
            m_grid.setEditorText(next);
        }
    } else if (up == KeyEnter) {
        // the commit below stores the cell
    } else if (up == 'Q' || up == 'W') {
        const int n = Algadd_TableCount;
        // Q steps back and W forward, both around the ends: from table 0, Q gives (0 + n - 1) % n
        // = n - 1, and from table n - 1, W gives 0. Adding n - 1 instead of subtracting 1 keeps
        // the left side of % from going negative.
        set_aanr(m_wb, (m_wb.aat.aanr + (up == 'Q' ? n - 1 : 1)) % n);
        refresh();
    } else {
        m_wb.ui().beep();
    }
    // P, M, Enter, table changes and refused keys all end here. After Q or W the refreshed editor
    // holds the new table's own text, so that table keeps its values.
    commit();
    return KeyResult::Consumed;
}

void AlgaddPagePresenter::onSelectCell(int, int)
{
    // The arguments are not needed: commit() works on the position the grid still reports.
    commit();
}

void AlgaddPagePresenter::onMouseMove(int x, int y)
{
    if (m_guard.move(x, y))
        commit();
}

std::string AlgaddPagePresenter::tableMenuCaption() const
{
    int k = 0;
    int last = 0;
    for (int t = 0; t < Algadd_TableCount; ++t) {
        if (m_wb.aat.aa_used_entries(t) > 0) {
            ++k;
            last = t;
        }
    }
    // Of the last + 1 tables up to the highest used one, k are in use. With tables 0, 2 and 5
    // used, last is 5 and k is 3, so e is 3 (tables 1, 3 and 4). With none used, last stays 0 and
    // e is 1, as table 0 itself is empty.
    const int e = last + 1 - k;
    return " Table " + str(m_wb.aat.aanr) + "   ( " + str(e) + " empty in 0.." + str(last) + " ,    " +
           str(Algadd_TableCount - k) + " empty in 0.." + str(Algadd_TableCount - 1) + " ) ";
}

std::string AlgaddPagePresenter::selectButtonCaption() const
{
    const auto& sel = m_wb.aat.imm_selected_p;
    return "Select p (curr.: " + str(sel.min) + "..." + str(sel.max) + ")";
}

void AlgaddPagePresenter::onRightMouseDown()
{
    m_view.setTableMenuCaption(tableMenuCaption());
    m_view.setSelectButtonCaption(selectButtonCaption());
    m_view.setTableMenuVisible(true);
}

void AlgaddPagePresenter::copyTable()
{
    AlgaddTables& aat = m_wb.aat;
    int i = aat.aanr;
    if (!inputBoundedInt(m_wb.shell, "Copy Algadd Table",
                         "To copy current Algadd table " + str(aat.aanr) +
                             "\nto Algadd table index i\nand then change Algadd table index to i",
                         i, 0, Algadd_TableCount - 1))
        return;
    // The copy comes first, while aanr still names the source table.
    aat.aa_copy_table(i, aat.aanr);
    set_aanr(m_wb, i);
    refresh();
}

void AlgaddPagePresenter::insertTable()
{
    AlgaddTables& aat = m_wb.aat;
    const int last = Algadd_TableCount - 1;
    // The question is asked only if the last table has used entries; declining still refreshes,
    // which hides the menu.
    if (aat.aa_used_entries(last) > 0 && !m_wb.shell.confirm("Insertion will cause deletion\nof last nonempty table " +
                                                             str(last) + "\nDo you want to proceed?")) {
        refresh();
        return;
    }
    aat.aa_insert_table(aat.aanr);
    refresh();
}

void AlgaddPagePresenter::eraseTable()
{
    m_wb.aat.aa_reset_table(m_wb.aat.aanr);
    refresh();
}

void AlgaddPagePresenter::removeTable()
{
    m_wb.aat.aa_remove_table(m_wb.aat.aanr);
    refresh();
}

void AlgaddPagePresenter::renumberTables()
{
    m_wb.aat.aa_renumber_tables(aa_compacts_on_demand(m_wb.cpar));
    refresh();
}

void AlgaddPagePresenter::chooseTableNumber()
{
    ChooseAlgaddTableNumber(m_wb);
    refresh();
}

void AlgaddPagePresenter::multiplyAllNotUnit()
{
    AlgaddTables& aat = m_wb.aat;
    cotyp c;
    // A declined input leaves without refresh(), so nothing is changed or redrawn.
    if (!inputQuantity(m_wb.shell, "Multiply all p",
                       "To multiply all p with |p|!=1\n of Algadd " + str(aat.aanr) + "\n by a number c", c, ""))
        return;
    if (!multiplyWeights(m_wb, "Multiply all p", 0, Algadd_EntryCount - 1, c, AlgaddTables::Weights::NotUnit))
        return;
    refresh();
}

void AlgaddPagePresenter::multiplyAll()
{
    AlgaddTables& aat = m_wb.aat;
    cotyp c;
    if (!inputQuantity(m_wb.shell, "Multiply all p",
                       "To multiply all p of Algadd " + str(aat.aanr) + "\n by a number c", c, ""))
        return;
    if (!multiplyWeights(m_wb, "Multiply all p", 0, Algadd_EntryCount - 1, c, AlgaddTables::Weights::All))
        return;
    refresh();
}

void AlgaddPagePresenter::copyEntry()
{
    const int e = currentEntryIndex();
    int i = e;
    if (!inputBoundedInt(m_wb.shell, "Copy Algadd Entry",
                         "To copy current Algadd entry " + str(e) + "\nto Algadd entry i\n", i, 0,
                         Algadd_EntryCount - 1))
        return;
    auto& tab = m_wb.aat.tables[m_wb.aat.aanr];
    tab[i] = tab[e];
    refresh();
}

void AlgaddPagePresenter::insertEntry()
{
    AlgaddTables& aat = m_wb.aat;
    auto& tab = aat.tables[aat.aanr];
    const int last = Algadd_EntryCount - 1;
    // Any difference from default_entry makes the last entry count as nonempty, not just its p.
    if (!(tab[last] == aat.default_entry) &&
        !m_wb.shell.confirm("Insertion will cause deletion\nof last nonempty entry " + str(last) +
                            "\nDo you want to proceed?")) {
        refresh();
        return;
    }
    aat.aa_insert_entry(aat.aanr, currentEntryIndex());
    refresh();
}

void AlgaddPagePresenter::eraseEntry()
{
    currentEntry() = m_wb.aat.default_entry;
    refresh();
}

void AlgaddPagePresenter::removeEntry()
{
    m_wb.aat.aa_remove_entry(m_wb.aat.aanr, currentEntryIndex());
    refresh();
}

void AlgaddPagePresenter::renumberEntries()
{
    m_wb.aat.aa_compact_table(m_wb.aat.aanr);
    refresh();
}

void AlgaddPagePresenter::selectP()
{
    auto& sel = m_wb.aat.imm_selected_p;
    int a = sel.min;
    int b = sel.max;
    if (!inputInt2(m_wb.shell, "Select p", "To select p of entries with entry number a<=n<=b", a, b, ""))
        return;
    if (b < a) {
        m_wb.shell.msgl(3, "Selection ignored because min>max");
        return;
    }
    // Each end is cut at its own side: -5 and 10 become 0 and 10. The order was checked on the
    // numbers as typed.
    sel.min = std::max(a, 0);
    sel.max = std::min(b, Algadd_EntryCount - 1);
    // There is no refresh() here, since no entry changed: only the button caption follows the new
    // range.
    m_view.setSelectButtonCaption(selectButtonCaption());
}

void AlgaddPagePresenter::multiplySelected()
{
    AlgaddTables& aat = m_wb.aat;
    // This is a copy, so the range named in the prompt is the range multiplied afterwards.
    const auto sel = aat.imm_selected_p;
    cotyp c;
    if (!inputQuantity(m_wb.shell, "Multiply selected p",
                       "All p of entries " + str(sel.min) + "..." + str(sel.max) +
                           " are selected.\nTo multiply the selected p of Algadd " + str(aat.aanr) + "\n by a number c",
                       c, ""))
        return;
    if (!multiplyWeights(m_wb, "Multiply selected p", sel.min, sel.max, c, AlgaddTables::Weights::All))
        return;
    refresh();
}

void AlgaddPagePresenter::setSelected()
{
    AlgaddTables& aat = m_wb.aat;
    const auto sel = aat.imm_selected_p;
    cotyp c;
    if (!inputQuantity(m_wb.shell, "Set selected p",
                       "All p of entries " + str(sel.min) + "..." + str(sel.max) +
                           " are selected.\nTo set the selected p of Algadd " + str(aat.aanr) + "\n to a number c",
                       c, ""))
        return;
    aat.aa_set_weights(aat.aanr, sel.min, sel.max, c);
    refresh();
}

void AlgaddPagePresenter::close()
{
    m_view.setTableMenuVisible(false);
}

}  // namespace zem
