// One parameter line of a data file: NextToken splits it, ApplyConfigLine
// takes it over. No crash or UB; the registry keeps every value within its
// bounds and never gains or loses a keyword; NextToken always makes progress.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/app/workbench.h"
#include "core/config/registry.h"
#include "fuzz_check.h"
#include "support/scripted_ui.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

bool stripped(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 127;
}

void checkNextToken(std::string line)
{
    // Each call must shorten the line, so a line of n bytes ends in n calls.
    const std::size_t n = line.size();
    for (std::size_t calls = 0;; ++calls) {
        check(calls <= n, "NextToken makes progress", line);
        const std::size_t before = line.size();
        const std::string word = NextToken(line);
        if (word.empty()) {
            check(line.empty(), "an empty word ends the line", line);
            return;
        }
        check(word.find(' ') == std::string::npos, "a word holds no blank", word);
        // Only the blank separates; a control character inside a word stays.
        check(!stripped(word.front()), "a word starts after the stripped characters", word);
        check(!line.empty() || !stripped(word.back()), "the last word is stripped", word);
        check(line.size() + word.size() < before || line.empty(), "the line gets shorter", line);
        check(line.empty() || (!stripped(line.back()) && line.front() != ' '), "the rest is trimmed", line);
    }
}

struct Fixture {
    test::ScriptedUi ui;
    Workbench wb{ui};
    Kmap pristine = wb.cpar.kmap;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    if (size < 2)
        return 0;
    const bool all = data[0] & 1;
    const bool knownKeyword = data[0] & 2;
    std::string line(reinterpret_cast<const char*>(data + 2), size - 2);
    checkNextToken(line);

    // The keyword is either the line's first word or a defined one picked by
    // the second byte, so that most lines reach the value parsing.
    std::string keyword;
    if (knownKeyword) {
        auto it = f.pristine.begin();
        std::advance(it, data[1] % f.pristine.size());
        keyword = it->first;
    } else {
        keyword = NextToken(line);
    }
    const MMI* before = f.wb.cpar.find(keyword);
    const std::int32_t oldValue = before ? before->i : 0;

    const std::string err = f.wb.cpar.ApplyConfigLine(keyword, line, all);

    check(f.wb.cpar.kmap.size() == f.pristine.size(), "no keyword is added", keyword);
    check(f.ui.messages.empty(), "a line error is returned, not shown", f.ui.lastMessage());
    if (const MMI* r = f.wb.cpar.find(keyword)) {
        check(r->i >= r->min && r->i <= r->max, "the value stays within the registry's bounds", keyword);
        check(err.empty() || r->i == oldValue, "an error leaves the value", keyword + ": " + err);
        if (!all && !r->ucfg)
            check(r->i == oldValue && err.empty(), "a non-shared parameter is ignored", keyword);
        check(r->min == f.pristine.at(keyword).min && r->max == f.pristine.at(keyword).max,
              "a file never widens the registry's bounds", keyword);
        f.wb.cpar.kmap[keyword] = f.pristine.at(keyword);
    } else {
        check(err.empty(), "an unknown keyword is ignored silently", keyword + ": " + err);
    }
    return 0;
}
