/*
 * Formats a time in the local zone with a 24-hour clock; the overload without argument passes the
 * current time.
 */
#include "core/base/date_text.h"

namespace zem {

std::string LocalDateTimeText(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return std::string(buf, n);
}

std::string LocalDateTimeText()
{
    return LocalDateTimeText(std::time(nullptr));
}

}  // namespace zem
