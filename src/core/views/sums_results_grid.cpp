/*
 * Turns computed sums into grid text. Each Show function sizes the grid, writes the labels, then
 * fills blocks of five rows, a count followed by its values, and asks for a redraw last.
 * Quantities go through SumsValueText, so one style decides their form, and GridCellsAsTsv later
 * copies the text as the grid holds it.
 */
#include "core/views/sums_results_grid.h"

#include <algorithm>

#include "core/config/parameter_keywords.h"
#include "core/config/registry.h"

namespace zem {

SumsTextStyle SumsTextStyleFrom(const cphclass& cpar)
{
    return {cpar.kmi(kw::Sums_ShowAsFloat) != 0, static_cast<int>(cpar.kmi(kw::Sums_lt_precision))};
}

std::string SumsValueText(const cotyp& q, const SumsTextStyle& style)
{
    // No text is longer than this, so a larger precision changes nothing
    // (and the width arithmetic stays far from the int limit).
    const int w = std::clamp(style.precision, 0, 1000);
    // Full text bypasses the width w; asFloat still applies, converting both parts to ratyp first.
    if (style.full)
        return style.asFloat ? cotyp(ratyp(q.qre()), ratyp(q.qim())).to_text() : q.to_text();
    if (style.asFloat)
        return cotyp(ratyp(q.qre()), ratyp(q.qim())).to_text_w(w);
    return q.to_text_w(w);
}

void ShowSums1Results(Grid& grid, const Sums1Results& r, const SumsTextStyle& style)
{
    grid.setSize(Slsums1Cols, Slsums1Rows);
    grid.setFixed(1, 1);
    grid.setCell(0, 0, "");
    for (int c = 0; c < Sums1Columns; ++c)
        grid.setCell(c + 1, 0, Slsums1Heads[c]);
    for (int d = 0; d < Sums1Kinds; ++d) {
        // Row 0 holds the heads, so block d starts at 1 + 5d: d = 3 fills rows 16 to 20, the last
        // of the 21.
        const int row0 = 1 + 5 * d;
        for (int k = 0; k < 5; ++k)
            grid.setCell(0, row0 + k, std::string(Slsums1Prefixes[d]) + SumsRowNames[k]);
        for (int c = 0; c < Sums1Columns; ++c) {
            const int col = c + 1;
            const bool hasCount = !r.cnt[c][KindS].is_zero();
            if (d == KindS) {
                grid.setCell(col, row0, SumsValueText(r.cnt[c][KindS], style));
                for (int j = 0; j < Sums1Values; ++j)
                    grid.setCell(col, row0 + 1 + j, hasCount ? SumsValueText(r.sum[c][KindS][j], style) : "");
                continue;
            }
            // For d = 2, the s/s2 block, b is 1, the index of the Sum 2 column.
            const int b = d - 1;
            const bool hasRatio = !r.cnt[c][d].is_zero();
            grid.setCell(col, row0, hasRatio ? SumsValueText(r.cnt[c][d], style) : "");
            for (int j = 0; j < Sums1Values; ++j) {
                std::string text;
                // A ratio is blank when its count or the plain sum of column b is zero, and "?"
                // when it is not marked valid.
                if (hasRatio && !r.sum[b][KindS][j].is_zero())
                    text = r.valid[c][d][j] ? SumsValueText(r.sum[c][d][j], style) : "?";
                grid.setCell(col, row0 + 1 + j, text);
            }
        }
    }
    grid.redraw();
}

void ShowSums2Results(Grid& grid, const Slsums2_Par& par, const SumsTextStyle& style)
{
    // The extra column holds the row labels, so an empty s2map still leaves a labelled grid.
    grid.setSize(1 + static_cast<int>(par.s2map.size()), Slsums2Rows);
    grid.setFixed(1, 1);
    grid.setCell(0, 0, Slsums2Corner);
    for (int b = 0; b < Sums2Blocks; ++b) {
        const std::string prefix = b == 0 ? Slsums2AllPrefix : "n=" + std::to_string(par.nblock[b]) + ": ";
        for (int k = 0; k < 5; ++k)
            grid.setCell(0, 1 + 5 * b + k, prefix + SumsRowNames[k]);
    }
    int col = 1;
    for (const auto& [l, rec] : par.s2map) {
        grid.setCell(col, 0, std::to_string(l));
        for (int b = 0; b < Sums2Blocks; ++b) {
            const int row0 = 1 + 5 * b;
            grid.setCell(col, row0, std::to_string(rec.cnt[b]));
            for (int j = 0; j < Sums2Values; ++j)
                grid.setCell(col, row0 + 1 + j, rec.cnt[b] != 0 ? SumsValueText(rec.at(b, j), style) : "");
        }
        ++col;
    }
    grid.redraw();
}

std::string GridCellsAsTsv(const Grid& grid, int col0, int row0, int col1, int row1)
{
    if (col0 > col1)
        std::swap(col0, col1);
    if (row0 > row1)
        std::swap(row0, row1);
    // Clamping follows the swaps, so a rectangle wholly outside the grid ends up with first above
    // last and gives an empty string.
    col0 = std::max(col0, 0);
    row0 = std::max(row0, 0);
    col1 = std::min(col1, grid.colCount() - 1);
    row1 = std::min(row1, grid.rowCount() - 1);
    std::string out;
    for (int r = row0; r <= row1; ++r) {
        for (int c = col0; c <= col1; ++c) {
            if (c > col0)
                out += '\t';
            out += grid.cell(c, r);
        }
        // The last line gets its newline too: two by two cells give "a\tb\nc\td\n".
        out += '\n';
    }
    return out;
}

}  // namespace zem
