#pragma once
// The quantity at a lattice point: a complex number of two ratyp parts.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/numbers/ratyp.h"

namespace zem {

class cotyp {
public:
    constexpr cotyp() = default;
    constexpr cotyp(std::int32_t i) : m_re(i) {}    // NOLINT: implicit by design
    constexpr cotyp(const ratyp& re) : m_re(re) {}  // NOLINT
    cotyp(std::int32_t re_nu, std::int32_t re_de, std::int32_t im_nu, std::int32_t im_de);
    constexpr cotyp(const ratyp& re, const ratyp& im) : m_re(re), m_im(im) {}

    const ratyp& re() const { return m_re; }
    const ratyp& im() const { return m_im; }

    cotyp& operator+=(const cotyp& r);
    cotyp& operator-=(const cotyp& r);
    cotyp& operator*=(const cotyp& r);
    cotyp& operator/=(const cotyp& r);  // exact zero divisor throws ratyp_error

    friend cotyp operator+(cotyp a, const cotyp& b) { return a += b; }
    friend cotyp operator-(cotyp a, const cotyp& b) { return a -= b; }
    friend cotyp operator*(cotyp a, const cotyp& b) { return a *= b; }
    friend cotyp operator/(cotyp a, const cotyp& b) { return a /= b; }

    friend bool operator==(const cotyp& a, const cotyp& b);
    friend bool operator==(const cotyp& a, const ratyp& x);

    // Zero in the sense of the store: equal to cotyp_zero.
    [[gnu::always_inline]] bool is_zero() const { return m_re.is_zero() && m_im.is_zero(); }

    // *this += cotyp(ratyp(re), ratyp(im)) with floating re and im; true
    // when the sum is zero.
    bool add_float(double re, double im)
    {
        m_re.add_float(re);
        m_im.add_float(im);
        return m_re.m_u.fl == 0.0 && m_im.m_u.fl == 0.0;
    }

    ratyp qq() const;  // |q|^2, exact while possible
    double qre() const { return m_re.to_double(); }
    double qim() const { return m_im.to_double(); }
    double qa() const;  // |q|

    std::string to_text() const;
    // to_text with the parts' file texts: what data files and exports write.
    std::string to_file_text() const;
    std::string to_text_w(int w) const;
    bool from_text(std::string_view s);

    // The text of the grids and the List page: to_text, except that a
    // quantity with a big part is shortened by to_text_w's rule (each part at
    // most DisplayWidth/2 significant digits). Values of the 32-bit mode are
    // never shortened.
    static constexpr int DisplayWidth = 30;
    std::string display_text() const { return is_big() ? to_text_w(DisplayWidth) : to_text(); }

    // A part is a big fraction (the unbounded mode).
    bool is_big() const { return m_re.is_big() || m_im.is_big(); }
    // Heap bytes of the big parts.
    std::size_t heap_bytes() const { return m_re.heap_bytes() + m_im.heap_bytes(); }
    // The value the 32-bit mode holds: big parts as doubles.
    cotyp to_bounded() const { return cotyp(m_re.to_bounded(), m_im.to_bounded()); }

    // A bitwise image that does not own big parts (see ratyp::View).
    struct View {
        ratyp::View re;
        ratyp::View im;
    };
    View view() const { return View{m_re.view(), m_im.view()}; }
    // p * (the value of v), the same steps as p * q.
    friend cotyp mul_view(const cotyp& p, const View& v);
    // *this += p * (value of v) in place when every part of the three is
    // exact (the value *this += p * q gives in the unbounded mode); false,
    // and nothing changed, when a part is floating.
    bool add_product_exact(const cotyp& p, const View& v);
    static bool mul_small(ratyp::Frac a, ratyp::Frac b, ratyp::Frac c, ratyp::Frac d, ratyp::Frac& re, ratyp::Frac& im);
    // *this += (re + im i) for Small parts on both sides; false, and
    // nothing changed, when a sum leaves the bounds or a part of *this is
    // not Small. zero tells whether the sum is zero.
    bool add_small(ratyp::Frac re, ratyp::Frac im, bool& zero)
    {
        if (!m_re.is_small() || !m_im.is_small())
            return false;
        ratyp::Frac r, i = m_im.m_u.q;
        if (!ratyp_detail::addFrac(m_re.m_u.q, re, false, r))
            return false;
        // x + 0/1 is x, except for the one numerator beyond the bounds over
        // a denominator other than 1, which the sum turns floating.
        if ((im.nu != 0 || (i.nu > nu_max_int && i.de != 1)) && !ratyp_detail::addFrac(m_im.m_u.q, im, false, i))
            return false;
        m_re.m_u.q = r;
        m_im.m_u.q = i;
        zero = r.nu == 0 && i.nu == 0;
        return true;
    }
    // The quantity of two Small parts.
    static cotyp from_small(ratyp::Frac re, ratyp::Frac im)
    {
        return cotyp(ratyp::from_small(re), ratyp::from_small(im));
    }
    // *this = cotyp::from_small(re, im), or cotyp(ratyp(re), ratyp(im)) of
    // doubles, without a temporary.
    void set_small(ratyp::Frac re, ratyp::Frac im)
    {
        m_re.set_small(re);
        m_im.set_small(im);
    }
    void set_float(double re, double im)
    {
        m_re.set_float(re);
        m_im.set_float(im);
    }

private:
    void mulBy(const ratyp& c, const ratyp& d);
    bool fromParts(std::string_view s, std::size_t p);

