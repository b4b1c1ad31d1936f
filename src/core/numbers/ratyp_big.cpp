// The unbounded mode's big fractions on FLINT's fmpq. A value below 2^62
// in magnitude stays inline in an fmpz, so the fractions just beyond the
// 32-bit bounds cost no allocation beyond the BigRat itself.

#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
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

// FLINT keeps every integer below 2^62 inline, so one beyond the inline
// form is beyond the bounds too.
bool fitsBounds(const fmpz_t z)
{
    return !COEFF_IS_MPZ(*z) && *z >= nu_min_int && *z <= nu_max_int;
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

// Dyadic fractions (the denominator a power of two: the walks' weights and
// everything they sum to) are added and multiplied by shifts: the gcd of a
// dyadic sum or product with its denominator is its lowest set bit, so no
// general gcd or exact division is needed. The limbs are worked in scratch
// on the stack and written to the result once.
namespace dyadic {

constexpr mp_size_t StackLimbs = 48;

// The magnitude and sign of an fmpz as limbs; an inline value lends its
// own word.
struct Mag {
    const mp_limb_t* d;
    mp_size_t n;
    bool neg;
    mp_limb_t word;
    explicit Mag(const fmpz_t z)
    {
        if (COEFF_IS_MPZ(*z)) {
            const __mpz_struct* m = COEFF_TO_PTR(*z);
            neg = m->_mp_size < 0;
            n = neg ? -mp_size_t(m->_mp_size) : mp_size_t(m->_mp_size);
            d = m->_mp_d;
        } else {
            const slong v = *z;
            neg = v < 0;
            word = neg ? mp_limb_t(0) - mp_limb_t(v) : mp_limb_t(v);
            n = v != 0;
            d = &word;
        }
    }
    bool isOne() const { return n == 1 && d[0] == 1; }
    Mag(const Mag&) = delete;
    Mag& operator=(const Mag&) = delete;
};

// Limbs on the stack, on the heap beyond StackLimbs.
class Scratch {
public:
    explicit Scratch(mp_size_t n) : m_p(n <= StackLimbs ? m_stack : new mp_limb_t[std::size_t(n)]) {}
    ~Scratch()
    {
        if (m_p != m_stack)
            delete[] m_p;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    mp_limb_t* get() { return m_p; }

private:
    mp_limb_t m_stack[StackLimbs];
    mp_limb_t* m_p;
};

// k with d = 2^k, for a positive d.
inline bool exponentOf(const fmpz_t d, ulong& k)
{
    if (!COEFF_IS_MPZ(*d)) {
        const ulong v = ulong(*d);
        if (v == 0 || (v & (v - 1)))
            return false;
        k = ulong(__builtin_ctzll(v));
        return true;
    }
    const __mpz_struct* m = COEFF_TO_PTR(*d);
    const mp_size_t n = m->_mp_size;
    const mp_limb_t* p = m->_mp_d;
    const mp_limb_t top = p[n - 1];
    if (top & (top - 1))
        return false;
    mp_limb_t low = 0;
    for (mp_size_t i = 0; i + 1 < n; ++i)
        low |= p[i];
    if (low != 0)
        return false;
    k = ulong(n - 1) * GMP_NUMB_BITS + ulong(__builtin_ctzll(top));
    return true;
}

inline mp_size_t normalized(const mp_limb_t* d, mp_size_t n)
{
    while (n > 0 && d[n - 1] == 0)
        --n;
    return n;
}

// Room for n limbs in z's own integer, which becomes (or stays) an mpz.
inline __mpz_struct* mpzWithRoom(fmpz_t z, mp_size_t n, mp_limb_t*& w)
{
    __mpz_struct* m = COEFF_IS_MPZ(*z) ? COEFF_TO_PTR(*z) : _fmpz_promote(z);
    w = m->_mp_alloc >= n ? m->_mp_d : mpz_limbs_write(m, n);
    return m;
}

// z = the signed integer of n limbs (no leading zero limb), inline when it fits.
inline void setLimbs(fmpz_t z, const mp_limb_t* d, mp_size_t n, bool neg)
{
    if (n == 0) {
        fmpz_zero(z);
        return;
    }
    if (n == 1 && d[0] <= mp_limb_t(COEFF_MAX)) {
        fmpz_set_si(z, neg ? -slong(d[0]) : slong(d[0]));
        return;
    }
    mp_limb_t* w;
    __mpz_struct* m = mpzWithRoom(z, n, w);
    std::copy(d, d + n, w);
    m->_mp_size = int(neg ? -n : n);
}

// z = 2^k.
inline void setPowerOfTwo(fmpz_t z, ulong k)
{
    if (k < SMALL_FMPZ_BITCOUNT_MAX) {
        fmpz_set_ui(z, ulong(1) << k);
        return;
    }
    const mp_size_t n = mp_size_t(k / GMP_NUMB_BITS) + 1;
    mp_limb_t* w;
    __mpz_struct* m = mpzWithRoom(z, n, w);
    std::fill(w, w + n - 1, mp_limb_t(0));
    w[n - 1] = mp_limb_t(1) << (k % GMP_NUMB_BITS);
    m->_mp_size = int(n);
}

// out = u * 2^s (n limbs, n >= 1); out has room for n + s / 64 + 1 limbs.
// Returns the size of out.
inline mp_size_t shiftedLeft(mp_limb_t* out, const mp_limb_t* u, mp_size_t n, ulong s)
{
    const mp_size_t z = mp_size_t(s / GMP_NUMB_BITS);
    const unsigned bits = unsigned(s % GMP_NUMB_BITS);
    std::fill(out, out + z, mp_limb_t(0));
    if (bits == 0) {
        std::copy(u, u + n, out + z);
        return z + n;
    }
    const mp_limb_t carry = mpn_lshift(out + z, u, n, bits);
    out[z + n] = carry;
    return z + n + (carry != 0);
}

// r = x + y * z (x - y * z with subtract), reduced, when the three
// denominators are powers of two; false, r untouched, when one is not.
// r may be any of x, y and z: every operand is read before r is written.
bool addmul(fmpq_t r, const fmpq* x, const fmpq* y, const fmpq* z, bool subtract)
{
    ulong kx = 0, ky = 0, kz = 0;
    if (!exponentOf(fmpq_denref(x), kx) || !exponentOf(fmpq_denref(y), ky) || !exponentOf(fmpq_denref(z), kz))
        return false;
    const Mag mx(fmpq_numref(x)), my(fmpq_numref(y)), mz(fmpq_numref(z));
    if (my.n == 0 || mz.n == 0) {
        if (r != x)
            fmpq_set(r, x);
        return true;
    }
    const ulong kp = ky + kz;
    const ulong gap = kx > kp ? kx - kp : kp - kx;
    const mp_size_t room = std::max(mx.n, my.n + mz.n) + mp_size_t(gap / GMP_NUMB_BITS) + 2;
    // The product's numerator p, over 2^kp; a unit factor (the weights'
    // numerators often are) lends the other one's limbs.
    const bool unit = my.isOne() || mz.isOne();
    Scratch pbuf(unit ? 0 : my.n + mz.n), ubuf(room), sbuf(room);
    const mp_limb_t* p;
    mp_size_t pn;
    if (unit) {
        p = my.isOne() ? mz.d : my.d;
        pn = my.isOne() ? mz.n : my.n;
    } else {
        mp_limb_t* q = pbuf.get();
        if (my.n >= mz.n)
            mpn_mul(q, my.d, my.n, mz.d, mz.n);
        else
            mpn_mul(q, mz.d, mz.n, my.d, my.n);
        p = q;
        pn = normalized(q, my.n + mz.n);
    }
    const bool pneg = (my.neg != mz.neg) != subtract;

    // The sum's numerator s, over 2^k: the term of the smaller exponent is
    // shifted onto the larger one.
    const mp_limb_t* s = p;
    mp_size_t sn = pn;
    bool sneg = pneg;
    ulong k = kp;
    if (mx.n != 0) {
        const mp_limb_t* a;  // the term not shifted
        mp_size_t an;
        bool aneg;
        mp_limb_t* b = ubuf.get();  // the shifted one
        mp_size_t bn;
        bool bneg;
        if (kx >= kp) {
            k = kx;
            a = mx.d;
            an = mx.n;
            aneg = mx.neg;
            bn = shiftedLeft(b, p, pn, gap);
            bneg = pneg;
        } else {
            a = p;
            an = pn;
            aneg = pneg;
            bn = shiftedLeft(b, mx.d, mx.n, gap);
            bneg = mx.neg;
        }
        const mp_limb_t* hi = a;
        const mp_limb_t* lo = b;
        mp_size_t hiN = an, loN = bn;
        bool hiNeg = aneg, loNeg = bneg;
        if (an < bn) {
            std::swap(hi, lo);
            std::swap(hiN, loN);
            std::swap(hiNeg, loNeg);
        }
        mp_limb_t* t = sbuf.get();
        if (hiNeg == loNeg) {
            const mp_limb_t c = mpn_add(t, hi, hiN, lo, loN);
            t[hiN] = c;
            sn = hiN + (c != 0);
            sneg = hiNeg;
        } else {
            const int cmp = hiN != loN ? 1 : mpn_cmp(hi, lo, hiN);
            if (cmp == 0) {
                fmpz_zero(fmpq_numref(r));
                fmpz_one(fmpq_denref(r));
                return true;
            }
            if (cmp > 0) {
                mpn_sub(t, hi, hiN, lo, loN);
                sneg = hiNeg;
            } else {
                mpn_sub_n(t, lo, hi, hiN);
                sneg = loNeg;
            }
            sn = normalized(t, hiN);
        }
        s = t;
    }

    // The lowest set bit of s is the power of two it shares with 2^k.
    const ulong cut = std::min(ulong(mpn_scan1(s, 0)), k);
    const mp_size_t zl = mp_size_t(cut / GMP_NUMB_BITS);
    const unsigned bits = unsigned(cut % GMP_NUMB_BITS);
    if (bits != 0) {
        mp_limb_t* w = sbuf.get();  // s itself, or p
        mpn_rshift(w, s + zl, sn - zl, bits);
        s = w;
        sn = normalized(w, sn - zl);
    } else {
        s += zl;
        sn -= zl;
    }
    setLimbs(fmpq_numref(r), s, sn, sneg);
    if (r != x || k - cut != kx)
        setPowerOfTwo(fmpq_denref(r), k - cut);
    return true;
}

}  // namespace dyadic

// 1/1, inline (FLINT's small integers need no allocation, so it is shared read-only).
const fmpq* one()
{
    static const fmpq q = {WORD(1), WORD(1)};
    return &q;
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
    case Op::Add:
        if (!dyadic::addmul(res, a, one(), b, false))
            fmpq_add(res, a, b);
        break;
    case Op::Sub:
        if (!dyadic::addmul(res, a, one(), b, true))
            fmpq_sub(res, a, b);
        break;
    case Op::Mul:
        // res is 0/1 here.
        if (!dyadic::addmul(res, res, a, b, false))
            fmpq_mul(res, a, b);
        break;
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
        if (!dyadic::addmul(m_u.big->v, m_u.big->v, pa, pb, subtract)) {
            if (subtract)
                fmpq_submul(m_u.big->v, pa, pb);
            else
                fmpq_addmul(m_u.big->v, pa, pb);
        }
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
        if (!dyadic::addmul(r, r, pa, pb, subtract)) {
            if (subtract)
                fmpq_submul(r, pa, pb);
            else
                fmpq_addmul(r, pa, pb);
        }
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
