#pragma once
// The keys a grid cell takes as typed, after upper-casing: the in-cell
// editor gets them, every other key is the presenter's.

#include <string_view>

namespace zem {

// Integer cells: digits and signs; quantity cells: also "/", "I", "E", ".".
// Tab and Backspace belong to both.
inline constexpr std::string_view IntEntryChars = "1234567890+-\t\b";
inline constexpr std::string_view QuantityEntryChars = "1234567890/I+-E.\t\b";

// ASCII upper case; every other key unchanged.
constexpr int upperKey(int key)
{
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// `upper` is a key after upperKey.
constexpr bool isEntryKey(int upper, std::string_view allowed)
{
    return upper > 0 && upper < 128 && allowed.find(char(upper)) != std::string_view::npos;
}
constexpr bool isIntEntryKey(int upper)
{
    return isEntryKey(upper, IntEntryChars);
}
constexpr bool isQuantityEntryKey(int upper)
{
    return isEntryKey(upper, QuantityEntryChars);
}

}  // namespace zem
