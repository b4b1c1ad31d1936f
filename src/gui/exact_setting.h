#pragma once
// The exactness mode as the GUI keeps it from one start to the next: a user
// setting outside the data file and the registry.

class QAction;

namespace zem {
class Workbench;
}

namespace zem::gui {

// The kept choice; false (the 32-bit mode) when none was made.
bool LoadUnboundedSetting();
void StoreUnboundedSetting(bool unbounded);

// The mode of the kept choice, with the menu item's check mark.
void ApplyUnboundedSetting(Workbench& wb, QAction* item);
// The menu item was toggled: switch the mode, keep the choice.
void UnboundedItemToggled(Workbench& wb, QAction* item);

}  // namespace zem::gui
