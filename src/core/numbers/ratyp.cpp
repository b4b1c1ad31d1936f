/*
 * Implements the slower arithmetic, the comparisons and the text conversions of a number held as a
 * small fraction, a double or a big fraction. Small fractions are kept reduced with the sign in
 * the numerator, and the comparisons rely on this. Their products are formed in 64 bits and stored
 * only when they fit the bounds; otherwise the value changes form. In arithmetic a floating
 * operand makes the result floating. Parsing tries the exact forms before falling back to a
 * double.
 */
#include "core/numbers/ratyp.h"

#include "core/numbers/big_rat.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace zem {

namespace {

static_assert(nu_min_int < 0, "nu_min_int<0 necessary");
static_assert(sizeof(std::int32_t) * 2 == sizeof(double), "fraction and double share 8 bytes");
static_assert(sizeof(ratyp) == 16, "a value stays 16 bytes");

// gcd of |a| and |b|, both non-zero 32-bit values (|smallest int32| fits
// the unsigned magnitude). Binary: shifts and subtractions instead of the
// divisions of Euclid's steps, which made the fractions of a file the
// dearest part of its numbers. A power-of-two b (the walks' denominators)
// takes the common factor of two alone.
std::uint32_t gcdNonZero(std::int64_t a, std::int64_t b)
{
    auto ua = static_cast<std::uint32_t>(a < 0 ? -a : a);
    auto ub = static_cast<std::uint32_t>(b < 0 ? -b : b);
    const int shift = std::countr_zero(ua | ub);
    // A single set bit in ub means that the gcd is a power of two, the one both share: 12 and 8
    // give shift 2 and so 4. Zero would pass this test too, which is one reason why neither
    // argument may be zero.
    if ((ub & (ub - 1)) == 0)
        return std::uint32_t(1) << shift;
    ua >>= std::countr_zero(ua);
    // ua is odd on every pass and ub is made odd first, so their difference is even and loses at
    // least one bit in the next shift. For 12 and 18 shift is 1, ua is 3 and ub runs 9, 6, 3, 0;
    // the result is 3 << 1 = 6.
    for (;;) {
        ub >>= std::countr_zero(ub);
        if (ua > ub)
            std::swap(ua, ub);
        ub -= ua;
        if (ub == 0)
            return ua << shift;
    }
}

using namespace ratyp_detail;

}  // namespace

ratyp::ratyp(std::int32_t nu, std::int32_t de) : m_u(nu, de)
{
    normalize();
}

void ratyp::normalize()
{
    if (m_u.q.de == 0)
        throw ratyp_error();
    // Zero has the single form 0/1, so that equality can compare the two words. It must also leave
    // here, because gcdNonZero does not take zero.
    if (m_u.q.nu == 0) {
        m_u.q.de = 1;
        return;
    }
    std::int64_t nu = m_u.q.nu, de = m_u.q.de;
    const std::uint32_t g = gcdNonZero(nu, de);
    if (g != 1) {
        nu /= std::int64_t(g);
        de /= std::int64_t(g);
    }
    // The sign moves to the numerator: -6/-4 is first reduced to -3/-2 and then becomes 3/2.
    if (de < 0) {
        nu = -nu;
        de = -de;
    }
    if (!inBounds(nu) || !inBounds(de)) {
        // Only the extreme int32 values get here; keep the value as a double
        // (exact in the unbounded mode).
        if (unbounded_exact())
            setBigInt(nu, de);
        else
            set_float(double(nu) / double(de));
        return;
    }
    m_u.q.nu = static_cast<std::int32_t>(nu);
    m_u.q.de = static_cast<std::int32_t>(de);
}

ratyp& ratyp::operator/=(const ratyp& r)
{
    // An exact zero divisor is an error whatever form the left side has.
    if (r.m_form == Small && r.m_u.q.nu == 0)
        throw ratyp_error();
    // The exact zero divisor is already ruled out, but a floating zero is not: it divides by the
    // rules of doubles and gives an infinity or NaN.
    if (m_form == Float) {
        m_u.fl /= r.to_double();
        return *this;
    }
    if (r.m_form == Float) {
        set_float(to_double() / r.m_u.fl);
        return *this;
    }
    if (m_form == Big || r.m_form == Big)
        return bigOp(Op::Div, r);
    const std::int64_t a = m_u.q.nu, b = m_u.q.de, c = r.m_u.q.nu, d = r.m_u.q.de;
    // 0/1 divided by a non-zero fraction stays 0/1, so the stored value is already right.
    if (a == 0)
        return *this;
    // (a/b) / (c/d) is a*d / (b*c). Cancelling across before multiplying leaves the result
    // reduced, so no gcd of the products is needed, and keeps them small. For 4/9 divided by 8/3,
    // g1 = 4 and g2 = 3 give 1*1 over 3*2, that is 1/6.
    const std::int64_t g1 = gcd(a, c), g2 = gcd(d, b);
    std::int64_t nu = (a / g1) * (d / g2);
    std::int64_t de = (b / g2) * (c / g1);
    if (!inBounds(nu) || !inBounds(de)) {
        overflowed(Op::Div, a, b, c, d, (double(a) / double(b)) / (double(c) / double(d)));
        return *this;
    }
    if (de < 0) {
        nu = -nu;
        de = -de;
    }
    m_u.q.nu = static_cast<std::int32_t>(nu);
    m_u.q.de = static_cast<std::int32_t>(de);
    return *this;
}

