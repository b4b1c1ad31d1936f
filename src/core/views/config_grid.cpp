/*
 * Lists the parameters of the registry in grid rows and takes edited values back into it. fill()
 * writes the rows from kmap; the handlers that finish an entry end in correctCellOrUpdatecph(),
 * which parses and clamps the text, stores it, rewrites the row and applies the parameters. A row
 * is tied to its parameter by the keyword text in the grid, not by its number. The guard records
 * whether typed text still waits to be taken over.
 */
#include "core/views/config_grid.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "core/app/workbench.h"
#include "core/config/mirrored_controls.h"
#include "core/config/registry.h"
#include "core/numbers/ratyp.h"
#include "core/views/entry_keys.h"

namespace zem {

namespace {

constexpr int ColRow = 0;
constexpr int ColMark = 1;
constexpr int ColKeyword = 2;
constexpr int ColDescription = 3;
constexpr int ColValue = 4;
constexpr int ColCount = 5;

// The value of the current row as typed: the open editor when it is on the
// value cell, else the cell.
std::string valueText(const Grid& grid)
{
    return grid.col() == ColValue ? grid.editorText() : grid.cell(ColValue, grid.row());
}

// Sets the cell and, when it is the current one, the editor too, because valueText() reads the
// editor there.
void setValueText(Grid& grid, int row, const std::string& text)
{
    grid.setCell(ColValue, row, text);
    if (grid.row() == row && grid.col() == ColValue)
        grid.setEditorText(text);
}

bool isEnter(int c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

void ConfigGridPresenter::setup()
{
    const Workbench& wb = m_wb;
    Grid& grid = m_grid;
    grid.setSize(ColCount, static_cast<int>(wb.cpar.kmap.size()) + 1);
    grid.setFixed(4, 1);
    const int widths[ColCount] = {30, 12, 220, 470, 70};
    for (int c = 0; c < ColCount; ++c)
        grid.setColWidth(c, widths[c]);
    grid.setCell(ColRow, 0, "row");
    grid.setCell(ColMark, 0, "r");
    grid.setCell(ColKeyword, 0, "          keyword");
    grid.setCell(ColDescription, 0, "          description");
    grid.setCell(ColValue, 0, "     i");
}

void ConfigGridPresenter::fill()
{
    Workbench& wb = m_wb;
    Grid& grid = m_grid;
    // Done before the loop below reads kmap, so that the rows are written with the geometry
    // already stored.
    StoreWindowGeometry(wb.cpar, wb.ui().windowGeometry());
    const int rows = static_cast<int>(wb.cpar.kmap.size()) + 1;
    // The layout is rebuilt only when the grid does not fit the number of parameters.
    if (grid.rowCount() != rows || grid.colCount() != ColCount)
        setup();
    int r = 1;
    for (const auto& [keyword, mmi] : wb.cpar.kmap) {
        grid.setCell(ColRow, r, std::to_string(r));
        grid.setCell(ColMark, r, mmi.ucfg ? "u" : "");
        grid.setCell(ColKeyword, r, keyword);
        grid.setCell(ColDescription, r, DescriptionWithRange(mmi));
        setValueText(grid, r, std::to_string(mmi.i));
        ++r;
    }
    m_guard.committed();
}

void ConfigGridPresenter::updateCellFromcph()
{
    Workbench& wb = m_wb;
    Grid& grid = m_grid;
    const int row = grid.row();
    const MMI* mmi = wb.cpar.find(grid.cell(ColKeyword, row));
    if (!mmi) {
        wb.shell.msg("UpdateSlconfigCellFromcph:\nKeyword not found in kmap");
        return;
    }
    grid.setCell(ColDescription, row, DescriptionWithRange(*mmi));
    setValueText(grid, row, std::to_string(mmi->i));
}

void ConfigGridPresenter::correctCellOrUpdatecph()
{
    Workbench& wb = m_wb;
    Grid& grid = m_grid;
    auto it = wb.cpar.kmap.find(grid.cell(ColKeyword, grid.row()));
    if (it == wb.cpar.kmap.end()) {
        wb.shell.msg("CorrectSlconfigCellOrUpdatecph:\nKeyword not found in kmap");
        return;
    }
    MMI& mmi = it->second;
    std::int32_t v = 0;
    // With bounds 0..10, a typed 12 is stored as 10 and a typed -3 as 0, each with a beep; text
    // that does not parse leaves the old value.
    if (!parse_int32(valueText(grid), v)) {
        wb.ui().beep();
    } else if (v > mmi.max) {
        mmi.i = mmi.max;
        wb.ui().beep();
    } else if (v < mmi.min) {
        mmi.i = mmi.min;
        wb.ui().beep();
    } else {
        mmi.i = v;
    }
    // Rewriting the row puts the clamped or kept value in place of the typed text.
    updateCellFromcph();
    wb.cpar.ApplyParameters();
    m_guard.committed();
}

KeyResult ConfigGridPresenter::keyPress(char32_t key)
{
    Workbench& wb = m_wb;
    Grid& grid = m_grid;
    if (key != U'\t' && !isEnter(key))
        m_guard.typed();
    const int c = upperKey(int(key));
    if (isIntEntryKey(c))
        return KeyResult::Pass;

    if (c == 'P' || c == 'M') {
        std::int32_t v = 0;
        // A value that is no integer is left as it is; the take-over below
        // beeps and shows the stored value again.
        if (parse_int32(valueText(grid), v)) {
            // The sum is taken in 64 bits, so that 2147483647 + 1 is compared as 2147483648 and
            // does not overflow.
            const std::int64_t stepped = static_cast<std::int64_t>(v) + (c == 'P' ? 1 : -1);
            // Beyond 32 bits is beyond every bound: keep the end value, as
            // the clamp would, with its beep.
            if (stepped > kNoMax || stepped < kNoMin)
                wb.ui().beep();
            else
                setValueText(grid, grid.row(), std::to_string(stepped));
        }
    } else if (!isEnter(c)) {
        wb.ui().beep();
    }
    // A refused key, after its beep, also takes over what was typed before it.
    correctCellOrUpdatecph();
    return KeyResult::Consumed;
}

void ConfigGridPresenter::mouseMove(int x, int y)
{
    if (m_guard.move(x, y))
        correctCellOrUpdatecph();
}

void ConfigGridPresenter::exit()
{
    // Taken over even when nothing was typed; only the mouse move asks the guard first.
    correctCellOrUpdatecph();
}

void ConfigGridPresenter::selectCell()
{
    correctCellOrUpdatecph();
}

}  // namespace zem
