// ParseDataLine on the lines of the input, one after the other against one
// program state, so that lines build on each other (points, tables). The
// first byte picks the read mode. No crash or UB; a line adds at most one
// point and only when it says so; the invariants hold after every line; a
// line that the one-pass reading of written point lines takes reads the
// same in general, key and quantity bit for bit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/datafile/data_file_reader.h"
#include "datafile_fuzz.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

bool sameForm(const ratyp& x, const ratyp& y)
{
    return x.form() == y.form() && sameNumber(x, y);
}

void checkOnePass(const cparclass& c, const std::string& line)
{
    // Room behind the line, as a file has it.
    const std::string text = line + "\n" + std::string(32, '0');
    Lk fastKey, slowKey;
    cotyp fast, slow;
    const char* end = ReadWrittenPointLine(c.tag_l, text.data(), text.data() + text.size(), fastKey, fast);
    if (!end)
        return;
    check(end == text.data() + line.size(), "the one pass ends at the line feed", line);
    const std::string_view v = StripDataLine(line);
    check(IsPointLine(c, v) && ReadPointWords(v.substr(c.tag_l.size()), slowKey, slow).empty(),
          "a line the one pass takes reads in general", line);
    check(fastKey == slowKey, "the one pass reads the key", line);
    check(sameForm(fast.re(), slow.re()) && sameForm(fast.im(), slow.im()), "the one pass reads the quantity",
          line + " -> " + describe(fast.re()) + " / " + describe(slow.re()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ReusedWorkbench state;
    if (size < 1)
        return 0;
    struct Release {
        ~Release() { state.release(); }
    } release;
    Workbench& wb = state.fresh();
    std::int32_t nelast = ReadAllSteps;
    switch (data[0] & 3) {
    case 1: nelast = std::int32_t(std::int8_t(data[0])) >> 2; break;
    case 2: nelast = ReadConfigOnly; break;
    default: break;
    }
    wb.file_was_read = data[0] & 4;

    std::string_view lines(reinterpret_cast<const char*>(data + 1), size - 1);
    std::int32_t lsiz = 0;
    while (!lines.empty()) {
        const std::size_t nl = lines.find('\n');
        const std::string line(lines.substr(0, nl));
        lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);

        const std::size_t before = wb.store.map.size();
        const std::size_t commentBefore = wb.comment.size();
        int status = -1;
        const std::string err = ParseDataLine(wb, lsiz, status, nelast, line);

        check(status == LineOther || status == LinePointStored || status == LinePointBeyondLimit, "status is known",
              line);
        const std::size_t after = wb.store.map.size();
        check(after == before + (status == LinePointStored ? 1 : 0), "a point is added exactly when reported", line);
        check(status != LinePointStored || err.empty(), "a stored point is no error", err);
        check(nelast != ReadConfigOnly || (after == before && wb.comment.size() == commentBefore),
              "a configuration reading takes no points and no comment", line);
        check(wb.comment.size() <= commentBefore + line.size() + 1, "a comment line adds at most itself", line);
        checkInvariants(wb, line);
        checkOnePass(wb.cpar, line);
    }
    return 0;
}
