#pragma once
// Exact fraction of 32-bit integers that turns into a double on overflow.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zem {

inline constexpr std::int32_t nu_min_int = -2147483647;  // smallest int32 + 1
inline constexpr std::int32_t nu_max_int = 2147483646;   // largest int32 - 1

class ratyp_error : public std::runtime_error {
public:
    ratyp_error() : std::runtime_error("ratyp error: de=0") {}
};

class ratyp {
public:
    // Representation: exact while m_isrational, then value = m_nu/m_de with
    // m_de > 0, gcd(|m_nu|, m_de) == 1 and zero as 0/1; else the value is m_fl.
    // normalize() restores the exact invariant.
    constexpr ratyp() = default;
    // The two int32 values beyond the exact bounds are held as doubles.
    constexpr ratyp(std::int32_t i)  // NOLINT: implicit by design
        : m_u(i >= nu_min_int && i <= nu_max_int ? Parts(i, 1) : Parts(double(i))),
          m_isrational(i >= nu_min_int && i <= nu_max_int) {}
    ratyp(std::int32_t nu, std::int32_t de);               // normalises; de == 0 throws
    constexpr explicit ratyp(double x) : m_u(x), m_isrational(false) {}

    bool isrational() const { return m_isrational; }
    // nu and de of a floating value and fl of an exact one are not kept:
    // they read as 0, 1 and 0.0.
    std::int32_t nu() const { return m_isrational ? m_u.q.nu : 0; }
    std::int32_t de() const { return m_isrational ? m_u.q.de : 1; }
    double fl() const { return m_isrational ? 0.0 : m_u.fl; }
    double to_double() const { return m_isrational ? double(m_u.q.nu) / double(m_u.q.de) : m_u.fl; }

    ratyp& operator+=(const ratyp& r);
    ratyp& operator-=(const ratyp& r);
    ratyp& operator*=(const ratyp& r);
    ratyp& operator/=(const ratyp& r);  // exact zero divisor throws ratyp_error
    ratyp& operator++();
    ratyp operator++(int);
    ratyp operator-() const;

    friend ratyp operator+(ratyp a, const ratyp& b) { return a += b; }
    friend ratyp operator-(ratyp a, const ratyp& b) { return a -= b; }
    friend ratyp operator*(ratyp a, const ratyp& b) { return a *= b; }
    friend ratyp operator/(ratyp a, const ratyp& b) { return a /= b; }

    friend bool operator<(const ratyp& x, const ratyp& y);
    friend bool operator<(const ratyp& x, std::int32_t i);
    friend bool operator==(const ratyp& x, const ratyp& y);
    friend bool operator==(const ratyp& x, std::int32_t i);

    // Exact zero test (a floating 0.0 counts as zero).
    bool is_zero() const { return m_isrational ? m_u.q.nu == 0 : m_u.fl == 0.0; }
    // Exact 0/1 (not a floating zero).
    bool is_exact_zero() const { return m_isrational && m_u.q.nu == 0; }

    std::string to_text() const;
    // The text for files and exports that are read back: a non-zero floating
    // value always has a "." or an "E", so it reads back floating.
    std::string to_file_text() const;
    std::string to_text_w(int w) const;
    // Parses s into *this; false leaves the fields unspecified.
    bool from_text(std::string_view s);

private:
    void normalize();
    void set_float(double x)
    {
        m_u.fl = x;
        m_isrational = false;
    }
    ratyp& addSub(const ratyp& r, bool subtract);
    ratyp& mulExact(const ratyp& r);

    // 16 bytes: the exact fraction and the double share their storage, the
    // flag says which one holds the value.
    struct Frac {
        std::int32_t nu;
        std::int32_t de;
    };
    union Parts {
        Frac q;
        double fl;
        constexpr Parts() : q{0, 1} {}
        constexpr Parts(std::int32_t n, std::int32_t d) : q{n, d} {}
        constexpr explicit Parts(double x) : fl(x) {}
    };
    Parts m_u;
    bool m_isrational = true;
};

