// The unbounded mode's big fractions on FLINT's fmpq. A value below 2^62
// in magnitude stays inline in an fmpz, so the fractions just beyond the
// 32-bit bounds cost no allocation beyond the BigRat itself.

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/numbers/big_rat.h"
#include "core/numbers/ratyp.h"

namespace zem {

struct BigRat {
    fmpq_t v;
    BigRat() { fmpq_init(v); }
    ~BigRat() { fmpq_clear(v); }
    BigRat(const BigRat&) = delete;
    BigRat& operator=(const BigRat&) = delete;
};

namespace {

// A Small value as an fmpq, inline (no allocation).
void loadSmall(fmpq_t out, std::int64_t nu, std::int64_t de)
{
    fmpz_set_si(fmpq_numref(out), slong(nu));
    fmpz_set_si(fmpq_denref(out), slong(de));
}

bool fitsBounds(const fmpz_t z)
{
    if (!fmpz_fits_si(z))
        return false;
    const slong v = fmpz_get_si(z);
    return v >= nu_min_int && v <= nu_max_int;
}

// An exact value's fraction: a big one's own, a small one's in tmp.
const fmpq* fracOf(const ratyp& r, fmpq_t tmp, const BigRat* big)
{
    if (big)
        return big->v;
    loadSmall(tmp, r.nu(), r.de());
    return tmp;
}

// Correctly rounded |num|/den (den > 0, num != 0) with the sign of num.
double roundedQuotient(const fmpz_t num, const fmpz_t den)
{
    const int sign = fmpz_sgn(num);
    const slong e = slong(fmpz_bits(num)) - slong(fmpz_bits(den));
    // The value lies in [2^(e-1), 2^(e+1)).
    if (e > 1026)
        return sign * HUGE_VAL;
    if (e < -1080)
        return sign * 0.0;
    // 55 or 56 bits of quotient for a normal result; for a subnormal one the
    // quotient counts quarters of the smallest subnormal step.
    const bool subnormal = e - 1 < -1022;
    const slong s = subnormal ? 1076 : 55 - e;
    fmpz_t a, b, q, r;
    fmpz_init(a);
    fmpz_init(b);
    fmpz_init(q);
    fmpz_init(r);
    fmpz_abs(a, num);
    fmpz_set(b, den);
    if (s >= 0)
        fmpz_mul_2exp(a, a, ulong(s));
    else
        fmpz_mul_2exp(b, b, ulong(-s));
    fmpz_fdiv_qr(q, r, a, b);
    // Round to odd: a dropped remainder marks the lowest bit, below the
    // rounding position, so the one rounding to nearest below is exact.
    std::uint64_t m = fmpz_get_ui(q) | (fmpz_is_zero(r) ? 0u : 1u);
    fmpz_clear(a);
    fmpz_clear(b);
    fmpz_clear(q);
    fmpz_clear(r);
    double x;
    if (subnormal) {
        const std::uint64_t low = m & 3;
        m >>= 2;
        if (low > 2 || (low == 2 && (m & 1)))
            ++m;
        x = std::ldexp(double(m), -1074);
    } else {
        x = std::ldexp(double(m), int(-s));
    }
    return sign < 0 ? -x : x;
}

std::string fmpzText(const fmpz_t z)
{
    char* c = fmpz_get_str(nullptr, 10, z);
    std::string s(c);
    flint_free(c);
    return s;
}

// [+-]?[0-9]+ into z.
bool parseInteger(std::string_view s, fmpz_t z)
{
    if (!BigAccess::isLongInteger(s))
        return false;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    const std::string digits(s);
    if (fmpz_set_str(z, digits.c_str(), 10) != 0)
        return false;
    if (neg)
        fmpz_neg(z, z);
    return true;
}

}  // namespace

BigRat* ratyp::cloneBig(const BigRat* b)
{
    auto* c = new BigRat;
    fmpq_set(c->v, b->v);
    return c;
}

void ratyp::freeBig(BigRat* b) noexcept { delete b; }

double ratyp::bigToDouble(const BigRat* b) { return roundedQuotient(fmpq_numref(b->v), fmpq_denref(b->v)); }

std::size_t ratyp::bigBytes(const BigRat* b)
{
    std::size_t n = sizeof(BigRat);
    for (const fmpz* z : {fmpq_numref(b->v), fmpq_denref(b->v)}) {
        if (COEFF_IS_MPZ(*z)) {
            const __mpz_struct* m = COEFF_TO_PTR(*z);
            n += sizeof(__mpz_struct) + std::size_t(m->_mp_alloc) * sizeof(mp_limb_t);
        }
    }
    return n;
}

// Stores the canonical q (reduced, positive denominator): Small when both
// parts fit the bounds, else Big. q is left unspecified.
struct BigStore {
    static void put(ratyp& r, fmpq_t q)
    {
        if (fitsBounds(fmpq_numref(q)) && fitsBounds(fmpq_denref(q))) {
            const auto nu = std::int32_t(fmpz_get_si(fmpq_numref(q)));
            const auto de = std::int32_t(fmpz_get_si(fmpq_denref(q)));
            if (r.m_form == ratyp::Big)
                ratyp::freeBig(r.m_u.big);
            r.m_u.q.nu = nu;
            r.m_u.q.de = nu == 0 ? 1 : de;
            r.m_form = ratyp::Small;
            return;
        }
        if (r.m_form != ratyp::Big) {
            r.m_u.big = new BigRat;
            r.m_form = ratyp::Big;
        }
        fmpq_swap(r.m_u.big->v, q);
    }
};

ratyp& ratyp::bigOp(Op op, const ratyp& r)
{
    fmpq_t ta, tb, res;
    fmpq_init(ta);
    fmpq_init(tb);
    fmpq_init(res);
    const fmpq* a = fracOf(*this, ta, m_form == Big ? m_u.big : nullptr);
    const fmpq* b = fracOf(r, tb, r.m_form == Big ? r.m_u.big : nullptr);
    switch (op) {
    case Op::Add: fmpq_add(res, a, b); break;
    case Op::Sub: fmpq_sub(res, a, b); break;
    case Op::Mul: fmpq_mul(res, a, b); break;
    case Op::Div: fmpq_div(res, a, b); break;
    }
    BigStore::put(*this, res);
    fmpq_clear(ta);
    fmpq_clear(tb);
    fmpq_clear(res);
    return *this;
}

void ratyp::bigFromSmall(Op op, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    fmpq_t x, y;
    fmpq_init(x);
    fmpq_init(y);
    loadSmall(x, a, b);
    loadSmall(y, c, d);
    switch (op) {
    case Op::Add: fmpq_add(x, x, y); break;
    case Op::Sub: fmpq_sub(x, x, y); break;
    case Op::Mul: fmpq_mul(x, x, y); break;
    case Op::Div: fmpq_div(x, x, y); break;
    }
    BigStore::put(*this, x);
    fmpq_clear(x);
    fmpq_clear(y);
}

void ratyp::setBigInt(std::int64_t n, std::int64_t d)
{
    fmpq_t x;
    fmpq_init(x);
    loadSmall(x, n, d);
    fmpq_canonicalise(x);
    if (m_form == Float) {
        m_u.q = Frac{0, 1};
        m_form = Small;
    }
    BigStore::put(*this, x);
    fmpq_clear(x);
}

void ratyp::add_product_exact(const ratyp& a, const ratyp& b, bool subtract)
{
    if (a.is_exact_zero() || b.is_exact_zero())
        return;
    fmpq_t ta, tb;
    fmpq_init(ta);
    fmpq_init(tb);
    const fmpq* pa = fracOf(a, ta, a.m_form == Big ? a.m_u.big : nullptr);
    const fmpq* pb = fracOf(b, tb, b.m_form == Big ? b.m_u.big : nullptr);
    if (m_form == Big) {
        // In place: the sum keeps the storage of this value.
        if (subtract)
            fmpq_submul(m_u.big->v, pa, pb);
        else
            fmpq_addmul(m_u.big->v, pa, pb);
        if (fitsBounds(fmpq_numref(m_u.big->v)) && fitsBounds(fmpq_denref(m_u.big->v))) {
            fmpq_t r;
            fmpq_init(r);
            fmpq_swap(r, m_u.big->v);
            BigStore::put(*this, r);
            fmpq_clear(r);
        }
    } else {
        fmpq_t r;
        fmpq_init(r);
        loadSmall(r, m_u.q.nu, m_u.q.de);
        if (subtract)
            fmpq_submul(r, pa, pb);
        else
            fmpq_addmul(r, pa, pb);
        BigStore::put(*this, r);
        fmpq_clear(r);
    }
    fmpq_clear(ta);
    fmpq_clear(tb);
}

int BigAccess::compare(const ratyp& x, const ratyp& y)
{
    fmpq_t tx, ty;
    fmpq_init(tx);
    fmpq_init(ty);
    const int c = fmpq_cmp(fracOf(x, tx, x.is_big() ? x.m_u.big : nullptr),
                           fracOf(y, ty, y.is_big() ? y.m_u.big : nullptr));
    fmpq_clear(tx);
    fmpq_clear(ty);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int BigAccess::compareInt(const ratyp& x, std::int64_t i)
{
    fmpq_t tx, ty;
    fmpq_init(tx);
    fmpq_init(ty);
    loadSmall(ty, i, 1);
    const int c = fmpq_cmp(fracOf(x, tx, x.is_big() ? x.m_u.big : nullptr), ty);
    fmpq_clear(tx);
    fmpq_clear(ty);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool BigAccess::equalsInt(const ratyp& x, std::int64_t i) { return x.isrational() && compareInt(x, i) == 0; }

std::string BigAccess::numText(const ratyp& x)
{
    if (!x.is_big())
        return x.nu_text();
    return fmpzText(fmpq_numref(x.m_u.big->v));
}

std::string BigAccess::denText(const ratyp& x)
{
    if (!x.is_big())
        return x.de_text();
    return fmpzText(fmpq_denref(x.m_u.big->v));
}

bool BigAccess::isLongInteger(std::string_view s)
{
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

bool BigAccess::fromLongText(ratyp& r, std::string_view nu, std::string_view de)
{
    fmpq_t q;
    fmpq_init(q);
    bool ok = parseInteger(nu, fmpq_numref(q)) && parseInteger(de, fmpq_denref(q)) && !fmpz_is_zero(fmpq_denref(q));
    if (ok) {
        fmpq_canonicalise(q);
        const bool fits = fitsBounds(fmpq_numref(q)) && fitsBounds(fmpq_denref(q));
        if (fits || unbounded_exact()) {
            if (r.m_form == ratyp::Float) {
                r.m_u.q = ratyp::Frac{0, 1};
                r.m_form = ratyp::Small;
            }
            BigStore::put(r, q);
        } else {
            // As the floating reader: no infinite value from a text.
            const double x = roundedQuotient(fmpq_numref(q), fmpq_denref(q));
            ok = std::isfinite(x);
            if (ok)
                r.set_float(x);
        }
    }
    fmpq_clear(q);
    return ok;
}

}  // namespace zem
