// The unbounded mode's big fractions on FLINT's fmpq. A value below 2^62
// in magnitude stays inline in an fmpz, so the fractions just beyond the
// 32-bit bounds cost no allocation beyond the BigRat itself.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/numbers/big_rat.h"
#include "core/numbers/ratyp.h"

namespace zem {

void release_thread_big_caches()
{
    flint_cleanup();
}

// One block per value: the fmpq, the two integers its parts point to when
// they are not inline, and their limbs. FLINT only ever reads it (results
// are computed elsewhere and copied in), so its parts need none of FLINT's
// own allocations, and reading a value touches one block instead of five.
struct BigRat {
    fmpq v[1];
    __mpz_struct num, den;  // _mp_alloc: the limbs each has in the block
    mp_limb_t* limbs() { return reinterpret_cast<mp_limb_t*>(this + 1); }
    static std::size_t bytes(mp_size_t numLimbs, mp_size_t denLimbs)
    {
        return sizeof(BigRat) + sizeof(mp_limb_t) * std::size_t(numLimbs + denLimbs);
    }
};
static_assert(alignof(BigRat) >= alignof(mp_limb_t) && sizeof(BigRat) % alignof(mp_limb_t) == 0);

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

// A signed integer as limbs, no leading zero limb (zero: no limbs).
struct Part {
    const mp_limb_t* d;
    mp_size_t n;
    bool neg;
};

// The magnitude and sign of an fmpz as limbs; an inline value lends its
// own word.
struct Mag : Part {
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

// FLINT holds the integer inline (below 2^62): no limbs in the block.
bool isInline(const Part& p)
{
    return p.n == 0 || (p.n == 1 && p.d[0] <= mp_limb_t(COEFF_MAX));
}

bool partInBounds(const Part& p, bool denominator)
{
    if (p.n == 0)
        return !denominator;
    return p.n == 1 && (denominator ? !p.neg && p.d[0] <= mp_limb_t(nu_max_int)
                                    : p.d[0] <= (p.neg ? mp_limb_t(-std::int64_t(nu_min_int)) : mp_limb_t(nu_max_int)));
}

// A block's part: inline in f, or the limbs of p copied to z's limbs.
void writePart(fmpz& f, __mpz_struct& z, const Part& p)
{
    if (isInline(p)) {
        f = p.n == 0 ? 0 : p.neg ? -slong(p.d[0]) : slong(p.d[0]);
        return;
    }
    std::memmove(z._mp_d, p.d, sizeof(mp_limb_t) * std::size_t(p.n));
    z._mp_size = int(p.neg ? -p.n : p.n);
    f = fmpz(PTR_TO_COEFF(&z));
}

BigRat* newBlock(mp_size_t numLimbs, mp_size_t denLimbs)
{
    void* m = std::malloc(BigRat::bytes(numLimbs, denLimbs));
    if (!m)
        throw std::bad_alloc();
    auto* b = static_cast<BigRat*>(m);
    b->num._mp_alloc = int(numLimbs);
    b->num._mp_size = 0;
    b->num._mp_d = b->limbs();
    b->den._mp_alloc = int(denLimbs);
    b->den._mp_size = 0;
    b->den._mp_d = b->limbs() + numLimbs;
    *fmpq_numref(b->v) = 0;
    *fmpq_denref(b->v) = 1;
    return b;
}

// Dyadic fractions (the denominator a power of two: the walks' weights and
// everything they sum to) are added and multiplied by shifts: the gcd of a
// dyadic sum or product with its denominator is its lowest set bit, so no
// general gcd or exact division is needed. The limbs are worked in scratch
// on the stack.
namespace dyadic {

constexpr mp_size_t StackLimbs = 48;

// Limbs on the stack, on the heap beyond StackLimbs.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        if (m_p != m_stack)
            delete[] m_p;
    }
    mp_limb_t* reserve(mp_size_t n)
    {
        if (n > StackLimbs)
            m_p = new mp_limb_t[std::size_t(n)];
        return m_p;
    }
    mp_limb_t* get() { return m_p; }

private:
    mp_limb_t m_stack[StackLimbs];
    mp_limb_t* m_p = m_stack;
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

// A reduced dyadic result num / 2^k; num may lie in the scratch or in an
// operand's limbs.
struct Sum {
    Part num{nullptr, 0, false};
    ulong k = 0;
    Scratch pbuf, ubuf, sbuf;
};

// out = x + y * z (x - y * z with subtract), reduced, when the three
// denominators are powers of two; false when one is not.
bool addmul(Sum& out, const fmpq* x, const fmpq* y, const fmpq* z, bool subtract)
{
    ulong kx = 0, ky = 0, kz = 0;
    if (!exponentOf(fmpq_denref(x), kx) || !exponentOf(fmpq_denref(y), ky) || !exponentOf(fmpq_denref(z), kz))
        return false;
    const Mag mx(fmpq_numref(x)), my(fmpq_numref(y)), mz(fmpq_numref(z));
    if (my.n == 0 || mz.n == 0) {
        // x itself; its limbs are copied to the sum's scratch, since x may
        // be the value the sum is stored into.
        mp_limb_t* w = out.sbuf.reserve(mx.n);
        std::copy(mx.d, mx.d + mx.n, w);
        out.num = Part{w, mx.n, mx.neg};
        out.k = mx.n == 0 ? 0 : kx;
        return true;
    }
    const ulong kp = ky + kz;
    const ulong gap = kx > kp ? kx - kp : kp - kx;
    const mp_size_t room = std::max(mx.n, my.n + mz.n) + mp_size_t(gap / GMP_NUMB_BITS) + 2;

    // The product's numerator p, over 2^kp; a unit factor (the weights'
    // numerators often are) lends the other one's limbs.
    const mp_limb_t* p;
    mp_size_t pn;
    if (my.isOne() || mz.isOne()) {
        p = my.isOne() ? mz.d : my.d;
        pn = my.isOne() ? mz.n : my.n;
    } else {
        mp_limb_t* q = out.pbuf.reserve(my.n + mz.n);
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
    mp_limb_t* t = out.sbuf.reserve(room);
    const mp_limb_t* s = p;
    mp_size_t sn = pn;
    bool sneg = pneg;
    ulong k = kp;
    if (mx.n != 0) {
        const mp_limb_t* a;  // the term not shifted
        mp_size_t an;
        bool aneg;
        mp_limb_t* b = out.ubuf.reserve(room);  // the shifted one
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
        if (hiNeg == loNeg) {
            const mp_limb_t c = mpn_add(t, hi, hiN, lo, loN);
            t[hiN] = c;
            sn = hiN + (c != 0);
            sneg = hiNeg;
        } else {
            const int cmp = hiN != loN ? 1 : mpn_cmp(hi, lo, hiN);
            if (cmp == 0) {
                out.num = Part{t, 0, false};
                out.k = 0;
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

    // The lowest set bit of s is the power of two it shares with 2^k. The
    // result goes to the scratch t (s itself, or room enough for p).
    const ulong cut = std::min(ulong(mpn_scan1(s, 0)), k);
    const mp_size_t zl = mp_size_t(cut / GMP_NUMB_BITS);
    const unsigned bits = unsigned(cut % GMP_NUMB_BITS);
    if (bits != 0) {
        mpn_rshift(t, s + zl, sn - zl, bits);
        sn = normalized(t, sn - zl);
    } else {
        std::memmove(t, s + zl, sizeof(mp_limb_t) * std::size_t(sn - zl));
        sn -= zl;
    }
    out.num = Part{t, sn, sneg};
    out.k = k - cut;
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

// r = a op b in FLINT's general fractions (ratyp's operation codes).
template <class Op>
void apply(Op op, fmpq_t r, const fmpq_t a, const fmpq_t b)
{
    switch (op) {
    case Op::Add: fmpq_add(r, a, b); break;
    case Op::Sub: fmpq_sub(r, a, b); break;
    case Op::Mul: fmpq_mul(r, a, b); break;
    case Op::Div: fmpq_div(r, a, b); break;
    }
}

}  // namespace

BigRat* ratyp::cloneBig(const BigRat* b)
{
    const Mag nu(fmpq_numref(b->v)), de(fmpq_denref(b->v));
    BigRat* c = newBlock(isInline(nu) ? 0 : nu.n, isInline(de) ? 0 : de.n);
    writePart(*fmpq_numref(c->v), c->num, nu);
    writePart(*fmpq_denref(c->v), c->den, de);
    return c;
}

void ratyp::freeBig(BigRat* b) noexcept
{
    std::free(b);
}

double ratyp::bigToDouble(const BigRat* b)
{
    return roundedQuotient(fmpq_numref(b->v), fmpq_denref(b->v));
}

std::size_t ratyp::bigBytes(const BigRat* b)
{
    return BigRat::bytes(b->num._mp_alloc, b->den._mp_alloc);
}

// Stores a canonical fraction (reduced, positive denominator): Small when
// both parts fit the bounds, else Big, in the value's own block when its
// limbs suffice. The parts may lie in that block.
struct BigStore {
    static void put(ratyp& r, const Part& nu, const Part& de)
    {
        if (partInBounds(nu, false) && partInBounds(de, true)) {
            const auto n = std::int32_t(nu.n == 0 ? 0 : nu.neg ? -std::int64_t(nu.d[0]) : std::int64_t(nu.d[0]));
            if (r.m_form == ratyp::Big)
                ratyp::freeBig(r.m_u.big);
            r.m_u.q.nu = n;
            r.m_u.q.de = n == 0 ? 1 : std::int32_t(de.d[0]);
            r.m_form = ratyp::Small;
            return;
        }
        const mp_size_t nn = isInline(nu) ? 0 : nu.n, dn = isInline(de) ? 0 : de.n;
        BigRat* b = r.m_form == ratyp::Big ? r.m_u.big : nullptr;
        BigRat* old = nullptr;
        if (!b || b->num._mp_alloc < nn || b->den._mp_alloc < dn) {
            old = b;
            b = newBlock(nn, dn);
        }
        writePart(*fmpq_numref(b->v), b->num, nu);
        writePart(*fmpq_denref(b->v), b->den, de);
        if (old)
            ratyp::freeBig(old);
        r.m_u.big = b;
        r.m_form = ratyp::Big;
    }
    // A fraction FLINT computed.
    static void put(ratyp& r, const fmpq_t q)
    {
        const Mag nu(fmpq_numref(q)), de(fmpq_denref(q));
        put(r, nu, de);
    }
    static void put(ratyp& r, const dyadic::Sum& s)
    {
        if (s.k < SMALL_FMPZ_BITCOUNT_MAX) {
            const mp_limb_t w = mp_limb_t(1) << s.k;
            put(r, s.num, Part{&w, 1, false});
            return;
        }
        // 2^k in the block's own limbs, written there directly.
        const mp_size_t dn = mp_size_t(s.k / GMP_NUMB_BITS) + 1;
        const Part nu = s.num;
        BigRat* b = r.m_form == ratyp::Big ? r.m_u.big : nullptr;
        BigRat* old = nullptr;
        const mp_size_t nn = isInline(nu) ? 0 : nu.n;
        if (!b || b->num._mp_alloc < nn || b->den._mp_alloc < dn) {
            old = b;
            b = newBlock(nn, dn);
        }
        writePart(*fmpq_numref(b->v), b->num, nu);
        mp_limb_t* w = b->den._mp_d;
        std::fill(w, w + dn - 1, mp_limb_t(0));
        w[dn - 1] = mp_limb_t(1) << (s.k % GMP_NUMB_BITS);
        b->den._mp_size = int(dn);
        *fmpq_denref(b->v) = fmpz(PTR_TO_COEFF(&b->den));
        if (old)
            ratyp::freeBig(old);
        r.m_u.big = b;
        r.m_form = ratyp::Big;
    }
};

ratyp& ratyp::bigOp(Op op, const ratyp& r)
{
    fmpq_t ta, tb;
    fmpq_init(ta);
    fmpq_init(tb);
    const fmpq* a = fracOf(*this, ta, m_form == Big ? m_u.big : nullptr);
    const fmpq* b = fracOf(r, tb, r.m_form == Big ? r.m_u.big : nullptr);
    dyadic::Sum sum;
    bool dy = false;
    switch (op) {
    case Op::Add: dy = dyadic::addmul(sum, a, one(), b, false); break;
    case Op::Sub: dy = dyadic::addmul(sum, a, one(), b, true); break;
    case Op::Mul: {
        const fmpq zero = {WORD(0), WORD(1)};
        dy = dyadic::addmul(sum, &zero, a, b, false);
        break;
    }
    case Op::Div: break;
    }
    if (dy) {
        BigStore::put(*this, sum);
    } else {
        fmpq_t res;
        fmpq_init(res);
        apply(op, res, a, b);
        BigStore::put(*this, res);
        fmpq_clear(res);
    }
    fmpq_clear(ta);
    fmpq_clear(tb);
    return *this;
}

void ratyp::bigFromSmall(Op op, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    fmpq_t x, y;
    fmpq_init(x);
    fmpq_init(y);
    loadSmall(x, a, b);
    loadSmall(y, c, d);
    apply(op, x, x, y);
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
    fmpq_t ta, tb, tx;
    fmpq_init(ta);
    fmpq_init(tb);
    fmpq_init(tx);
    const fmpq* pa = fracOf(a, ta, a.m_form == Big ? a.m_u.big : nullptr);
    const fmpq* pb = fracOf(b, tb, b.m_form == Big ? b.m_u.big : nullptr);
    const fmpq* px = fracOf(*this, tx, m_form == Big ? m_u.big : nullptr);
    dyadic::Sum sum;
    if (dyadic::addmul(sum, px, pa, pb, subtract)) {
        // In place: the sum keeps this value's block when it has room.
        BigStore::put(*this, sum);
    } else {
        fmpq_t r;
        fmpq_init(r);
        fmpq_set(r, px);
        if (subtract)
            fmpq_submul(r, pa, pb);
        else
            fmpq_addmul(r, pa, pb);
        BigStore::put(*this, r);
        fmpq_clear(r);
    }
    fmpq_clear(ta);
    fmpq_clear(tb);
    fmpq_clear(tx);
}

int BigAccess::compare(const ratyp& x, const ratyp& y)
{
    fmpq_t tx, ty;
    fmpq_init(tx);
    fmpq_init(ty);
    const int c =
        fmpq_cmp(fracOf(x, tx, x.is_big() ? x.m_u.big : nullptr), fracOf(y, ty, y.is_big() ? y.m_u.big : nullptr));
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

bool BigAccess::equalsInt(const ratyp& x, std::int64_t i)
{
    return x.isrational() && compareInt(x, i) == 0;
}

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
