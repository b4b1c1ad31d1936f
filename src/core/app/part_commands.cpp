/*
 * Edits the store by rows, a row being all points with the same n, over all lattices. A command
 * typically asks for its numbers, returns without touching the store on Cancel or an unusable
 * range, and otherwise hands the work to a row operation and refreshes the views. Commands that
 * count from the end look up nlast first, since their bounds depend on it.
 */
#include "core/app/part_commands.h"

#include <limits>
#include <string>

#include "core/app/dialogs.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/lattice/row_ops.h"

namespace zem {

namespace {

// The open ends of a row range, for deletions without a lower or an upper bound.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Choose last (a, b) after its dialog: the empty store is reported only for a > 0.
void choose_last(Workbench& wb, int a, int b)
{
    // Returns silently, before the store is looked at; ChooseLast presets a with 0, so an
    // unchanged entry ends here.
    if (a <= 0)
        return;
    std::int32_t last = 0;
    if (!nlast_msg(wb.store.map, wb.shell, last))
        return;
    ChooseLastRows(wb.store.map, last, a, b);
    RefreshViews(wb);
}

}  // namespace

void MoveAll(Workbench& wb)
{
    int a = 0;
    if (!inputInt1(wb.shell, "Move lattice", "To move all quantities from n to n+a", a, ""))
        return;
    ShiftAllRows(wb.store.map, a);
    RefreshViews(wb);
}

void MovePart(Workbench& wb)
{
    int a = 0, b = 0, c = 0;
    if (!inputInt3(wb.shell, "Move lattice part", "To move quantities with a<=n<=b to c (offset=c-a)", a, b, c, ""))
        return;
    if (a > b)
        return;
    // Row a lands on c and the others keep their distance: a=2, b=4, c=10 gives rows 10 to 12.
    MoveRows(wb.store.map, a, b, c);
    RefreshViews(wb);
}

void CopyPart(Workbench& wb)
{
    int a = 0, b = 0, c = 0;
    if (!inputInt3(wb.shell, "Copy lattice part", "To copy quantities with a<=n<=b to c (offset=c-a)", a, b, c, ""))
        return;
    if (a > b)
        return;
    CopyRows(wb.store.map, a, b, c);
    RefreshViews(wb);
}

void DeleteAll(Workbench& wb)
{
    wb.clearStore();
    RefreshViews(wb);
}

void DeletePart(Workbench& wb)
{
    int a = 0, b = 0;
    if (!inputInt2(wb.shell, "Delete part of lattice", "To delete all quantities with a<=n<=b", a, b, ""))
        return;
    if (a > b)
        return;
    erase_rows(wb.store.map, a, b);
    RefreshViews(wb);
}

void DeleteAllNPositive(Workbench& wb)
{
    // Starts at 1, so the starting rows n<=0 stay.
    erase_rows(wb.store.map, 1, kMax);
    RefreshViews(wb);
}

void DeleteAllButLast(Workbench& wb)
{
    std::int32_t last = 0;
    if (!nlast_msg(wb.store.map, wb.shell, last))
        return;
    int a = 1;
    if (!inputInt1(wb.shell, "Delete all but last", "To erase all of lattice except\nits last a rows", a))
        return;
    // A negative a would put the upper bound beyond nlast; a=0 is accepted and deletes every row.
    if (a < 0)
        return;
    // With nlast 10 and a=3, rows up to 7 go and 8, 9, 10 stay. The difference is formed in 64
    // bits because it can fall below the int32 range.
    erase_rows_clipped(wb.store.map, kMin, std::int64_t(last) - a);
    RefreshViews(wb);
}

void DeleteOutsideSums1(Workbench& wb)
{
    std::int32_t last = 0;
    if (!nlast_msg(wb.store.map, wb.shell, last))
        return;
    int a = 1;
    const std::string prompt = "To erase all of lattice except its part\nwithin the Ranges of current Sums1 Table " +
                               std::to_string(wb.s1.index) + "\nand except its last a rows";
    if (!inputInt1(wb.shell, "Del outside Sums1", prompt, a))
        return;
    if (a < 0)
        return;
    const std::int64_t hi = std::int64_t(last) - a;
    // Below kMin there is no row left to filter, and the cast to int32 would no longer hold the
    // value. Rows hi+1 to nlast are kept whether or not they lie in the Ranges.
    if (hi >= kMin)
        KeepRowsWithinRanges(wb.store.map, kMin, std::int32_t(hi), wb.s1.current());
    RefreshViews(wb);
}

void DelNlast(Workbench& wb)
{
    std::int32_t last = 0;
    if (!nlast_msg(wb.store.map, wb.shell, last))
        return;
    // The next lower occupied row is nlast afterwards, so repeated calls remove one row after
    // another from the end.
    erase_rows(wb.store.map, last, last);
    RefreshViews(wb);
}

void DelNlastOutsideS1(Workbench& wb)
{
    std::int32_t last = 0;
    if (!nlast_msg(wb.store.map, wb.shell, last))
        return;
    KeepRowsWithinRanges(wb.store.map, last, last, wb.s1.current());
    RefreshViews(wb);
}

// The kept rows end at n=0: for a=3 the target is 1-3=-2, and the rows become -2, -1, 0.
void ChooseLastBefore0(Workbench& wb)
{
    int a = 1;
    if (!inputInt1(wb.shell, "Choose last part as past in n=0",
                   "To choose last a rows, move them\nbefore inclusive n=0 and delete rest", a))
        return;
    // 1 - a cannot overflow for a > 0; a <= 0 is refused by choose_last.
    choose_last(wb, a, a > 0 ? 1 - a : 0);
}

// The kept rows begin at n=0: with nlast 10 and a=3, rows 8, 9, 10 become 0, 1, 2.
void ChooseLastAfter0(Workbench& wb)
{
    int a = 1;
    if (!inputInt1(wb.shell, "Choose last part as start in n=0",
                   "To choose last a rows, move them\nafter inclusive n=0 and delete rest", a))
        return;
    choose_last(wb, a, 0);
}

void ChooseLast(Workbench& wb)
{
    int a = 0, b = 0;
    if (!inputInt2(wb.shell, "Choose last part of lattice",
                   "Choose last a rows: To move quantities with\nnlast-a < n <= nlast to b and delete rest", a, b, ""))
        return;
    choose_last(wb, a, b);
}

void ChoosePart(Workbench& wb)
{
    int a = 0, b = 0, c = 0;
    if (!inputInt3(wb.shell, "Choose lattice part", "Choose: To move quantities with\n a<=n<=b to c and delete rest", a,
                   b, c, ""))
        return;
    if (a > b)
        return;
    ChooseRows(wb.store.map, a, b, c);
    RefreshViews(wb);
}

void ChooseFirst(Workbench& wb)
{
    int a = 1;
    if (!inputInt1(wb.shell, "Choose first: Delete last part of lattice", "To delete all quantities with n>=a", a))
        return;
    // Row a itself goes too: the preset 1 keeps n<=0, the same result as DeleteAllNPositive.
    erase_rows(wb.store.map, a, kMax);
    RefreshViews(wb);
}

}  // namespace zem