// Shortest text that reads back to the same double: "0.5", "1E-05", "1.234567E+06".
std::string double_to_text(double x);
// double_to_text with ".0" after an integral value ("4635.0", "-3.0"), so
// that the text does not read back as an exact integer; zeros unchanged.
std::string double_to_file_text(double x);
// printf "%.{p}G" with "." whatever the locale.
std::string double_to_text_g(double x, int p);
// Strict integer word: [+-]?[0-9]+ within 32 bits, nothing else.
bool parse_int32(std::string_view s, std::int32_t& out);
// Strict decimal floating text (sign, digits, ".", exponent with E or e); no
// inf/nan spellings, no blanks, finite results only.
bool parse_double(std::string_view s, double& out);

// The sum, difference and product are inline: they are the inner loop of
// the Algadd step and of the sums.
namespace ratyp_detail {

inline std::uint32_t mag(std::int64_t x) { return static_cast<std::uint32_t>(x < 0 ? -x : x); }

// Binary gcd with the shortcuts that the lattices meet most: a unit, equal
// values, powers of two. Same result as Euclid.
inline std::uint32_t ugcd(std::uint32_t a, std::uint32_t b) {
    if (a == 1 || b == 1) return 1;
    if (a == 0) return b;
    if (b == 0 || a == b) return a;
    // A power of two (the denominators of most walks): the common low bits.
    if ((a & (a - 1)) == 0) return std::min(a, b & (0u - b));
    if ((b & (b - 1)) == 0) return std::min(b, a & (0u - a));
    const int shift = __builtin_ctz(a | b);
    a >>= __builtin_ctz(a);
    do {
        b >>= __builtin_ctz(b);
        if (a > b) {
            const std::uint32_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

inline std::int64_t gcd(std::int64_t a, std::int64_t b) { return ugcd(mag(a), mag(b)); }

// x / g for a g >= 1 that divides x: a shift when g is a power of two (exact
// division, so the shift is right for negative x too), which saves most of
// the 64-bit divisions of the walks.
inline std::int64_t divExact(std::int64_t x, std::int64_t g) {
    if ((g & (g - 1)) == 0) return x >> __builtin_ctzll(static_cast<std::uint64_t>(g));
    return x / g;
}

inline bool inBounds(std::int64_t v) { return v >= nu_min_int && v <= nu_max_int; }

// The bounded sum's overflow rule, which is not symmetric: a sum equal to
// the largest int32 passes when a <= 0 (after a negated product).
inline bool addOverflows(std::int64_t a, std::int64_t b) {
    return (a >= 1 && b > 0 && a > nu_max_int - b) || (a <= 0 && b < 0 && a < nu_min_int - b);
}

}  // namespace ratyp_detail

// a/b +- c/d with the partial gcds of the bounded steps: g = gcd(b, d),
// nu = a*(d/g) +- c*(b/g), h = gcd(nu, g), de = (b/g)*(d/h); no final full
// gcd. The products are formed in 64 bits and tested against the bounds,
// which is the same as testing by division before multiplying.
inline ratyp& ratyp::addSub(const ratyp& r, bool subtract) {
    const double sign = subtract ? -1.0 : 1.0;
    if (!m_isrational) {
        m_u.fl += sign * r.to_double();
        return *this;
    }
    if (!r.m_isrational) {
        set_float(to_double() + sign * r.m_u.fl);
        return *this;
    }
    const std::int64_t a = m_u.q.nu, b = m_u.q.de, c = r.m_u.q.nu, d = r.m_u.q.de;
    auto fallback = [&] { set_float(double(a) / double(b) + sign * (double(c) / double(d))); };
    if (b == d) {
        const std::int64_t t = subtract ? -c : c;
        if (ratyp_detail::addOverflows(a, t)) {
            fallback();
            return *this;
        }
        const std::int64_t nu = a + t;
        if (b == 1) {
            m_u.q.nu = static_cast<std::int32_t>(nu);
            return *this;
        }
        const std::int64_t h = ratyp_detail::gcd(nu, b);
        m_u.q.nu = static_cast<std::int32_t>(ratyp_detail::divExact(nu, h));
        m_u.q.de = static_cast<std::int32_t>(ratyp_detail::divExact(b, h));
        return *this;
    }
    const std::int64_t g = (b == 1 || d == 1) ? 1 : ratyp_detail::gcd(b, d);
    const std::int64_t b1 = ratyp_detail::divExact(b, g);
    const std::int64_t cb = c * b1;
    const std::int64_t ad = a * ratyp_detail::divExact(d, g);
    const std::int64_t t = subtract ? -cb : cb;
    if (!ratyp_detail::inBounds(cb) || !ratyp_detail::inBounds(ad) || ratyp_detail::addOverflows(ad, t)) {
        fallback();
        return *this;
    }
    std::int64_t nu = ad + t;
    const std::int64_t h = ratyp_detail::gcd(nu, g);
    nu = ratyp_detail::divExact(nu, h);
    const std::int64_t de = b1 * ratyp_detail::divExact(d, h);
    if (!ratyp_detail::inBounds(de)) {
        fallback();
        return *this;
    }
    m_u.q.nu = static_cast<std::int32_t>(nu);
    m_u.q.de = static_cast<std::int32_t>(de);
    return *this;
}

// The floating cases first, inline: after an overflow they are the common ones.
inline ratyp& ratyp::operator+=(const ratyp& r)
{
    if (!m_isrational) {
        m_u.fl += r.to_double();
        return *this;
    }
    // Exact zero on either side: the general steps give the other side
    // unchanged, unless it is the one numerator beyond the bounds (a sum may
    // end there), which they turn into a double.
    if (r.m_isrational && r.m_u.q.nu == 0 && (m_u.q.nu <= nu_max_int || m_u.q.de == 1))
        return *this;
    if (r.m_isrational && m_u.q.nu == 0 && (r.m_u.q.nu <= nu_max_int || r.m_u.q.de == 1)) {
        *this = r;
        return *this;
    }
    return addSub(r, false);
}

inline ratyp& ratyp::operator-=(const ratyp& r) { return addSub(r, true); }

inline ratyp& ratyp::operator*=(const ratyp& r) {
    if (!m_isrational) {
        m_u.fl *= r.to_double();
        return *this;
    }
    if (!r.m_isrational) {
        set_float(to_double() * r.m_u.fl);
        return *this;
    }
    return mulExact(r);
}

inline ratyp& ratyp::mulExact(const ratyp& r) {
    const std::int64_t a = m_u.q.nu, b = m_u.q.de, c = r.m_u.q.nu, d = r.m_u.q.de;
    // A zero factor gives 0/1 without overflow whatever the other one is.
    if (a == 0) return *this;
    if (c == 0) {
        m_u.q.nu = 0;
        m_u.q.de = 1;
        return *this;
    }
    const std::int64_t g1 = d == 1 ? 1 : ratyp_detail::gcd(a, d), g2 = b == 1 ? 1 : ratyp_detail::gcd(c, b);
    const std::int64_t nu = ratyp_detail::divExact(a, g1) * ratyp_detail::divExact(c, g2);
    const std::int64_t de = ratyp_detail::divExact(b, g2) * ratyp_detail::divExact(d, g1);
    if (!ratyp_detail::inBounds(nu) || !ratyp_detail::inBounds(de)) {
        set_float((double(a) / double(b)) * (double(c) / double(d)));
    } else {
        m_u.q.nu = static_cast<std::int32_t>(nu);
        m_u.q.de = static_cast<std::int32_t>(de);
    }
    return *this;
}

}  // namespace zem
