#pragma once
// Program-wide constant values set up before the main window exists.

#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zem {

inline constexpr std::string_view ShortName = "zem";
inline constexpr std::string_view DataFileExt = "aa1";
inline constexpr std::string_view UniformCfgFileName = "zemcfg.aa1";  // short name + "cfg." + ext
inline constexpr std::string_view HelpFileName = "zem.hlp";
inline constexpr std::string_view NoFileSuffix = " (no file specified)";
inline constexpr std::string_view EmptyStoreText = " Lattices are empty. ";

// A missing bound of the integer dialogs and of ranges.
inline constexpr std::int32_t IntBoundMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t IntBoundMax = std::numeric_limits<std::int32_t>::max();

// Below this a value counts as zero or integral.
inline constexpr double RoundingTolerance = 100.0 * DBL_EPSILON;

inline constexpr std::array<std::string_view, 13> MonthNames = {"Nix", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The pages of the main window, in tab order.
inline constexpr int PageCount = 9;
enum PageIndex : int {
    PageLattices = 0,
    PageList = 1,
    PageComment = 2,
    PageAlgadd = 3,
    PageSums1 = 4,
    PageSums2 = 5,
    PageGraph1 = 6,
    PageGraph2 = 7,
    PageConfig = 8,
};

}  // namespace zem
