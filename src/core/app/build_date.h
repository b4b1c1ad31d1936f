#pragma once
// The build date, decoded once at start-up from the compiler's date text.

#include <string>

namespace zem {

class Shell;

struct CompilationDateClass {
    int year = 0;
    int month = 0;  // 1..12, 999 for an unknown month name
    int day = 0;
    std::string text;  // "Mmm dd yyyy", day right-aligned ("Jun  5 2005")

    // Decodes text; an unknown month shows "Invalid Mmm" and gives 999.
    void decode(Shell& shell, const std::string& dateText);
};

// The date this library was compiled, as the compiler writes it.
const char* CompilerDateText();

}  // namespace zem
