#include "core/datafile/data_file_reader.h"

#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>

#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/parameter_table.h"
#include "core/config/registry.h"
#include "core/datafile/data_file_context.h"

namespace zem {

namespace {

// Exact values are written with all their digits, and the unbounded mode's
// run far past 255 characters; the bound only keeps a damaged line from
// turning into a number of millions of digits.
constexpr std::size_t MaxQuantityChars = 1000000;

std::string dec(std::int64_t v)
{
    return std::to_string(v);
}

bool isStrippedChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u == 127;
}

// Blank, tab, line feed, vertical tab, form feed, carriage return: one
// shift and test instead of six comparisons (point lines are mostly blanks).
constexpr std::uint64_t WhiteBits = (std::uint64_t(1) << ' ') | (std::uint64_t(1) << '\t') |
                                    (std::uint64_t(1) << '\n') | (std::uint64_t(1) << '\v') |
                                    (std::uint64_t(1) << '\f') | (std::uint64_t(1) << '\r');

inline bool isWhite(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((WhiteBits >> u) & 1) != 0;
}

// The next integer word of `rest`; false when the word is missing or not a
// 32-bit decimal integer.
bool nextInt(std::string& rest, std::int32_t& v)
{
    return parse_int32(NextToken(rest), v);
}

std::string endOfLine(const std::string& keyword)
{
    return keyword + ": end of line expected";
}

// The next white-space separated word of `s` from `pos`; empty at the end.
std::string_view nextWord(std::string_view s, std::size_t& pos)
{
    while (pos < s.size() && isWhite(s[pos]))
        ++pos;
    const std::size_t b = pos;
    while (pos < s.size() && !isWhite(s[pos]))
        ++pos;
    return s.substr(b, pos - b);
}

// One integer word at p, which is not white space: true, with v and p
// behind the word, when the whole word is a 32-bit decimal integer.
inline bool intWord(const char*& p, const char* e, std::int32_t& v)
{
    // A single digit (most coordinates of a file are 0) needs no conversion.
    if (static_cast<unsigned char>(*p - '0') < 10 && (p + 1 == e || isWhite(p[1]))) {
        v = *p - '0';
        ++p;
        return true;
    }
    // Up to nine digits, with or without a minus, fit without a check.
    {
        const char* t = p + (*p == '-');
        unsigned d;
        if (t != e && (d = static_cast<unsigned char>(*t - '0')) < 10) {
            const char* const digits = t;
            std::uint32_t u = d;
            while (++t != e && (d = static_cast<unsigned char>(*t - '0')) < 10 && t - digits < 9)
                u = u * 10 + d;
            if (t == e || isWhite(*t)) {
                v = *p == '-' ? -std::int32_t(u) : std::int32_t(u);
                p = t;
                return true;
            }
        }
    }
    const char* first = p;
    if (*first == '+') {
        ++first;
        if (first != e && *first == '-')
            return false;
    }
    const auto r = std::from_chars(first, e, v);
    if (r.ec != std::errc() || (r.ptr != e && !isWhite(*r.ptr)))
        return false;
    p = r.ptr;
    return true;
}

// A word of up to nine digits with or without a minus: most quantities of a
// file ("1", "-1") are such integers, which need no search for the parts
// of a fraction or a complex value. Well within the exact bounds, so the
// value is the one its text reads as.
inline bool smallInteger(std::string_view w, std::int32_t& v)
{
    const std::size_t neg = !w.empty() && w[0] == '-';
    if (w.size() <= neg || w.size() - neg > 9)
        return false;
    std::int32_t u = 0;
    for (std::size_t i = neg; i < w.size(); ++i) {
        const unsigned d = static_cast<unsigned char>(w[i] - '0');
        if (d > 9)
            return false;
        u = u * 10 + std::int32_t(d);
    }
    v = neg ? -u : u;
    return true;
}

// Eight bytes of text as one word, the first in the lowest byte.
inline std::uint64_t load8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

constexpr std::uint64_t Ones = 0x0101010101010101;

// x: bytes of text xor '0', so that a digit is its value. The high bit of
// each byte that is no digit; the lowest such bit is exact (a carry only
// reaches bytes above one that is no digit).
inline std::uint64_t nonDigits(std::uint64_t x)
{
    return ((x + Ones * (128 - 10)) | x) & (Ones * 0x80);
}

// The number of the n (1..8) digit values in the low bytes of x.
inline std::uint32_t digitsValue(std::uint64_t x, unsigned n)
{
    x <<= 8 * (8 - n);  // leading zeros in front
    x = (x & 0x0F0F0F0F0F0F0F0F) * 2561 >> 8;
    x = (x & 0x00FF00FF00FF00FF) * 6553601 >> 16;
    return std::uint32_t((x & 0x0000FFFF0000FFFF) * 42949672960001 >> 32);
}

// An optional minus and 1..10 digits at p that make a 32-bit integer, 17
// bytes of which may be read: true with v, and p behind the digits.
inline bool writtenInt(const char*& p, std::int32_t& v)
{
    const bool neg = *p == '-';
    const char* d = p + neg;
    const std::uint64_t x = load8(d) ^ (Ones * '0');
    const std::uint64_t nd = nonDigits(x);
    unsigned n;
    std::uint64_t u;
    if (nd != 0) {
        n = unsigned(std::countr_zero(nd)) >> 3;
        if (n == 0)
            return false;
        u = digitsValue(x, n);
    } else {
        const std::uint64_t x2 = load8(d + 8) ^ (Ones * '0');
        const std::uint64_t nd2 = nonDigits(x2);
        const unsigned more = unsigned(std::countr_zero(nd2 | (Ones << 63))) >> 3;
        if (more > 2)
            return false;
        u = digitsValue(x, 8);
        if (more > 0)
            u = u * (more == 1 ? 10 : 100) + digitsValue(x2, more);
        n = 8 + more;
        if (u > std::uint64_t(std::numeric_limits<std::int32_t>::max()) + neg)
            return false;
    }
    v = neg ? std::int32_t(-std::int64_t(u)) : std::int32_t(u);
    p = d + n;
    return true;
}

// The writer's floating form of a quantity at p, then the line feed: a
// decimal word with a '.' or an exponent. The value is the double the
// general reading makes of the word (the same conversion on the same
// characters); nullptr for any other word and for a value that reading
// refuses (zero, beyond the doubles), which it then reads as it does.
const char* writtenDouble(const char* p, const char* e, cotyp& q)
{
    // Far longer than the writer's 24 characters; longer words are left to the general reading.
    constexpr std::ptrdiff_t MaxChars = 64;
    double x = 0.0;
    const auto r = std::from_chars(p, e, x, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == e || *r.ptr != '\n' || r.ptr - p > MaxChars || !std::isfinite(x) ||
        x == 0.0)
        return nullptr;
    // A word of digits alone is an integer, exact in general (from_chars
    // took no "inf" or "nan": those are not finite).
    const char* d = p + (*p == '-');
    while (d != r.ptr && static_cast<unsigned char>(*d - '0') < 10)
        ++d;
    if (d == r.ptr)
        return nullptr;
    q = cotyp(ratyp(x));
    return r.ptr;
}

std::string entry_lattice(const DataFileContext& cx, int& status, std::int32_t nelast, std::string_view rest)
{
    if (nelast == ReadConfigOnly) {
        status = LinePointBeyondLimit;
        return {};
    }
    Lk key;
    cotyp q;
    std::string err = ReadPointWords(rest, key, q);
    if (!err.empty())
        return err;
    return StoreReadPoint(cx, status, nelast, key, std::move(q));
}

std::string entry_algadd(const DataFileContext& cx, std::string& rest)
{
    std::int32_t t, i;
    if (!nextInt(rest, t))
        return "entry_algadd: aanr_read no int";
    if (t >= Algadd_TableCount)
        return "entry_algadd: aanr_read=" + dec(t) + " > Algadd_TableCount=" + dec(Algadd_TableCount);
    if (t < 0)
        return "entry_algadd: aanr_read=" + dec(t) + " < 0";
    if (!nextInt(rest, i))
        return "entry_algadd: i_entry no int";
    if (i >= Algadd_EntryCount)
        return "entry_algadd: i_entry_read=" + dec(i) + " > Algadd_EntryCount=" + dec(Algadd_EntryCount);
    if (i < 0)
        return "entry_algadd: i_entry_read=" + dec(i) + " < 0";

    AlgaddEntry& e = cx.aat.tables[t][i];
    const std::string pw = NextToken(rest);
    cotyp p;
    if (pw.size() > MaxQuantityChars || !p.from_text(pw))
        return "entry_algadd: p no cotyp";
    e.p = p;
    std::int32_t ldest;
    if (!nextInt(rest, ldest))
        return "entry_algadd: ldest no int";
    e.ldest = ldest;
    for (int j = 0; j < MaxDimCount; ++j) {
        std::int32_t v;
        if (!nextInt(rest, v))
            return "entry_algadd: Error in coo[sl_icoo(" + dec(j) + ")]";
        e.coo[sl_icoo(j)] = v;
    }
    if (!rest.empty())
        return endOfLine(cx.cpar.tag_aa);
    return {};
}

std::string entry_aa_imm_selected_p(const DataFileContext& cx, const std::string& keyword, std::string& rest)
{
    std::int32_t mn, mx;
    if (!nextInt(rest, mn))
        return "entry_aa_imm_selected_p: min no int";
    if (!nextInt(rest, mx))
        return "entry_aa_imm_selected_p: max no int";
    if (!rest.empty())
        return endOfLine(keyword);
    if (mx < mn) {
        cx.shell.msgl(3, "Selection ignored because min>max");
        return {};
    }
    if (mn < 0)
        mn = 0;
    if (mx > Algadd_EntryCount - 1)
        mx = Algadd_EntryCount - 1;
    // A range wholly outside the table would be stored as min>max, which a
    // saved file could not bring back; it is ignored like one.
    if (mx < mn) {
        cx.shell.msgl(3, "Selection ignored because min>max");
        return {};
    }
    cx.aat.imm_selected_p.min = mn;
    cx.aat.imm_selected_p.max = mx;
    return {};
}

void date_line(const DataFileContext& cx, const std::string& rest)
{
    const std::size_t eq = rest.find('=');
    const std::string date = (eq == std::string::npos || eq == 0) ? std::string() : rest.substr(0, eq - 1);
    cx.caption_prefix = cx.fileName + " :  " + date;
    cx.ui().setCaption("reading from " + cx.fileName);
}

std::string entry_lpd(std::int32_t& lsiz, const std::string& keyword, std::string& rest)
{
    std::int32_t v;
    if (!nextInt(rest, v))
        return keyword + ": lsiz_of_infile is no int";
    lsiz = v;
    if (!nextInt(rest, v))
        return keyword + ": lpsiz is no int";
    std::int32_t mdim;
    if (!nextInt(rest, mdim))
        return keyword + ": mdim is no int";
    if (!rest.empty())
        return endOfLine(keyword);
    if (mdim != MaxDimCount)
        return keyword + " mdim = " + dec(mdim) + " != " + dec(MaxDimCount) + " = MaxDimCount";
    return {};
}

// A coordinate index of the key: 0..31.
bool isCooIndex(std::int32_t v)
{
    return v >= 0 && v < MaxDimCount;
}

std::string entry_xdim_ydim(const DataFileContext& cx, const std::string& keyword, std::string& rest)
{
    std::int32_t v;
    if (!nextInt(rest, v))
        return keyword + ": xdim is no int";
    if (!isCooIndex(v))
        return keyword + ": xdim = " + dec(v) + " out of range 0..31";
    cx.store.view.xdim = v;
    if (!nextInt(rest, v))
        return keyword + ": ydim is no int";
    if (!isCooIndex(v))
        return keyword + ": ydim = " + dec(v) + " out of range 0..31";
    cx.store.view.ydim = v;
    if (!rest.empty())
        return endOfLine(keyword);
    return {};
}

std::string entry_g2at(const DataFileContext& cx, const std::string& keyword, std::string& rest)
{
    auto& states = cx.g2at.states;
    for (int k = 0; k < int(states.size()); ++k) {
        std::int32_t v;
        if (!nextInt(rest, v))
            return keyword + " Error in iym[" + dec(k) + "]";
        if (v < -128 || v > 127)
            return keyword + ": iym[" + dec(k) + "] = " + dec(v) + " out of range -128..127";
        states[k] = std::int8_t(v);
    }
    if (!rest.empty())
        return endOfLine(keyword);
    return {};
}

std::string entry_g_axes(const DataFileContext& cx, const std::string& keyword, std::string& rest)
{
    int t;
    std::string err;
    if (!ParseItaLoc(t, rest, keyword, err))
        return err;
    RangeTable& table = cx.s1.tables[t];
    // Fields go in one by one, but a table whose x and y axis agree is
    // outside the model: such a line leaves the axes as they were.
    int axes[4] = {table.ix1g, table.ix2g, table.iy1g2, table.iy2g2};
    static const char* const names[4] = {
        ": ta[ita_loc].icoo_along_x_in_g[0] is no int",
        ": ta[ita_loc].icoo_along_x_in_g[1] is no int",
        ": ta[ita_loc].icoo_along_y_in_g2[0] is no int",
        ": ta[ita_loc].icoo_along_y_in_g2[1] is no int",
    };
    for (int a = 0; a < 4 && err.empty(); ++a) {
        std::int32_t v;
        if (!nextInt(rest, v))
            err = keyword + names[a];
        else if (!isCooIndex(v))
            err = keyword + ": axis index " + dec(v) + " out of range 0..31";
        else
            axes[a] = v;
    }
    if (err.empty() && !rest.empty())
        err = endOfLine(keyword);
    const bool valid = axes[0] != axes[2] && axes[1] != axes[3];
    if (valid) {
        table.ix1g = axes[0];
        table.ix2g = axes[1];
        table.iy1g2 = axes[2];
        table.iy2g2 = axes[3];
    } else if (err.empty()) {
        err = keyword + ": x and y axis of a range must differ";
    }
    return err;
}

std::string entry_range(const DataFileContext& cx, const std::string& keyword, std::string& rest)
{
    int t;
    std::string err;
    if (!ParseItaLoc(t, rest, keyword, err))
        return err;
    RangeTable& table = cx.s1.tables[t];
    const cparclass& c = cx.cpar;
    std::array<std::int32_t, MaxDimCount>* target = nullptr;
    if (keyword == c.tag_range1min)
        target = &table.r1min;
    else if (keyword == c.tag_range1max)
        target = &table.r1max;
    else if (keyword == c.tag_range2min)
        target = &table.r2min;
    else
        target = &table.r2max;
    return ParseLkLine(*target, rest, keyword);
}

}  // namespace

