#pragma once
// Exact fraction of 32-bit integers that turns into a double on overflow.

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

    std::string to_text() const;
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
// printf "%.{p}G" with "." whatever the locale.
std::string double_to_text_g(double x, int p);
// Strict integer word: [+-]?[0-9]+ within 32 bits, nothing else.
bool parse_int32(std::string_view s, std::int32_t& out);
// Strict decimal floating text (sign, digits, ".", exponent with E or e); no
// inf/nan spellings, no blanks, finite results only.
bool parse_double(std::string_view s, double& out);

}  // namespace zem
