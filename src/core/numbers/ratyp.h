#pragma once
// Exact fraction of 32-bit integers that turns into a double on overflow.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace zem {

inline constexpr std::int32_t nu_min_int = -2147483647;  // smallest int32 + 1
inline constexpr std::int32_t nu_max_int = 2147483646;   // largest int32 - 1

class ratyp_error : public std::runtime_error {
public:
    ratyp_error() : std::runtime_error("ratyp error: de=0") {}
};

// The exactness mode. In the 32-bit mode an exact result beyond the bounds
// turns into a double; in the unbounded mode it stays exact, as a big
// fraction held out of line. The mode is read only where a result leaves
// the 32-bit bounds, so the 32-bit path does not look at it.
namespace ratyp_detail {
inline std::atomic<bool> g_unbounded{false};
}
inline bool unbounded_exact()
{
    return ratyp_detail::g_unbounded.load(std::memory_order_relaxed);
}
// Sets the flag only; converting held values is the caller's part.
inline void set_unbounded_exact(bool on)
{
    ratyp_detail::g_unbounded.store(on, std::memory_order_relaxed);
}
// Called by a thread that did arithmetic of the unbounded mode just before
// it ends: FLINT keeps a cache of integers for each thread, which is lost
// (never freed) when the thread ends without giving it back.
void release_thread_big_caches();

// A big fraction (FLINT's fmpq), reduced, beyond the 32-bit bounds.
struct BigRat;

class ratyp {
public:
    // Representation: exact while form() != Float. A Small value is m_nu/m_de
    // with m_de > 0, gcd(|m_nu|, m_de) == 1 and zero as 0/1, both within the
    // bounds; a Big one is a reduced fraction with a part beyond them, owned
    // by this value (copies copy it). A value is Big only when it does not
    // fit Small; the one numerator beyond the bounds that a 32-bit difference
    // may end on (2147483647) stays Small, so comparisons of a Small with a
    // Big value compare values. normalize() restores the exact invariant.
    enum Form : std::uint8_t { Float = 0, Small = 1, Big = 2 };
    // The parts of a Small value.
    struct Frac {
        std::int32_t nu;
        std::int32_t de;
    };
    // The Small value of f, which must satisfy the exact invariant (the
    // result of a bounded step).
    static ratyp from_small(Frac f)
    {
        ratyp r;
        r.m_u.q = f;
        return r;
    }

    constexpr ratyp() = default;
    // The two int32 values beyond the exact bounds are held as doubles (big
    // in the unbounded mode).
    constexpr ratyp(std::int32_t i)  // NOLINT: implicit by design
        : m_u(i >= nu_min_int && i <= nu_max_int ? Parts(i, 1) : Parts(double(i))),
          m_form(i >= nu_min_int && i <= nu_max_int ? Small : Float)
    {
        if (m_form == Float && !std::is_constant_evaluated() && unbounded_exact())
            setBigInt(i, 1);
    }
    ratyp(std::int32_t nu, std::int32_t de);  // normalises; de == 0 throws
    constexpr explicit ratyp(double x) : m_u(x), m_form(Float) {}

    constexpr ratyp(const ratyp& o) : m_u(o.m_u), m_form(o.m_form)
    {
        if (m_form == Big)
            m_u.big = cloneBig(o.m_u.big);
    }
    constexpr ratyp(ratyp&& o) noexcept : m_u(o.m_u), m_form(o.m_form)
    {
        if (m_form == Big) {
            o.m_u.q = Frac{0, 1};
            o.m_form = Small;
        }
    }
    constexpr ratyp& operator=(const ratyp& o)
    {
        if (m_form != Big && o.m_form != Big) {
            m_u = o.m_u;
            m_form = o.m_form;
        } else {
            assignSlow(o);
        }
        return *this;
    }
    constexpr ratyp& operator=(ratyp&& o) noexcept
    {
        if (m_form == Big || o.m_form == Big) {
            swapBits(o);
            return *this;
        }
        m_u = o.m_u;
        m_form = o.m_form;
        return *this;
    }
    constexpr ~ratyp()
    {
        if (m_form == Big)
            freeBig(m_u.big);
    }