    ratyp m_re;
    ratyp m_im;
};

inline constexpr cotyp cotyp_zero{};

// Inline: the Algadd step makes one product and one sum per contribution.
inline cotyp& cotyp::operator+=(const cotyp& r)
{
    m_re += r.m_re;
    m_im += r.m_im;
    return *this;
}

inline cotyp& cotyp::operator-=(const cotyp& r)
{
    m_re -= r.m_re;
    m_im -= r.m_im;
    return *this;
}

inline cotyp& cotyp::operator*=(const cotyp& r)
{
    if (&r == this) {
        // The steps change the parts they still read.
        const cotyp copy(r);
        mulBy(copy.m_re, copy.m_im);
        return *this;
    }
    mulBy(r.m_re, r.m_im);
    return *this;
}

inline cotyp mul_view(const cotyp& p, const cotyp::View& v)
{
    const ratyp::Borrowed c(v.re), d(v.im);
    cotyp r(p);
    r.mulBy(c.get(), d.get());
    return r;
}

// (a + b i) * (c + d i) of four Small values as the product's steps give
// it, when every step stays within the bounds; false when one does not
// (then the general steps give the floating or big results). All results
// are reduced fractions, so any sequence of bounded steps that forms the
// same products and sums gives the same bits; where a part is zero or
// b = +-a, the products that the general steps would form twice, or that
// give 0/1, are formed once or not at all, and the sums that remain are
// the same sums of the same operands (adding 0/1 to a product or
// subtracting one from 0/1 is exact). Where b = -a, -(a c) is b c unless
// its numerator is nu_min_int, whose negation is beyond the bounds: that
// case is left to the general steps.
inline bool cotyp::mul_small(ratyp::Frac a, ratyp::Frac b, ratyp::Frac c, ratyp::Frac d, ratyp::Frac& re,
                             ratyp::Frac& im)
{
    using ratyp_detail::addFrac;
    using ratyp_detail::mulFrac;
    const bool a0 = a.nu == 0, b0 = b.nu == 0, c0 = c.nu == 0, d0 = d.nu == 0;
    if (b0 && d0) {
        // Two real numbers: a * 0/1 is 0/1.
        im = b;
        return mulFrac(a, c, re);
    }
    if (b0 || d0) {
        // a c + (a d) i, or a c + (b c) i.
        return mulFrac(a, c, re) && mulFrac(b0 ? a : b, b0 ? d : c, im);
    }
    ratyp::Frac p, q;
    if (a0 || c0) {
        // -(b d) + (b c) i, or -(b d) + (a d) i; 0/1 - x is -x for every
        // product x, also for the numerator nu_min_int.
        if (!mulFrac(b, d, p) || !mulFrac(a0 ? b : a, a0 ? c : d, im))
            return false;
        re = ratyp::Frac{-p.nu, p.de};
        return true;
    }
    if (a.de == b.de && (a.nu == b.nu || a.nu == -b.nu)) {
        // b = s a: b d = s (a d) and b c = s (a c).
        if (!mulFrac(a, c, p) || !mulFrac(a, d, q))
            return false;
        if (a.nu == b.nu)
            return addFrac(p, q, true, re) && addFrac(p, q, false, im);
        if (p.nu == nu_min_int || q.nu == nu_min_int)
            return false;
        return addFrac(p, ratyp::Frac{-q.nu, q.de}, true, re) && addFrac(ratyp::Frac{-p.nu, p.de}, q, false, im);
    }
    // re = a c - b d, im = b c + a d.
    ratyp::Frac r, s;
    return mulFrac(b, d, q) && mulFrac(a, c, p) && addFrac(p, q, true, re) && mulFrac(b, c, r) && mulFrac(a, d, s) &&
           addFrac(r, s, false, im);
}

// *this * (c + d i).
inline void cotyp::mulBy(const ratyp& c, const ratyp& d)
{
    // Fixed evaluation order, so floating results are reproducible.
    const bool reFl = !m_re.isrational(), imFl = !m_im.isrational();
    const bool rreFl = !c.isrational(), rimFl = !d.isrational();
    if ((reFl || rreFl) && (imFl || rimFl) && (imFl || rreFl) && (reFl || rimFl)) {
        // Every product has a floating factor, so every step below is a
        // double operation: the same ones, on doubles directly.
        const double a = m_re.to_double(), b = m_im.to_double(), cd = c.to_double(), dd = d.to_double();
        const double bd = b * dd;
        const double re = a * cd + -1.0 * bd;
        const double im = b * cd + a * dd;
        m_re = ratyp(re);
        m_im = ratyp(im);
        return;
    }
    if (m_im.is_exact_zero() && d.is_exact_zero() && m_re.isrational() && c.isrational()) {
        // Two exact real numbers: the imaginary steps all give 0/1 and
        // subtracting 0/1 leaves the real product as it is.
        m_re *= c;
        return;
    }
    if (m_re.is_small() && m_im.is_small() && c.is_small() && d.is_small()) {
        ratyp::Frac re, im;
        if (mul_small(m_re.m_u.q, m_im.m_u.q, c.m_u.q, d.m_u.q, re, im)) {
            m_re.m_u.q = re;
            m_im.m_u.q = im;
            return;
        }
    }
    const ratyp bd = m_im * d;
    ratyp re = m_re * c;
    re -= bd;
    m_im *= c;
    m_im += m_re * d;
    m_re = std::move(re);
}

}  // namespace zem
