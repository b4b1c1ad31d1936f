/*
 * Runs the entry loops behind the program's input boxes and builds the texts they show. The
 * integer and quantity dialogs hand a parse callback to one shared loop, which repeats until the
 * callback accepts the text or the user cancels. The bounded-integer dialog has its own loop,
 * because a number out of range changes what is offered next. Entries are parsed into locals and
 * reach the caller's variables only after acceptance. The warn-level dialog builds on the bounded
 * one and on the level kept in the Shell.
 */
#include "core/app/dialogs.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/base/defaults.h"
#include "core/numbers/ratyp.h"

namespace zem {

namespace {

// Splits at every "," and reads each piece as a strict integer; the number
// of pieces must be exactly `count`.
bool parseInts(std::string_view s, std::size_t count, std::int32_t* out)
{
    std::size_t start = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t comma = s.find(',', start);
        bool last = k + 1 == count;
        // The last piece must have no comma after it and each earlier piece must have one, so this
        // one test rejects too few and too many pieces. With count 3, "1,2" fails at k=1, where a
        // comma is still due, and "1,2,3,4" fails at k=2, where one is left over.
        if (last != (comma == std::string_view::npos))
            return false;
        std::string_view piece = last ? s.substr(start) : s.substr(start, comma - start);
        // Pieces already read stay in out when a later one fails, so out may be used only after a
        // true result.
        if (!parse_int32(piece, out[k]))
            return false;
        // After the last piece comma is npos and this sum wraps to 0, but the loop ends before
        // start is used again.
        start = comma + 1;
    }
    return true;
}

// The common loop of the unbounded dialogs: the preset is offered again
// at every repetition, so a rejected entry is not shown twice.
template <class Parse>
bool askUntilValid(Shell& shell, const std::string& caption, const std::string& prompt, const std::string& preset,
                   Parse parse)
{
    for (;;) {
        std::string text = preset;
        if (!shell.ui().inputLine(caption, prompt, text))
            return false;
        if (parse(text))
            return true;
        shell.ui().beep();
    }
}

}  // namespace

bool inputInt3(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b, int& c)
{
    return inputInt3(shell, caption, prompt, a, b, c,
                     std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
}

bool inputInt3(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b, int& c,
               const std::string& preset)
{
    // A rejected entry may fill part of v; a, b and c are assigned only after a complete parse, so
    // Cancel leaves them alone.
    std::int32_t v[3];
    if (!askUntilValid(shell, caption, prompt + "\nenter the three integers   a,b,c", preset,
                       [&](const std::string& t) { return parseInts(t, 3, v); }))
        return false;
    a = v[0];
    b = v[1];
    c = v[2];
    return true;
}

bool inputInt2(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b)
{
    return inputInt2(shell, caption, prompt, a, b, std::to_string(a) + "," + std::to_string(b));
}

bool inputInt2(Shell& shell, const std::string& caption, const std::string& prompt, int& a, int& b,
               const std::string& preset)
{
    std::int32_t v[2];
    if (!askUntilValid(shell, caption, prompt + "\nenter the two integers   a,b", preset,
                       [&](const std::string& t) { return parseInts(t, 2, v); }))
        return false;
    a = v[0];
    b = v[1];
    return true;
}

bool inputInt1(Shell& shell, const std::string& caption, const std::string& prompt, int& a)
{
    return inputInt1(shell, caption, prompt, a, std::to_string(a));
}

bool inputInt1(Shell& shell, const std::string& caption, const std::string& prompt, int& a, const std::string& preset)
{
    std::int32_t v[1];
    if (!askUntilValid(shell, caption, prompt + "\nenter integer a", preset,
                       [&](const std::string& t) { return parseInts(t, 1, v); }))
        return false;
    a = v[0];
    return true;
}

std::string boundsText(int lo, int hi)
{
    // A side without a bound is known by its sentinel value; with both sides open the text is
    // empty.
    bool hasLo = lo != IntBoundMin;
    bool hasHi = hi != IntBoundMax;
    if (hasLo && hasHi)
        return " [" + std::to_string(lo) + "<=i<=" + std::to_string(hi) + "]";
    if (hasHi)
        return " [i<=" + std::to_string(hi) + "]";
    if (hasLo)
        return " [" + std::to_string(lo) + "<=i]";
    return {};
}

bool inputBoundedInt(Shell& shell, const std::string& caption, const std::string& prompt, int& value, int lo, int hi,
                     const std::string& defaultText)
{
    const std::string fullPrompt = prompt + "\nenter integer i " + boundsText(lo, hi);
    int i = value;
    for (;;) {
        // With bounds 0 and 4 and no defaultText, an entry of 9 sets i to 4, beeps and offers 4,
        // which the user must still confirm. A nonempty defaultText is offered unchanged each
        // time, and text that is no integer leaves i as it was.
        std::string text = defaultText.empty() ? std::to_string(i) : defaultText;
        if (!shell.ui().inputLine(caption, fullPrompt, text))
            return false;
        std::int32_t v;
        bool valid = parse_int32(text, v);
        if (valid) {
            i = v;
            if (i < lo) {
                i = lo;
                valid = false;
            } else if (i > hi) {
                i = hi;
                valid = false;
            }
        }
        if (valid) {
            value = i;
            return true;
        }
        shell.ui().beep();
    }
}

bool inputQuantity(Shell& shell, const std::string& caption, const std::string& prompt, cotyp& q)
{
    cotyp v;
    if (!askUntilValid(shell, caption, prompt + "\nenter (complex rational)  c", q.to_text(),
                       [&](const std::string& t) { return v.from_text(t); }))
        return false;
    q = v;
    return true;
}

bool inputQuantity(Shell& shell, const std::string& caption, const std::string& prompt, cotyp& q,
                   const std::string& defaultText)
{
    cotyp v;
    if (!askUntilValid(shell, caption, prompt + "\nenter (complex rational)  c", defaultText,
                       [&](const std::string& t) { return v.from_text(t); }))
        return false;
    q = v;
    return true;
}

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// inputBoundedInt adds the entry line with the bounds after it.
const std::string& warnLevelHelpText()
{
    static const std::string text =
        std::string("Here you can change the warnlevel:\n  ") + "0" + ": Only errors and essential warnings\n  " + "1" +
        ": Additionally beeps on all warnings\n  " + "2" + ": Additionally usual warnings\n  " + "3" +
        ": All warnings\n  " + "4" +
        ": All warnings and remarks\nare displayed.\n\nTo change the warnlevel wl to a new integer i";
    return text;
}

// True means the user accepted a level, even the old one. The menu caption is not renewed here;
// that takes UpdateWarnLevelMenuCaption.
bool ChangeWarnLevel(Shell& shell)
{
    int wl = shell.wl();
    if (!inputBoundedInt(shell, "Change warnlevel wl", warnLevelHelpText(), wl, 0, 4))
        return false;
    shell.setWl(wl);
    return true;
}

std::string warnLevelMenuCaption(int wl)
{
    return "Change warnl.  " + std::to_string(wl);
}

void UpdateWarnLevelMenuCaption(Shell& shell)
{
    shell.ui().setMenuCaption(MenuItem::WarnLevel, warnLevelMenuCaption(shell.wl()));
}

}  // namespace zem