    Form form() const { return static_cast<Form>(m_form); }
    bool isrational() const { return m_form != Float; }
    // Exact and within the 32-bit bounds: nu() and de() hold the value.
    bool is_small() const { return m_form == Small; }
    bool is_big() const { return m_form == Big; }
    // nu and de of a value that is not Small and fl of an exact one are not
    // kept: they read as 0, 1 and 0.0.
    std::int32_t nu() const { return m_form == Small ? m_u.q.nu : 0; }
    std::int32_t de() const { return m_form == Small ? m_u.q.de : 1; }
    double fl() const { return m_form == Float ? m_u.fl : 0.0; }
    // Correctly rounded from a big value.
    double to_double() const
    {
        if (m_form == Small)
            return double(m_u.q.nu) / double(m_u.q.de);
        return m_form == Float ? m_u.fl : bigToDouble(m_u.big);
    }
    // Heap bytes that a big value holds besides the 16 bytes of the value.
    std::size_t heap_bytes() const { return m_form == Big ? bigBytes(m_u.big) : 0; }
    // -x of a Small value as 0/1 - x gives it: Small again (nu_min_int turns
    // into the one numerator beyond the bounds that a difference may end on).
    ratyp negated_small() const
    {
        ratyp r;
        r.m_u.q.nu = -m_u.q.nu;
        r.m_u.q.de = m_u.q.de;
        return r;
    }
    // The same value, a big one as a double: what the 32-bit mode holds.
    ratyp to_bounded() const { return m_form == Big ? ratyp(bigToDouble(m_u.big)) : *this; }
    // Decimal numerator and denominator of an exact value ("-3", "4").
    std::string nu_text() const;
    std::string de_text() const;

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

    // Exact zero test (a floating 0.0 counts as zero; a big value is never zero).
    [[gnu::always_inline]] bool is_zero() const
    {
        return m_form == Small ? m_u.q.nu == 0 : m_form == Float && m_u.fl == 0.0;
    }
    // Exact 0/1 (not a floating zero).
    bool is_exact_zero() const { return m_form == Small && m_u.q.nu == 0; }

    // *this += ratyp(x) for any value: the sum of doubles, as the operator
    // gives when one side is floating.
    void add_float(double x)
    {
        if (m_form == Float)
            m_u.fl += x;
        else
            set_float(to_double() + x);
    }

    std::string to_text() const;
    // The text for files and exports that are read back: a non-zero floating
    // value always has a "." or an "E", so it reads back floating.
    std::string to_file_text() const;
    std::string to_text_w(int w) const;
    // Parses s into *this; false leaves the fields unspecified.
    bool from_text(std::string_view s);

    // A bitwise image of a value that does not own a big part: valid while
    // the value it was taken from lives unchanged. Arrays of them need no
    // construction or destruction.
    struct View {
        std::uint64_t bits;
        std::uint8_t form;
        bool is_float() const { return form == Float; }
        bool is_small() const { return form == Small; }
        double fl() const { return std::bit_cast<double>(bits); }  // of a floating value
        Frac frac() const { return std::bit_cast<Frac>(bits); }    // of a Small value
    };
    View view() const { return View{m_u.bits, m_form}; }
    // Lends the value of a view for the life of a Borrowed.
    class Borrowed;

    // *this += a * b (-= with subtract) for three exact values in one exact
    // step without a temporary fraction: the unbounded mode's contribution.
    // The value is the one the two steps give there.
    void add_product_exact(const ratyp& a, const ratyp& b, bool subtract);

private:
    void normalize();
    void set_float(double x)
    {
        if (m_form == Big)
            freeBig(m_u.big);
        m_u.fl = x;
        m_form = Float;
    }
    void set_small(Frac f)
    {
        if (m_form == Big)
            freeBig(m_u.big);
        m_u.q = f;
        m_form = Small;
    }
    ratyp& addSub(const ratyp& r, bool subtract);
    ratyp& mulExact(const ratyp& r);