std::string_view StripDataLine(std::string_view v)
{
    while (!v.empty() && isStrippedChar(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && isStrippedChar(v.back()))
        v.remove_suffix(1);
    return v;
}

bool IsPointLine(const cparclass& c, std::string_view v)
{
    const std::string_view tagL(c.tag_l);
    return v.substr(0, tagL.size()) == tagL && (v.size() == tagL.size() || v[tagL.size()] == ' ');
}

std::string ReadPointWords(std::string_view rest, Lk& key, cotyp& q)
{
    const char* p = rest.data();
    const char* const e = p + rest.size();
    int count = 0;
    for (int j = 0; j < MaxDimCount;) {
        while (p != e && isWhite(*p))
            ++p;
        // Most coordinates of a file are 0, written "0 ": eight or four at a
        // time. Behind the first word, table order is key order less one.
        if (j > 0 && j + 8 <= MaxDimCount && e - p >= 16 && std::memcmp(p, "0 0 0 0 0 0 0 0 ", 16) == 0) {
            std::memset(&key.coo[j - 1], 0, 8 * sizeof key.coo[0]);
            j += 8;
            count += 8;
            p += 16;
            continue;
        }
        if (j > 0 && j + 4 <= MaxDimCount && e - p >= 8 && std::memcmp(p, "0 0 0 0 ", 8) == 0) {
            std::memset(&key.coo[j - 1], 0, 4 * sizeof key.coo[0]);
            j += 4;
            count += 4;
            p += 8;
            continue;
        }
        std::int32_t v;
        if (p == e || !intWord(p, e, v)) {
            if (p == e && count == 0)
                count = -1;  // nothing at all to read
            break;
        }
        key.coo[sl_icoo(j)] = v;
        ++count;
        ++j;
    }
    std::string_view word;
    if (count == MaxDimCount) {
        std::size_t pos = std::size_t(p - rest.data());
        word = nextWord(rest, pos);
        if (!word.empty())
            ++count;
    }
    if (count != MaxDimCount + 1)
        return "entry_lattice: sscanf = " + dec(count) + " instead of 33";
    if (word.size() > MaxQuantityChars)
        return "entry_lattice: quantity text longer than " + dec(MaxQuantityChars) + " characters";
    std::int32_t small;
    if (smallInteger(word, small))
        q = cotyp(ratyp(small));
    else if (!q.from_text(word))
        return "entry_lattice: Error in cotyp quantity";
    if (q.is_zero())
        return "entry_lattice: NullQuantity input is redundant";
    return {};
}

const char* ReadWrittenPointLine(std::string_view tag, const char* p, const char* e, Lk& key, cotyp& q)
{
    if constexpr (std::endian::native != std::endian::little)
        return nullptr;
    // Every word is read with 17 bytes of room: a minus, then two eight-byte
    // loads of digits and what follows them.
    constexpr std::ptrdiff_t Room = 17;
    const std::size_t t = tag.size();
    if (std::size_t(e - p) < t + 1 || std::memcmp(p, tag.data(), t) != 0 || p[t] != ' ')
        return nullptr;
    p += t + 1;
    constexpr std::uint64_t Zeros = 0x2030203020302030;  // "0 0 0 0 "
    for (int j = 0; j < MaxDimCount;) {
        if (e - p < Room)
            return nullptr;
        // Behind the first word, table order is key order less one.
        if (j > 0 && load8(p) == Zeros) {
            if (j + 8 <= MaxDimCount && load8(p + 8) == Zeros) {
                std::memset(&key.coo[j - 1], 0, 8 * sizeof key.coo[0]);
                j += 8;
                p += 16;
                continue;
            }
            if (j + 4 <= MaxDimCount) {
                std::memset(&key.coo[j - 1], 0, 4 * sizeof key.coo[0]);
                j += 4;
                p += 8;
                continue;
            }
        }
        std::int32_t v;
        if (!writtenInt(p, v) || *p != ' ')
            return nullptr;
        key.coo[sl_icoo(j)] = v;
        ++p;
        ++j;
    }
    const char* const word = p;
    std::int32_t nu;
    if (e - p < Room || !writtenInt(p, nu) || (*p != '\n' && *p != '/'))
        return writtenDouble(word, e, q);
    if (nu == 0)
        return nullptr;
    if (*p == '\n') {
        q = cotyp(ratyp(nu));
        return p;
    }
    std::int32_t de;
    if (e - ++p < Room || !writtenInt(p, de) || de == 0 || *p != '\n')
        return nullptr;
    q = cotyp(ratyp(nu, de));
    return p;
}

std::string StoreReadPoint(const DataFileContext& cx, int& status, std::int32_t nelast, const Lk& key, cotyp&& q)
{
    Lmap& map = cx.store.map;
    // Files hold their points in key order: a key beyond the last one is new
    // and belongs at the end, so only other keys need a search.
    const bool atEnd = map.empty() || Lk1LessLk2(map.last_key(), key);
    if (!atEnd && map.find(key) != map.end())
        return "entry_lattice: coordinate already occupied";
    if (key.coo[LkIndexN] > nelast) {
        status = LinePointBeyondLimit;
        return {};
    }
    if (atEnd)
        map.append_point(key, std::move(q));
    else
        map.set_point(key, q);
    status = LinePointStored;
    return {};
}

// A line this program writes or reads with meaning: a tag or parameter
// line, or one of the writer's comment lines. A file without any such line
// is no data file (a text, another encoding, random bytes).
bool IsDataFileLine(const cparclass& c, std::string_view v)
{
    while (!v.empty() && isStrippedChar(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && isStrippedChar(v.back()))
        v.remove_suffix(1);
    // Lines that end in a lone CR hold the whole file in one line.
    if (v.find('\r') != std::string_view::npos)
        return false;
    if (v.substr(0, c.comment_char.size()) == c.comment_char) {
        v.remove_prefix(c.comment_char.size());
        // The writer's empty-store line, as the stripping above leaves it.
        static constexpr std::string_view emptyStore =
            EmptyStoreText.substr(0, EmptyStoreText.find_last_not_of(' ') + 1);
        static const std::string_view known[] = {"this file = ", "lattice_point_count ", "the following ",
                                                 "in the order", "in the table order",   "Sums1: Range Table ",
                                                 emptyStore,     "Lattice not saved"};
        for (std::string_view k : known)
            if (v.substr(0, k.size()) == k)
                return true;
        return false;
    }
    std::size_t e = 0;
    while (e < v.size() && !isWhite(v[e]))
        ++e;
    const std::string keyword(v.substr(0, e));
    for (const std::string* tag :
         {&c.tag_l, &c.tag_aa, &c.tag_aa_imm_p, &c.dt_tag, &c.tag_lpd, &c.tag_xdim_ydim, &c.tag_g2at, &c.tag_lkoffset,
          &c.tag_g_axes, &c.tag_range1min, &c.tag_range1max, &c.tag_range2min, &c.tag_range2max})
        if (keyword == *tag)
            return true;
    return c.find(keyword) != nullptr;
}

std::string ParseLkLine(std::array<std::int32_t, MaxDimCount>& target, std::string& rest, const std::string& keyword)
{
    for (int j = 0; j < MaxDimCount; ++j) {
        std::int32_t v;
        if (!nextInt(rest, v))
            return keyword + " Error in coo[sl_icoo(" + dec(j) + ")]";
        target[sl_icoo(j)] = v;
    }
    if (!rest.empty())
        return endOfLine(keyword);
    return {};
}

bool ParseItaLoc(int& t, std::string& rest, const std::string& keyword, std::string& err)
{
    std::int32_t v;
    if (!nextInt(rest, v)) {
        err = keyword + ": ita_loc is no int";
        return false;
    }
    if (v < 0 || v >= Sums1TableCount) {
        err = keyword + ": ita_loc out of range";
        return false;
    }
    t = v;
    return true;
}

std::string ParseDataLine(const DataFileContext& cx, std::int32_t& lsiz_of_infile, int& status, std::int32_t nelast,
                          std::string_view line)
{
    status = LineOther;
    const std::string_view v = StripDataLine(line);
    if (v.empty())
        return {};
    const cparclass& c = cx.cpar;
    if (v.substr(0, c.comment_char.size()) == c.comment_char)
        return {};
    if (v.front() == '"') {
        if (nelast == ReadConfigOnly)
            return {};
        cx.comment.append(v.substr(1));
        cx.comment += '\n';
        return {};
    }
    // Point lines make up nearly all of a file: no copies for them.
    if (IsPointLine(c, v))
        return entry_lattice(cx, status, nelast, v.substr(c.tag_l.size()));

    std::string rest(v);
    const std::string keyword = NextToken(rest);
    if (nelast == ReadConfigOnly)
        return cx.cpar.ApplyConfigLine(keyword, rest, !cx.file_was_read);

    if (keyword == c.tag_aa)
        return entry_algadd(cx, rest);
    if (keyword == c.tag_aa_imm_p)
        return entry_aa_imm_selected_p(cx, keyword, rest);
    if (keyword == c.dt_tag) {
        date_line(cx, rest);
        return {};
    }
    if (keyword == c.tag_lpd)
        return entry_lpd(lsiz_of_infile, keyword, rest);
    if (keyword == c.tag_xdim_ydim)
        return entry_xdim_ydim(cx, keyword, rest);
    if (keyword == c.tag_g2at)
        return entry_g2at(cx, keyword, rest);
    if (keyword == c.tag_lkoffset)
        return ParseLkLine(cx.store.view.offset.coo, rest, keyword);
    if (keyword == c.tag_g_axes)
        return entry_g_axes(cx, keyword, rest);
    if (keyword == c.tag_range1min || keyword == c.tag_range1max || keyword == c.tag_range2min ||
        keyword == c.tag_range2max)
        return entry_range(cx, keyword, rest);
    return cx.cpar.ApplyConfigLine(keyword, rest, true);
}

}  // namespace zem
