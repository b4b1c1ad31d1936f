/*
 * Takes year, month and day out of a date text independently, so an unreadable part leaves the
 * others intact.
 */
#include "core/app/build_date.h"

#include <charconv>

#include "core/app/shell.h"
#include "core/base/defaults.h"

namespace zem {

namespace {

// Leading decimal digits of s as an integer, 0 when there are none.
int leadingInt(std::string_view s)
{
    // from_chars leaves v alone when no digit leads, and it skips no blanks.
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

void CompilationDateClass::decode(Shell& shell, const std::string& dateText)
{
    text = dateText;
    const std::string_view t = text;

    year = t.size() >= 4 ? leadingInt(t.substr(t.size() - 4)) : 0;

    month = 999;
    const std::string_view mmm = t.substr(0, 3);
    // Starts at 1 so that the index is the month number itself.
    for (std::size_t m = 1; m < MonthNames.size(); ++m) {
        if (MonthNames[m] == mmm) {
            month = int(m);
            break;
        }
    }
    if (month == 999)
        shell.msg("Invalid Mmm");

    day = 0;
    std::size_t pos = t.find(' ');
    if (pos != std::string_view::npos) {
        ++pos;
        // A one-digit day has a second blank before it: in "Jun  5 2005" pos goes from 3 to 5 and
        // end is 6.
        if (pos < t.size() && t[pos] == ' ')
            ++pos;
        std::size_t end = t.find(' ', pos);
        day = leadingInt(t.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    }
}

const char* CompilerDateText()
{
    return __DATE__;
}

}  // namespace zem