    // The unbounded mode's steps; Op is the operation of the 32-bit step that
    // did not fit, or the operation on a big operand.
    enum class Op : std::uint8_t { Add, Sub, Mul, Div };
    ratyp& bigOp(Op op, const ratyp& r);
    // The exact result of a/b op c/d, all within 32 bits, when it leaves the bounds.
    void bigFromSmall(Op op, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d);
    // This value becomes the reduced n/d of 64-bit integers, Small when it fits.
    void setBigInt(std::int64_t n, std::int64_t d);
    // The overflow of the 32-bit step a/b op c/d: exact in the unbounded mode,
    // else the double given.
    void overflowed(Op op, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, double x)
    {
        if (unbounded_exact())
            bigFromSmall(op, a, b, c, d);
        else
            set_float(x);
    }
    void sumOverflowed(bool subtract, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d);
    void assignSlow(const ratyp& o);
    constexpr void swapBits(ratyp& o) noexcept
    {
        const Parts u = m_u;
        const std::uint8_t f = m_form;
        m_u = o.m_u;
        m_form = o.m_form;
        o.m_u = u;
        o.m_form = f;
    }
    static BigRat* cloneBig(const BigRat* b);
    static void freeBig(BigRat* b) noexcept;
    static double bigToDouble(const BigRat* b);
    static std::size_t bigBytes(const BigRat* b);
    friend struct BigAccess;
    friend struct BigStore;
    friend class cotyp;  // the complex product's short ways use the exact steps directly

    // 16 bytes: the exact fraction, the double and the pointer to a big
    // fraction share their storage, the form says which one holds the value.
    union Parts {
        Frac q;
        double fl;
        BigRat* big;
        std::uint64_t bits;
        constexpr Parts() : q{0, 1} {}
        constexpr Parts(std::int32_t n, std::int32_t d) : q{n, d} {}
        constexpr explicit Parts(double x) : fl(x) {}
    };
    Parts m_u;
    std::uint8_t m_form = Small;
};

