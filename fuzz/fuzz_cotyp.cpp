// cotyp::from_text on any bytes: no crash or UB, every accepted text gives
// canonical parts that to_text writes back to the same quantity.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/numbers/cotyp.h"
#include "fuzz_check.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

std::string describe(const cotyp& q)
{
    return "re " + fuzz::describe(q.re()) + ", im " + fuzz::describe(q.im());
}

bool finite(const ratyp& x)
{
    return x.isrational() || std::isfinite(x.fl());
}

// A zero part beside a non-zero one is not written at all, so a floating
// zero may come back as the exact zero; the quantity is the same.
bool samePart(const ratyp& x, const ratyp& y)
{
    if (x.is_zero() && y.isrational())
        return y.nu() == 0;
    return sameNumber(x, y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cotyp q;
    if (!q.from_text(text))
        return 0;
    check(canonical(q.re()) && canonical(q.im()), "accepted parts are canonical", describe(q));
    check(finite(q.re()) && finite(q.im()), "accepted parts are finite", describe(q));
    const std::string written = q.to_text();
    cotyp r;
    check(r.from_text(written), "to_text is read back", written);
    check(samePart(q.re(), r.re()) && samePart(q.im(), r.im()), "round trip keeps the quantity",
          describe(q) + " -> \"" + written + "\" -> " + describe(r));
    check(r.to_text() == written, "to_text is a fixed point", written);
    // The text of files keeps the kind of every non-zero part.
    const std::string file = q.to_file_text();
    cotyp f;
    check(f.from_text(file), "to_file_text is read back", file);
    auto sameKind = [](const ratyp& x, const ratyp& y) { return x.is_zero() || x.isrational() == y.isrational(); };
    check(samePart(q.re(), f.re()) && samePart(q.im(), f.im()) && sameKind(q.re(), f.re()) && sameKind(q.im(), f.im()),
          "to_file_text keeps the quantity and its kinds", describe(q) + " -> \"" + file + "\" -> " + describe(f));
    for (int w : {0, 1, 6, 17})
        (void)q.to_text_w(w);
    return 0;
}
