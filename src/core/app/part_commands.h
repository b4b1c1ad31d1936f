#pragma once
// The "Cmd" menu: row-wise edits of all lattices, each with its dialog.
// Every command that may have changed the store refreshes the views.

namespace zem {

class Workbench;

void MoveAll(Workbench& wb);
void MovePart(Workbench& wb);
void CopyPart(Workbench& wb);
void DeleteAll(Workbench& wb);
void DeletePart(Workbench& wb);
void DeleteAllNPositive(Workbench& wb);  // "Delete all n>0"
void DeleteAllButLast(Workbench& wb);
void DeleteOutsideSums1(Workbench& wb);  // "dto outside Sums1"
void DelNlast(Workbench& wb);
void DelNlastOutsideS1(Workbench& wb);
void ChooseLastBefore0(Workbench& wb);  // "Ch. last b. 0"
void ChooseLastAfter0(Workbench& wb);   // "Ch. last a. 0"
void ChooseLast(Workbench& wb);
void ChoosePart(Workbench& wb);
void ChooseFirst(Workbench& wb);

}  // namespace zem
