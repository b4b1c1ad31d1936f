/*
 * Holds the named integer parameters and guards their bounds. InitPrgPar fills the map through
 * Ikpair and Ukpair, kmi reads a value, and setkmi_1 changes one only if it fits.
 * WriteParameterLines writes the records as text, and ApplyConfigLine takes such a line back,
 * cutting it up with NextToken. A refused value leaves the old one in place.
 */
#include "core/config/registry.h"

#include "core/base/report.h"
#include "core/numbers/ratyp.h"

namespace zem {

namespace {

std::string dec(std::int64_t v)
{
    return std::to_string(v);
}

bool isStripped(char c)
{
    // Where char is signed, a byte from 128 up is negative and would pass as a control character;
    // the cast keeps such letters from being stripped.
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 127;
}

}  // namespace

std::int32_t cphclass::kmi(const std::string& keyword) const
{
    const MMI* r = find(keyword);
    if (!r) {
        m_shell.msg("kmi:\n   " + keyword + "\nis no valid keyword,\nperhaps wrong typing in source.\n0 returned");
        // The caller cannot tell this 0 from a stored 0; find can, as it gives nullptr.
        return 0;
    }
    return r->i;
}

void cphclass::setkmi_1(const std::string& keyword, std::int32_t value)
{
    auto it = kmap.find(keyword);
    if (it == kmap.end()) {
        m_shell.msg("setkmi_1:\n   " + keyword +
                    "\nis no valid keyword,\nperhaps wrong typing in source.\n kmi is not set");
        return;
    }
    MMI& r = it->second;
    if (value >= r.min && value <= r.max) {
        r.i = value;
        return;
    }
    m_shell.msg("setkmi_1:\n   " + keyword + "\ninput i=" + dec(value) + "\nout of range [" + dec(r.min) + ".." +
                dec(r.max) + "]\n kmi is not set");
}

const MMI* cphclass::find(const std::string& keyword) const
{
    auto it = kmap.find(keyword);
    return it == kmap.end() ? nullptr : &it->second;
}

void cphclass::Ikpair(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                      std::int32_t max)
{
    define(keyword, value, description, min, max, false);
}

void cphclass::Ukpair(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                      std::int32_t max)
{
    define(keyword, value, description, min, max, true);
}

void cphclass::define(const std::string& keyword, std::int32_t value, const std::string& description, std::int32_t min,
                      std::int32_t max, bool ucfg)
{
    if (m_defined_in_pass.count(keyword)) {
        m_shell.msg(keyword + "\n already defined, new definition" +
                    (ucfg ? "\n by Ukpair ignored" : "\n by Ikpair ignored"));
        return;
    }
    // Tested after the duplicate check, so the default of an ignored second definition is not
    // examined.
    if (value > max || value < min)
        m_shell.fatal(keyword + " wrong initialized");
    m_defined_in_pass.insert(keyword);
    // Replaces the whole record, so a value changed since the last pass falls back to its default.
    kmap[keyword] = MMI{value, min, max, description, ucfg};
}

void cphclass::WriteParameterLines(std::ostream& out) const
{
    out << '\n'
        << comment_char << "the following lines contain several program parameters\n"
        << comment_char << "in the order: keyword i min max ucfg\n";
    // A uniform parameter at 4 with bounds 1..17 gives the keyword followed by "4 1 17 1". The
    // description is not written.
    for (const auto& [keyword, r] : kmap)
        out << keyword << ' ' << r.i << ' ' << r.min << ' ' << r.max << ' ' << (r.ucfg ? '1' : '0') << '\n';
    out << '\n';
}

std::string cphclass::ApplyConfigLine(const std::string& keyword, const std::string& rest, bool all)
{
    auto it = kmap.find(keyword);
    if (it == kmap.end())
        return {};
    MMI& r = it->second;
    if (!all && !r.ucfg)
        return {};

    std::string line = rest;
    std::int32_t i = 0, min = 0, max = 0;
    // Each NextToken call removes the word it returns, so the order i, min, max is fixed. What
    // follows them, such as the ucfg digit, is not read.
    if (!parse_int32(NextToken(line), i))
        return keyword + ": i is no int";
    if (!parse_int32(NextToken(line), min))
        return keyword + ": min is no int";
    if (!parse_int32(NextToken(line), max))
        return keyword + ": max is no int";

    auto check = [&](std::int32_t lo, std::int32_t hi) -> std::string {
        if (i < lo)
            return keyword + " i = " + dec(i) + " < " + dec(lo) + " = min";
        if (i > hi)
            return keyword + " i = " + dec(i) + " > " + dec(hi) + " = max";
        return {};
    };
    // For i = 20, file bounds 1..50 and registry bounds 1..17, this check passes and the next one
    // returns the error "i = 20 > 17 = max".
    std::string err = check(min, max);
    // A file's bounds may be wider than the registry's; the registry's stay the limit.
    if (err.empty())
        err = check(r.min, r.max);
    if (!err.empty())
        return err;
    // Reached only after both checks; the file's bounds are dropped and the record keeps its own.
    r.i = i;
    return {};
}

std::string NextToken(std::string& line)
{
    std::size_t b = 0, e = line.size();
    while (b < e && isStripped(line[b]))
        ++b;
    // Stopping at b keeps the length from going negative on a line of blanks, which yields an
    // empty word.
    while (e > b && isStripped(line[e - 1]))
        --e;
    const std::string s = line.substr(b, e - b);
    // Only a blank separates words, so a tab inside the line stays in its word. From " 4 1  17 "
    // the result is "4" and the line becomes "1  17".
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos) {
        line.clear();
        return s;
    }
    std::size_t restBegin = blank;
    while (restBegin < s.size() && s[restBegin] == ' ')
        ++restBegin;
    std::string word = s.substr(0, blank);
    line = s.substr(restBegin);
    return word;
}

std::string DescriptionWithRange(const MMI& record)
{
    const bool hasMin = record.min != kNoMin;
    const bool hasMax = record.max != kNoMax;
    if (!hasMin && !hasMax)
        return record.description;
    if (!hasMin)
        return record.description + " [i<=" + dec(record.max) + "]";
    if (!hasMax)
        return record.description + " [" + dec(record.min) + "<=i]";
    return record.description + " [" + dec(record.min) + "<=i<=" + dec(record.max) + "]";
}

}  // namespace zem
