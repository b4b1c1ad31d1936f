// ratyp::from_text on any bytes: no crash or UB, every accepted text gives a
// canonical value that to_text writes back to the same number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/numbers/ratyp.h"
#include "fuzz_check.h"

using namespace zem;
using namespace zem::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ratyp x;
    if (!x.from_text(text))
        return 0;
    check(canonical(x), "accepted value is canonical", describe(x));
    check(x.isrational() || std::isfinite(x.fl()), "accepted double is finite", describe(x));
    const std::string written = x.to_text();
    ratyp y;
    check(y.from_text(written), "to_text is read back", written);
    check(sameNumber(x, y), "round trip keeps the number", describe(x) + " -> \"" + written + "\" -> " + describe(y));
    // Writing the reading again is stable.
    check(y.to_text() == written, "to_text is a fixed point", written);
    // The text of files keeps the kind as well; only the positive zero is
    // the exact zero in either form.
    const std::string file = x.to_file_text();
    ratyp z;
    check(z.from_text(file), "to_file_text is read back", file);
    check(sameNumber(x, z) && (z.isrational() == x.isrational() || (x.is_zero() && !std::signbit(x.fl()))),
          "to_file_text keeps number and kind", describe(x) + " -> \"" + file + "\" -> " + describe(z));
    (void)x.to_text_w(1);
    (void)x.to_text_w(17);
    return 0;
}
