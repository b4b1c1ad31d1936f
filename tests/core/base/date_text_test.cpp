/*
 * Fixes the zone to UTC so that known seconds since 1970 give known texts; for the current time
 * only the pattern of digits is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "core/base/date_text.h"

namespace zem {
namespace {

TEST(DateText, DayMonthYearAndTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(LocalDateTimeText(std::time_t(0)), "01.01.1970 00:00:00");
    EXPECT_EQ(LocalDateTimeText(std::time_t(1797340509)), "15.12.2026 13:15:09");
    EXPECT_TRUE(std::regex_match(LocalDateTimeText(), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")));
}

}  // namespace
}  // namespace zem
