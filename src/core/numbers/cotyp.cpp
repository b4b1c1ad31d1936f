/*
 * Divides, compares and converts complex numbers made of two ratyp parts, leaving exactness and
 * rounding to the parts. Formatting goes through one template that places the signs and the "i",
 * while each caller supplies the text of a part. Parsing runs the other way: from_text trims
 * blanks and finds the "i", then fromParts cuts the rest into the part texts.
 */
#include "core/numbers/cotyp.h"

#include <cmath>

namespace zem {

cotyp::cotyp(std::int32_t re_nu, std::int32_t re_de, std::int32_t im_nu, std::int32_t im_de)
    : m_re(re_nu, re_de), m_im(im_nu, im_de)
{}

cotyp& cotyp::operator/=(const cotyp& r)
{
    // Everything is worked out in locals, so a divisor that is *this is still read whole.
    // (1+2i)/(3+4i) has den 25, re 11 and im 2, giving 11/25+2/25i.
    const ratyp den = r.m_re * r.m_re + r.m_im * r.m_im;
    ratyp re = m_re * r.m_re + m_im * r.m_im;
    ratyp im = m_im * r.m_re - m_re * r.m_im;
    re /= den;  // throws before anything changes
    im /= den;
    m_re = re;
    m_im = im;
    return *this;
}

bool cotyp::add_product_exact(const cotyp& p, const View& v)
{
    const ratyp::Borrowed c(v.re), d(v.im);
    const ratyp& qc = c.get();
    const ratyp& qd = d.get();
    if (!m_re.isrational() || !m_im.isrational() || !p.m_re.isrational() || !p.m_im.isrational() || !qc.isrational() ||
        !qd.isrational())
        return false;
    // re += a*c - b*d, im += b*c + a*d
    m_re.add_product_exact(p.m_re, qc, false);
    m_re.add_product_exact(p.m_im, qd, true);
    m_im.add_product_exact(p.m_im, qc, false);
    m_im.add_product_exact(p.m_re, qd, false);
    return true;
}

bool operator==(const cotyp& a, const cotyp& b)
{
    return a.m_re == b.m_re && a.m_im == b.m_im;
}

bool operator==(const cotyp& a, const ratyp& x)
{
    return a.m_re == x && a.m_im.is_zero();
}

ratyp cotyp::qq() const
{
    return m_re * m_re + m_im * m_im;
}

double cotyp::qa() const
{
    return std::sqrt(qq().to_double());
}

namespace {

template <class PartText>
std::string shaped(const ratyp& re, const ratyp& im, PartText text)
{
    if (im.is_zero())
        return text(re);
    if (re.is_zero())
        return text(im) + "i";
    // A negative part's text brings its own minus sign, so no "+" goes between: 1/2 and -3 give
    // "1/2-3i".
    if (im < 0)
        return text(re) + text(im) + "i";
    return text(re) + "+" + text(im) + "i";
}

}  // namespace

std::string cotyp::to_text() const
{
    return shaped(m_re, m_im, [](const ratyp& r) { return r.to_text(); });
}

std::string cotyp::to_file_text() const
{
    return shaped(m_re, m_im, [](const ratyp& r) { return r.to_file_text(); });
}

std::string cotyp::to_text_w(int w) const
{
    std::string s = to_text();
    // With w = 30 a text of up to 33 characters stays whole; a longer one has each part written
    // anew with h = 15.
    if (static_cast<int>(s.size()) <= w + 3)
        return s;
    const int h = w / 2;
    return shaped(m_re, m_im, [h](const ratyp& r) { return r.to_text_w(h); });
}

bool cotyp::from_text(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    const std::string_view s = text.substr(b, e - b);

    const std::size_t p = s.find('i');
    if (p == std::string_view::npos) {
        m_im = ratyp();
        return m_re.from_text(s);
    }
    if (p + 1 != s.size())
        return false;
    if (p == 0 || s[p - 1] == '+' || s[p - 1] == '-') {
        // "i", "3-i": the unit is implied; only these need a copy.
        std::string t(s);
        // "3-i" becomes "3-1i", which moves the "i" from 2 to 3, hence p + 1.
        t.insert(p, "1");
        return fromParts(t, p + 1);
    }
    return fromParts(s, p);
}

// s = [real part] imaginary part, "i" at p.
bool cotyp::fromParts(std::string_view s, std::size_t p)
{
    std::size_t k = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // A leading sign belongs to the first number, so the search starts behind it. In "1E-3+2i" the
    // "-" is stepped over with the "E" and the split falls at the "+".
    while (k < p && s[k] != '+' && s[k] != '-') {
        if (s[k] == 'E' || s[k] == 'e')
            ++k;  // an exponent's sign does not split
        if (k >= p)
            break;
        ++k;
    }
    if (k >= p) {
        m_re = ratyp();
        return m_im.from_text(s.substr(0, p));
    }
    return m_re.from_text(s.substr(0, k)) && m_im.from_text(s.substr(k, p - k));
}

}  // namespace zem
