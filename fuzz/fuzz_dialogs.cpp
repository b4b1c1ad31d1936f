// The input dialogs with the fuzz input typed as the entry, then Cancel.
// No crash or UB; an entry is taken exactly when it is valid, a refused one
// beeps and offers the preset again, and Cancel leaves the values alone.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/dialogs.h"
#include "core/app/shell.h"
#include "core/base/defaults.h"
#include "core/numbers/cotyp.h"
#include "fuzz_check.h"
#include "support/scripted_ui.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

// An independent reading of one integer word: [+-]?[0-9]+ within 32 bits.
std::optional<std::int32_t> oracleInt(std::string_view s)
{
    // std::from_chars takes no leading plus, so it is cut off here. A minus right behind it must
    // be refused at once, or "+-5" would be read as -5.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-')
            return std::nullopt;
    }
    // Refuses both the empty entry and a lone "+".
    if (s.empty())
        return std::nullopt;
    // Lets a minus stand only at the front, and no blanks anywhere. A lone "-" passes this loop
    // and is refused by from_chars below.
    for (std::size_t k = 0; k < s.size(); ++k)
        if (!(s[k] >= '0' && s[k] <= '9') && !(k == 0 && s[k] == '-'))
            return std::nullopt;
    std::int32_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // An integer beyond 32 bits, such as 2147483648, sets ec and so counts as no integer at all.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Splits at commas and reads each piece with oracleInt. An empty piece fails, so "1,,2" and "1,"
// are refused, as is a wrong number of pieces.
std::optional<std::vector<std::int32_t>> oracleInts(std::string_view s, std::size_t count)
{
    std::vector<std::int32_t> out;
    for (;;) {
        const auto comma = s.find(',');
        auto v = oracleInt(s.substr(0, comma));
        if (!v)
            return std::nullopt;
        out.push_back(*v);
        if (comma == std::string_view::npos)
            break;
        s.remove_prefix(comma + 1);
    }
    if (out.size() != count)
        return std::nullopt;
    return out;
}

// Both ends are inclusive, so {7, 7} below admits exactly one value.
struct Bounds {
    int lo, hi;
};
constexpr Bounds kBounds[] = {{0, 4}, {IntBoundMin, 10}, {-5, IntBoundMax}, {IntBoundMin, IntBoundMax},
                              {7, 7}, {-1000, 1000}};

// What the scripted Ui must have seen: one prompt when the entry was taken,
// else a beep and the second prompt that Cancel answered.
void checkDialogue(const test::ScriptedUi& ui, bool taken, bool valid, const std::string& entry)
{
    check(taken == valid, taken ? "an invalid entry was taken" : "a valid entry was refused", entry);
    check(ui.shownInputs.size() == (taken ? 1u : 2u), "the dialog asks once more after a refusal", entry);
    check(ui.beeps == (taken ? 0 : 1), "a refusal beeps once", entry);
    // The script holds the entry and then a Cancel. A taken entry leaves the Cancel unused, a
    // refused one uses up both.
    check(ui.inputs.size() == (taken ? 1u : 0u), "Cancel answers the second prompt", entry);
    if (!taken)
        check(ui.shownInputs[1].preset == ui.shownInputs[0].preset, "the preset is offered again", entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Both objects live on across inputs, so the script, the recorded prompts and the beep count
    // are reset below before each dialog.
    static test::ScriptedUi ui;
    static Shell shell(ui);
    if (size < 1)
        return 0;
    const std::string entry(reinterpret_cast<const char*>(data + 1), size - 1);
    ui.inputs = {entry, std::nullopt};
    ui.shownInputs.clear();
    ui.beeps = 0;

    // Three different values, so that swapped or partly written results show up.
    const int preset[3] = {3, -4, 5};
    int a = preset[0], b = preset[1], c = preset[2];
    // The remainder picks the dialog; the quotient is left to pick the bounds in case 3.
    switch (data[0] % 5) {
    case 0: {
        const bool taken = inputInt1(shell, "cap", "prompt", a);
        const auto want = oracleInts(entry, 1);
        checkDialogue(ui, taken, want.has_value(), entry);
        // want is dereferenced only for a taken entry, which checkDialogue has just matched with a
        // valid one.
        check(taken ? a == (*want)[0] : a == preset[0], "inputInt1 result", entry);
        break;
    }
    case 1: {
        const bool taken = inputInt2(shell, "cap", "prompt", a, b);
        const auto want = oracleInts(entry, 2);
        checkDialogue(ui, taken, want.has_value(), entry);
        check(taken ? a == (*want)[0] && b == (*want)[1] : a == preset[0] && b == preset[1], "inputInt2 result", entry);
        break;
    }
    case 2: {
        const bool taken = inputInt3(shell, "cap", "prompt", a, b, c);
        const auto want = oracleInts(entry, 3);
        checkDialogue(ui, taken, want.has_value(), entry);
        check(taken ? a == (*want)[0] && b == (*want)[1] && c == (*want)[2]
                    : a == preset[0] && b == preset[1] && c == preset[2],
              "inputInt3 result", entry);
        break;
    }
    case 3: {
        // For example, a first byte of 23 gives remainder 3 and quotient 4, hence the bounds {7,
        // 7}.
        const Bounds bd = kBounds[(data[0] / 5) % std::size(kBounds)];
        // The start value lies within every pair of kBounds: zero where there is no lower limit of
        // its own, else the lower bound.
        int v = bd.lo == IntBoundMin ? 0 : bd.lo;
        const int start = v;
        const bool taken = inputBoundedInt(shell, "cap", "prompt", v, bd.lo, bd.hi);
        const auto want = oracleInt(entry);
        const bool valid = want && *want >= bd.lo && *want <= bd.hi;
        check(taken == valid, "inputBoundedInt takes exactly the entries within bounds", entry);
        // checkDialogue does not fit here, since the second prompt may offer a clamped value
        // instead of the first preset.
        check(ui.beeps == (taken ? 0 : 1), "a refusal beeps once", entry);
        check(taken ? v == *want : v == start, "inputBoundedInt result", entry);
        // With bounds 0 to 4, the entry 9 offers 4 and -2 offers 0. Text, or a number beyond 32
        // bits, has no value in want and offers the start value.
        if (!taken) {
            // An integer out of bounds comes back clamped; anything else the old value.
            const int again = !want ? start : *want < bd.lo ? bd.lo : bd.hi;
            check(ui.shownInputs.size() == 2 && ui.shownInputs[1].preset == std::to_string(again),
                  "the clamped value is offered", entry);
        }
        break;
    }
    default: {
        const cotyp q0(1, 2, -3, 4);
        cotyp q = q0;
        const bool taken = inputQuantity(shell, "cap", "prompt", q);
        cotyp want;
        // The expectation comes from cotyp::from_text, not from a separate oracle, so this case
        // tests the dialog against that parser and not the parser itself.
        const bool valid = want.from_text(entry);
        checkDialogue(ui, taken, valid, entry);
        check(taken ? q.to_text() == want.to_text() : q == q0, "inputQuantity result", entry);
        break;
    }
    }
    return 0;
}