// A ratyp that shows a view's value without owning it: its big part is
// not freed when it ends.
class ratyp::Borrowed {
public:
    explicit Borrowed(const View& v)
    {
        m_r.m_u.bits = v.bits;
        m_r.m_form = v.form;
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed() { m_r.m_form = Small; }
    const ratyp& get() const { return m_r; }

private:
    ratyp m_r;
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

inline std::uint32_t mag(std::int64_t x)
{
    return static_cast<std::uint32_t>(x < 0 ? -x : x);
}

// Binary gcd with the shortcuts that the lattices meet most: a unit, equal
// values, powers of two. Same result as Euclid.
inline std::uint32_t ugcd(std::uint32_t a, std::uint32_t b)
{
    if (a == 1 || b == 1)
        return 1;
    if (a == 0)
        return b;
    if (b == 0 || a == b)
        return a;
    // A power of two (the denominators of most walks): the common low bits.
    if ((a & (a - 1)) == 0)
        return std::min(a, b & (0u - b));
    if ((b & (b - 1)) == 0)
        return std::min(b, a & (0u - a));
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

inline std::int64_t gcd(std::int64_t a, std::int64_t b)
{
    return ugcd(mag(a), mag(b));
}

// x / g for a g >= 1 that divides x: a shift when g is a power of two (exact
// division, so the shift is right for negative x too), which saves most of
// the 64-bit divisions of the walks.
inline std::int64_t divExact(std::int64_t x, std::int64_t g)
{
    if ((g & (g - 1)) == 0)
        return x >> __builtin_ctzll(static_cast<std::uint64_t>(g));
    return x / g;
}

inline bool inBounds(std::int64_t v)
{
    return v >= nu_min_int && v <= nu_max_int;
}

// A denominator (positive) that is a power of two, 1 included.
inline bool isPow2(std::int64_t x)
{
    return (x & (x - 1)) == 0;
}

// The bounded sum's overflow rule, which is not symmetric: a sum equal to
// the largest int32 passes when a <= 0 (after a negated product).
[[gnu::always_inline]] inline bool addOverflows(std::int64_t a, std::int64_t b)
{
    return (a >= 1 && b > 0 && a > nu_max_int - b) || (a <= 0 && b < 0 && a < nu_min_int - b);
}

// The bounded sum x +- y of two Small values into out; false when it leaves
// the bounds (out unspecified). With g = gcd(b, d) for x = a/b, y = c/d:
// nu = a*(d/g) +- c*(b/g), h = gcd(nu, g), de = (b/g)*(d/h); no final full
// gcd. The products are formed in 64 bits and tested against the bounds,
// which is the same as testing by division before multiplying.
[[gnu::always_inline]] inline bool addFrac(ratyp::Frac x, ratyp::Frac y, bool subtract, ratyp::Frac& out)
{
    const std::int64_t a = x.nu, b = x.de, c = y.nu, d = y.de;
    if (b == d) {
        const std::int64_t t = subtract ? -c : c;
        if (addOverflows(a, t))
            return false;
        const std::int64_t nu = a + t;
        if (b == 1) {
            out = ratyp::Frac{static_cast<std::int32_t>(nu), 1};
            return true;
        }
        if (isPow2(b)) {
            // gcd(nu, b): the common low zero bits; a zero sum keeps all of b.
            const int bz = __builtin_ctzll(std::uint64_t(b));
            const int hz = nu == 0 ? bz : std::min(bz, __builtin_ctzll(std::uint64_t(nu)));
            out = ratyp::Frac{static_cast<std::int32_t>(nu >> hz), static_cast<std::int32_t>(b >> hz)};
            return true;
        }
        const std::int64_t h = gcd(nu, b);
        out = ratyp::Frac{static_cast<std::int32_t>(divExact(nu, h)), static_cast<std::int32_t>(divExact(b, h))};
        return true;
    }
    if (isPow2(b) && isPow2(d)) {
        // Both denominators powers of two (the walks'): the same steps with
        // every gcd a common power of two and every division a shift.
        const int m = std::min(__builtin_ctzll(std::uint64_t(b)), __builtin_ctzll(std::uint64_t(d)));
        const std::int64_t b1 = b >> m;
        const std::int64_t cb = c * b1;
        const std::int64_t ad = a * (d >> m);
        const std::int64_t t = subtract ? -cb : cb;
        if (!inBounds(cb) || !inBounds(ad) || addOverflows(ad, t))
            return false;
        const std::int64_t nu = ad + t;
        // gcd(nu, 2^m); a zero sum keeps all of 2^m.
        const int hz = nu == 0 ? m : std::min(m, __builtin_ctzll(std::uint64_t(nu)));
        const std::int64_t de = b1 * (d >> hz);
        if (!inBounds(de))
            return false;
        out = ratyp::Frac{static_cast<std::int32_t>(nu >> hz), static_cast<std::int32_t>(de)};
        return true;
    }
    const std::int64_t g = (b == 1 || d == 1) ? 1 : gcd(b, d);
    const std::int64_t b1 = divExact(b, g);
    const std::int64_t cb = c * b1;
    const std::int64_t ad = a * divExact(d, g);
    const std::int64_t t = subtract ? -cb : cb;
    if (!inBounds(cb) || !inBounds(ad) || addOverflows(ad, t))
        return false;
    std::int64_t nu = ad + t;
    const std::int64_t h = gcd(nu, g);
    nu = divExact(nu, h);
    const std::int64_t de = b1 * divExact(d, h);
    if (!inBounds(de))
        return false;
    out = ratyp::Frac{static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de)};
    return true;
}

// The bounded product x * y of two Small values into out; false when it
// leaves the bounds (out unspecified).
[[gnu::always_inline]] inline bool mulFrac(ratyp::Frac x, ratyp::Frac y, ratyp::Frac& out)
{
    const std::int64_t a = x.nu, b = x.de, c = y.nu, d = y.de;
    // A zero factor gives 0/1 without overflow whatever the other one is.
    if (a == 0) {
        out = x;
        return true;
    }
    if (c == 0) {
        out = ratyp::Frac{0, 1};
        return true;
    }
    if (isPow2(b) && isPow2(d)) {
        // gcd(a, d) and gcd(c, b) are the common low zero bits: shifts.
        const int s1 = std::min(__builtin_ctzll(std::uint64_t(a)), __builtin_ctzll(std::uint64_t(d)));
        const int s2 = std::min(__builtin_ctzll(std::uint64_t(c)), __builtin_ctzll(std::uint64_t(b)));
        const std::int64_t nu = (a >> s1) * (c >> s2);
        const std::int64_t de = (b >> s2) * (d >> s1);
        if (!inBounds(nu) || !inBounds(de))
            return false;
        out = ratyp::Frac{static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de)};
        return true;
    }
    const std::int64_t g1 = d == 1 ? 1 : gcd(a, d), g2 = b == 1 ? 1 : gcd(c, b);
    const std::int64_t nu = divExact(a, g1) * divExact(c, g2);
    const std::int64_t de = divExact(b, g2) * divExact(d, g1);
    if (!inBounds(nu) || !inBounds(de))
        return false;
    out = ratyp::Frac{static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de)};
    return true;
}

}  // namespace ratyp_detail