ratyp& ratyp::operator++()
{
    if (m_form == Float) {
        m_u.fl += 1.0;
        return *this;
    }
    if (m_form == Big)
        return bigOp(Op::Add, ratyp(1));
    if (addOverflows(m_u.q.nu, m_u.q.de)) {
        overflowed(Op::Add, m_u.q.nu, m_u.q.de, 1, 1, double(m_u.q.nu) / double(m_u.q.de) + 1.0);
    } else {
        // Adding the denominator to the numerator adds 1 and leaves their gcd unchanged, so 3/4
        // becomes 7/4 without another reduction.
        m_u.q.nu += m_u.q.de;
    }
    return *this;
}

ratyp ratyp::operator++(int)
{
    ratyp old = *this;
    ++*this;
    return old;
}

ratyp ratyp::operator-() const
{
    if (m_form == Float)
        return ratyp(-m_u.fl);
    if (m_form == Big) {
        // A big value is negated as 0 - x, starting from a default value, which is zero.
        ratyp r;
        return r.bigOp(Op::Sub, *this);
    }
    // The bounds are not symmetric: -nu_min_int is one beyond nu_max_int.
    if (m_u.q.nu < -nu_max_int) {
        ratyp r;
        r.overflowed(Op::Sub, 0, 1, m_u.q.nu, m_u.q.de, -double(m_u.q.nu) / double(m_u.q.de));
        return r;
    }
    // Changing the sign keeps the fraction reduced and the denominator positive, so normalize is
    // not needed.
    ratyp r;
    r.m_u.q.nu = -m_u.q.nu;
    r.m_u.q.de = m_u.q.de;
    return r;
}

void ratyp::assignSlow(const ratyp& o)
{
    if (this == &o)
        return;
    // The copy is complete before *this changes. After the swap it holds the old bits, and its
    // destructor disposes of them.
    ratyp copy(o);
    swapBits(copy);
}

bool operator<(const ratyp& x, const ratyp& y)
{
    if (x.m_form == ratyp::Small && y.m_form == ratyp::Small) {
        const std::int64_t xn = x.m_u.q.nu, xd = x.m_u.q.de, yn = y.m_u.q.nu, yd = y.m_u.q.de;
        // The signs settle most mixed cases without a product. What remains is two negative
        // values, or a y above zero with x zero or positive.
        if (xn < 0 && yn >= 0)
            return true;
        if (xn >= 0 && yn <= 0)
            return false;
        // With positive denominators x < y means xn*yd < yn*xd, and common factors are taken out
        // of both sides first. For 5/6 and 7/8, g2 = 2 gives 5*4 = 20 against 3*7 = 21, so the
        // result is true.
        const std::int64_t g1 = gcd(xn, yn), g2 = gcd(yd, xd);
        const std::int64_t l = (xn / g1) * (yd / g2);
        const std::int64_t r = (xd / g2) * (yn / g1);
        if (inBounds(l) && inBounds(r))
            return l < r;
        // Beyond the bounds the unbounded mode still compares exactly.
        if (unbounded_exact())
            return BigAccess::compare(x, y) < 0;
    } else if (x.isrational() && y.isrational()) {
        return BigAccess::compare(x, y) < 0;
    }
    // Reached when an operand is floating, or in the bounded mode when the cross products of two
    // small fractions pass the bounds. A NaN on either side gives false.
    return x.to_double() < y.to_double();
}

