#pragma once
// Input dialogs that insist: an invalid entry beeps and asks again until it
// is valid or cancelled. The value parameters carry the preset in and the
// result out; on Cancel (false) they are left as they were.

#include <string>

#include "core/app/shell.h"
#include "core/numbers/cotyp.h"

namespace zem {

// "a,b,c" / "a,b" / "a": signed decimal integers separated by ",".
bool inputInt3(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b, int& c);
bool inputInt2(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b);
bool inputInt1(Shell& shell, const std::string& caption, const std::string& prompt, int& a);
// The same with an explicit preset text (for example an empty entry line).
bool inputInt3(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b, int& c,
               const std::string& preset);
bool inputInt2(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b,
               const std::string& preset);
bool inputInt1(Shell& shell, const std::string& caption, const std::string& prompt, int& a, const std::string& preset);

// One integer within [lo, hi]; IntBoundMin / IntBoundMax mean "no bound".
// An entry outside is clamped, beeped at and offered again. The preset is
// defaultText when not empty, else the current value.
bool inputBoundedInt(Shell& shell, const std::string& caption, const std::string& prompt, int& value, int lo, int hi,
                     const std::string& defaultText = {});

// One quantity in the text form of cotyp ("3/4-2i").
bool inputQuantity(Shell& shell, const std::string& caption, const std::string& prompt, cotyp& q);
// As above with the given edit text instead of q's text ("" for none).
bool inputQuantity(Shell& shell, const std::string& caption, const std::string& prompt, cotyp& q,
                   const std::string& defaultText);

// The texts the dialogs add to the caller's prompt.
std::string boundsText(int lo, int hi);

// The warn-level dialog ("C. Warnlevel") and the caption its menu item
// shows when the File menu opens.
const std::string& warnLevelHelpText();
bool ChangeWarnLevel(Shell& shell);
std::string warnLevelMenuCaption(int wl);
void UpdateWarnLevelMenuCaption(Shell& shell);

}  // namespace zem