// The overflow of a bounded sum: the double, or the big result.
// Out of line: building its arguments in the hot steps costs more than the rare call.
[[gnu::noinline, gnu::cold]] inline void ratyp::sumOverflowed(bool subtract, std::int64_t a, std::int64_t b,
                                                              std::int64_t c, std::int64_t d)
{
    const double sign = subtract ? -1.0 : 1.0;
    overflowed(subtract ? Op::Sub : Op::Add, a, b, c, d, double(a) / double(b) + sign * (double(c) / double(d)));
}

inline ratyp& ratyp::addSub(const ratyp& r, bool subtract)
{
    if (m_form == Float) {
        m_u.fl += (subtract ? -1.0 : 1.0) * r.to_double();
        return *this;
    }
    if (r.m_form == Float) {
        set_float(to_double() + (subtract ? -1.0 : 1.0) * r.m_u.fl);
        return *this;
    }
    if (m_form == Big || r.m_form == Big)
        return bigOp(subtract ? Op::Sub : Op::Add, r);
    Frac q;
    if (ratyp_detail::addFrac(m_u.q, r.m_u.q, subtract, q))
        m_u.q = q;
    else
        sumOverflowed(subtract, m_u.q.nu, m_u.q.de, r.m_u.q.nu, r.m_u.q.de);
    return *this;
}

// The floating cases first, inline: after an overflow they are the common ones.
inline ratyp& ratyp::operator+=(const ratyp& r)
{
    if (m_form == Float) {
        m_u.fl += r.to_double();
        return *this;
    }
    // Exact zero on either side: the general steps give the other side
    // unchanged, unless it is the one numerator beyond the bounds (a sum may
    // end there), which they turn into a double.
    if (r.m_form == Small && r.m_u.q.nu == 0 && (m_form == Big || m_u.q.nu <= nu_max_int || m_u.q.de == 1))
        return *this;
    if (m_form == Small && m_u.q.nu == 0 &&
        (r.m_form == Big || (r.m_form == Small && (r.m_u.q.nu <= nu_max_int || r.m_u.q.de == 1)))) {
        *this = r;
        return *this;
    }
    return addSub(r, false);
}

inline ratyp& ratyp::operator-=(const ratyp& r)
{
    return addSub(r, true);
}

inline ratyp& ratyp::operator*=(const ratyp& r)
{
    if (m_form == Float) {
        m_u.fl *= r.to_double();
        return *this;
    }
    if (r.m_form == Float) {
        set_float(to_double() * r.m_u.fl);
        return *this;
    }
    if (m_form == Big || r.m_form == Big)
        return bigOp(Op::Mul, r);
    return mulExact(r);
}

inline ratyp& ratyp::mulExact(const ratyp& r)
{
    Frac q;
    if (ratyp_detail::mulFrac(m_u.q, r.m_u.q, q)) {
        m_u.q = q;
    } else {
        const std::int64_t a = m_u.q.nu, b = m_u.q.de, c = r.m_u.q.nu, d = r.m_u.q.de;
        overflowed(Op::Mul, a, b, c, d, (double(a) / double(b)) * (double(c) / double(d)));
    }
    return *this;
}

}  // namespace zem