bool operator<(const ratyp& x, std::int32_t i)
{
    if (x.m_form == ratyp::Float)
        return x.m_u.fl < i;
    if (x.m_form == ratyp::Big)
        return BigAccess::compareInt(x, i) < 0;
    if (x.m_u.q.nu < 0 && i >= 0)
        return true;
    if (x.m_u.q.nu >= 0 && i <= 0)
        return false;
    // The quotient cannot round across i: a fraction that is not equal to i differs from it by at
    // least 1/de, a relative gap of at least 1/|nu|, far wider than the rounding of a double.
    return double(x.m_u.q.nu) / double(x.m_u.q.de) < i;
}

bool operator==(const ratyp& x, const ratyp& y)
{
    // Reduced fractions with positive denominators have one form per value, so equal words mean
    // equal values and nothing is multiplied.
    if (x.m_form == ratyp::Small && y.m_form == ratyp::Small)
        return x.m_u.q.nu == y.m_u.q.nu && x.m_u.q.de == y.m_u.q.de;
    if (x.isrational() && y.isrational())
        return BigAccess::compare(x, y) == 0;
    // With a floating side the other is rounded to a double first, so 1/2 equals 0.5 and 1/3
    // equals the double its division gives.
    return x.to_double() == y.to_double();
}

bool operator==(const ratyp& x, std::int32_t i)
{
    // An integer is stored with denominator 1, so no division is needed; 6/2 has already become
    // 3/1.
    if (x.m_form == ratyp::Small)
        return x.m_u.q.de == 1 && x.m_u.q.nu == i;
    if (x.m_form == ratyp::Big)
        return BigAccess::equalsInt(x, i);
    return x.m_u.fl == i;
}

std::string ratyp::to_text() const
{
    if (m_form == Float)
        return double_to_text(m_u.fl);
    std::string s = nu_text();
    // A big value can be an integer as well, which only its denominator's text shows; "/1" is
    // never written.
    if (m_form == Big || m_u.q.de != 1) {
        std::string d = de_text();
        if (d != "1") {
            s += '/';
            s += d;
        }
    }
    return s;
}

std::string ratyp::to_file_text() const
{
    if (m_form == Float)
        return double_to_file_text(m_u.fl);
    return to_text();
}

std::string ratyp::nu_text() const
{
    if (m_form == Small)
        return std::to_string(m_u.q.nu);
    if (m_form == Big)
        return BigAccess::numText(*this);
    // A floating value has no numerator to show, and together with de_text it would read as 0/1.
    // Check the form first, as to_text does.
    return "0";
}

std::string ratyp::de_text() const
{
    if (m_form == Small)
        return std::to_string(m_u.q.de);
    if (m_form == Big)
        return BigAccess::denText(*this);
    return "1";
}

std::string ratyp::to_text_w(int w) const
{
    std::string s = to_text();
    // The exact text may run three characters over w before it is given up for a double with w
    // significant digits, which no longer reads back as the same fraction.
    if (static_cast<int>(s.size()) > w + 3)
        return double_to_text_g(to_double(), w);
    return s;
}

bool ratyp::from_text(std::string_view s)
{
    const auto slash = s.find('/');
    if (slash != std::string_view::npos) {
        if (slash + 1 == s.size())
            return false;
        std::int32_t nu = 0, de = 0;
        if (parse_int32(s.substr(0, slash), nu) && parse_int32(s.substr(slash + 1), de)) {
            // Tested before any field is written, so "5/0" returns false with the old value
            // intact, and normalize never sees a zero denominator to throw on.
            if (de == 0)
                return false;
            // Reduced first (in 64 bits), then bounded: -2147483648/2 is the
            // exact -1073741824, 2147483647/3 is held as an overflowing step
            // would hold it.
            if (m_form == Big)
                set_float(0.0);
            m_form = Small;
            m_u.q.nu = nu;
            m_u.q.de = de;
            normalize();
            return true;
        }
        // Longer integers: exact in the unbounded mode, else the double
        // nearest to the reduced fraction unless that fits the bounds.
        return BigAccess::fromLongText(*this, s.substr(0, slash), s.substr(slash + 1));
    }
    std::int32_t i = 0;
    if (parse_int32(s, i)) {
        // An int32 can still lie outside the bounds of a small numerator, so it is then stored
        // exactly as a big value or as a double, depending on the mode.
        if (!inBounds(i)) {
            if (unbounded_exact()) {
                if (m_form == Big)
                    set_float(0.0);
                setBigInt(i, 1);
            } else {
                set_float(double(i));
            }
            return true;
        }
        if (m_form == Big)
            set_float(0.0);
        m_form = Small;
        m_u.q.nu = i;
        m_u.q.de = 1;
        return true;
    }
    // In the bounded mode a long integer falls through to the double below: "3000000000" is too
    // large for parse_int32 and becomes floating.
    if (unbounded_exact() && BigAccess::isLongInteger(s))
        return BigAccess::fromLongText(*this, s, "1");
    double x = 0.0;
    const bool ok = parse_double(s, x);
    // A failed parse leaves x at 0.0, so on false the value is a floating zero and no longer the
    // old one.
    set_float(x);
    return ok;
}

