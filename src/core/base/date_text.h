#pragma once
// The local date and time as files and captions show them.

#include <ctime>
#include <string>

namespace zem {

// Short date and long time, "18.12.2026 14:05:09".
std::string LocalDateTimeText(std::time_t t);
std::string LocalDateTimeText();  // now

}  // namespace zem