// ---- number text ----------------------------------------------------------

namespace {

// Upper-case the exponent letter and drop the "+" that to_chars never writes
// for the mantissa; the exponent keeps at least two digits.
std::string upperExponent(std::string s)
{
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

}  // namespace

std::string double_to_text(double x)
{
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    // "-0" would read back as the exact 0 and lose the sign bit.
    if (x == 0.0)
        return std::signbit(x) ? "-0.0" : "0";
    // Shortest round-trip digits in scientific form: "d.ddde[+-]XX".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto epos = sci.find('e');
    // to_chars writes one digit before the point, so exp10 is the place of the leading digit: 0
    // for units, 3 for thousands.
    const int exp10 = std::atoi(sci.c_str() + epos + 1);
    std::string mant = sci.substr(0, epos);
    const bool neg = mant[0] == '-';
    if (neg)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits += c;
    std::string out = neg ? "-" : "";
    // Exponents from -4 to 5 are written without an "E" by placing the point among the digits.
    // 0.00125 has digits 125 and exp10 -3, so two zeros follow "0."; 1500 has digits 15 and exp10
    // 3, so two zeros are appended; 12.5 has exp10 1 and is cut after two digits.
    if (exp10 >= -4 && exp10 < 6) {
        const int n = static_cast<int>(digits.size());
        if (exp10 < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exp10 - 1), '0');
            out += digits;
        } else if (exp10 + 1 >= n) {
            out += digits;
            out.append(static_cast<std::size_t>(exp10 + 1 - n), '0');
        } else {
            out += digits.substr(0, static_cast<std::size_t>(exp10 + 1));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(exp10 + 1));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'E';
    out += exp10 < 0 ? '-' : '+';
    const int ae = exp10 < 0 ? -exp10 : exp10;
    // The exponent has at least two digits: 1234567 gives "1.234567E+06", while 1E+100 keeps its
    // three.
    if (ae < 10)
        out += '0';
    out += std::to_string(ae);
    return out;
}

std::string double_to_file_text(double x)
{
    std::string s = double_to_text(x);
    // A floating 1500 would print as "1500" and be read back by from_text as an exact integer;
    // "1500.0" stays floating. Texts with a point or an exponent already read as doubles, and a
    // plain zero is left as "0".
    if (x != 0.0 && std::isfinite(x) && s.find_first_of(".E") == std::string::npos)
        s += ".0";
    return s;
}

std::string double_to_text_g(double x, int p)
{
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (p < 1)
        p = 1;
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, p);
    // If the digits asked for do not fit the buffer, the shortest round-trip text is used instead.
    if (res.ec != std::errc())
        return double_to_text(x);
    return upperExponent(std::string(buf, res.ptr));
}

bool parse_int32(std::string_view s, std::int32_t& out)
{
    if (s.empty())
        return false;
    std::size_t pos = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        pos = 1;
    }
    if (pos == s.size())
        return false;
    std::int64_t v = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Stopping here keeps v far from 64-bit overflow however long the text is. The limit is
        // one above the largest int32 so that "-2147483648" gets through; the check after the sign
        // is applied turns down the positive 2147483648.
        if (v > 2147483648LL)
            return false;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool parse_double(std::string_view s, double& out)
{
    if (s.empty())
        return false;
    std::size_t pos = 0;
    // from_chars takes no leading "+", so it is skipped by hand.
    if (s[0] == '+') {
        pos = 1;
        // "+-1" must not pass as "-1".
        if (pos < s.size() && s[pos] == '-')
            return false;
    }
    // Only decimal spellings: digits, one ".", an exponent; no inf/nan/hex.
    bool digit = false;
    for (std::size_t i = pos; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        // Only the characters are checked here, not their order. "1-2" passes, but from_chars
        // stops at the "-" and the test against last turns it down.
        if (c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')
            continue;
        return false;
    }
    if (!digit)
        return false;
    double v = 0.0;
    const char* first = s.data() + pos;
    const char* last = s.data() + s.size();
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // Trailing characters and values out of a double's range, such as "1E999", both fail here, and
    // out keeps its old value.
    if (res.ec != std::errc() || res.ptr != last)
        return false;
    if (!std::isfinite(v))
        return false;
    out = v;
    return true;
}

}  // namespace zem
