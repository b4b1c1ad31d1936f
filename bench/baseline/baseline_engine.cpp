/*
 * Advances a map of lattice points by a table of moves and hashes the outcome. RunSteps takes the
 * start step from the last key and hands over to RunStepsFrom, which multiplies each source
 * quantity by the matching weights and sums them per target. That arithmetic goes through bco to
 * brat, which stays exact while Bounded reports no overflow and is floating from then on. Both
 * Digest overloads feed one Fnv, so the two kinds of store can be compared.
 */
#include "baseline/baseline_engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/algadd/algadd_tables.h"
#include "core/lattice/lattice_map.h"

namespace zem::baseline {

namespace {

// Euclid with the two roles alternating, so no swap is needed: (-12, 18) goes 12, 18, then b = 6,
// then a = 0, and returns 6. A zero argument gives the other's magnitude. The 64-bit copies let
// the smallest 32-bit value be negated.
std::int32_t gcd(std::int32_t x, std::int32_t y)
{
    std::int64_t a = x < 0 ? -std::int64_t(x) : x;
    std::int64_t b = y < 0 ? -std::int64_t(y) : y;
    while (b != 0) {
        a %= b;
        if (a == 0)
            return std::int32_t(b);
        b %= a;
    }
    return std::int32_t(a);
}

struct Bounded {
    bool overflow = false;
    std::int32_t add(std::int32_t a, std::int32_t b)
    {
        if (a >= 1 && b > 0 && a > nu_max_int - b)
            return fail();
        if (a <= 0 && b < 0 && a < nu_min_int - b)
            return fail();
        return a + b;
    }
    std::int32_t mul(std::int32_t a, std::int32_t b)
    {
        if (b == 0)
            return 0;
        if (a > 0) {
            // For a negative b the lower limit is divided by a, not b, because its quotient by -1
            // might not fit.
            if (b > 0 ? a > nu_max_int / b : b < nu_min_int / a)
                return fail();
        } else {
            if (b > 0 ? a < nu_min_int / b : a < nu_max_int / b)
                return fail();
        }
        return a * b;
    }
    std::int32_t fail()
    {
        overflow = true;
        return 1;
    }
};

}  // namespace

brat::brat(const ratyp& r) : m_nu(r.nu()), m_de(r.de()), m_isrational(r.isrational()), m_fl(r.fl())
{
    if (!m_isrational) {
        m_nu = 0;
        m_de = 1;
    }
}

// Needs both fractions in lowest terms with positive denominators, and keeps them so. Only factors
// of g can still cancel, so the small gcd(nu, g) is enough. For 1/6 + 1/10: g = 2, b1 = 3, nu = 5
// + 3 = 8, h = 2, giving 4/15.
brat& brat::operator+=(const brat& r)
{
    if (!m_isrational) {
        m_fl += r.to_double();
        return *this;
    }
    if (!r.m_isrational) {
        // The flag is cleared after this line because to_double() must still read the fraction.
        m_fl = to_double() + r.m_fl;
        m_isrational = false;
        return *this;
    }
    const std::int32_t a = m_nu, b = m_de, c = r.m_nu, d = r.m_de;
    Bounded k;
    const std::int32_t g = gcd(b, d);
    const std::int32_t b1 = b / g;
    const std::int32_t t = k.mul(c, b1);
    std::int32_t nu = k.add(k.mul(a, d / g), t);
    const std::int32_t h = gcd(nu, g);
    nu /= h;
    const std::int32_t de = k.mul(b1, d / h);
    if (k.overflow) {
        m_isrational = false;
        m_fl = double(a) / double(b) + double(c) / double(d);
    } else {
        m_nu = nu;
        m_de = de;
    }
    return *this;
}

brat& brat::operator-=(const brat& r)
{
    if (!m_isrational) {
        m_fl -= r.to_double();
        return *this;
    }
    if (!r.m_isrational) {
        m_fl = to_double() - r.m_fl;
        m_isrational = false;
        return *this;
    }
    const std::int32_t a = m_nu, b = m_de, c = r.m_nu, d = r.m_de;
    Bounded k;
    const std::int32_t g = gcd(b, d);
    const std::int32_t b1 = b / g;
    // With the sign moved into t, the rest follows the addition: 1/2 - 1/6 has t = -1, nu = 3 - 1
    // = 2, h = 2, giving 1/3.
    const std::int32_t t = -k.mul(c, b1);
    std::int32_t nu = k.add(k.mul(a, d / g), t);
    const std::int32_t h = gcd(nu, g);
    nu /= h;
    const std::int32_t de = k.mul(b1, d / h);
    if (k.overflow) {
        m_isrational = false;
        m_fl = double(a) / double(b) - double(c) / double(d);
    } else {
        m_nu = nu;
        m_de = de;
    }
    return *this;
}

brat& brat::operator*=(const brat& r)
{
    if (!m_isrational) {
        m_fl *= r.to_double();
        return *this;
    }
    if (!r.m_isrational) {
        m_fl = to_double() * r.m_fl;
        m_isrational = false;
        return *this;
    }
    const std::int32_t a = m_nu, b = m_de, c = r.m_nu, d = r.m_de;
    Bounded k;
    // Cancelling crosswise first keeps the products small and the result reduced: 2/3 * 9/4 has g1
    // = 2, g2 = 3 and gives 3/2.
    const std::int32_t g1 = gcd(a, d), g2 = gcd(c, b);
    const std::int32_t nu = k.mul(a / g1, c / g2);
    const std::int32_t de = k.mul(b / g2, d / g1);
    if (k.overflow) {
        m_isrational = false;
        m_fl = (double(a) / double(b)) * (double(c) / double(d));
    } else {
        m_nu = nu;
        m_de = de;
    }
    return *this;
}

bco& bco::operator*=(const bco& r)
{
    const brat bd = im * r.im;
    // The new real part waits in x because the imaginary part below still needs the old re.
    brat x = re * r.re;
    x -= bd;
    im *= r.re;
    im += re * r.im;
    re = x;
    return *this;
}

BMap FromLmap(const Lmap& map)
{
    BMap out;
    for (const auto& [key, q] : map)
        out.emplace_hint(out.end(), key, bco(q));
    return out;
}

std::uint64_t RunSteps(BMap& store, const AlgaddTables& aat, int t, int steps)
{
    if (store.empty())
        return 0;
    return RunStepsFrom(store, aat, t, store.rbegin()->first.coo[0], steps);
}

std::uint64_t RunStepsFrom(BMap& store, const AlgaddTables& aat, int t, std::int32_t n0, int steps)
{
    const int count = aat.aa_used_entries(t);
    const auto& tab = aat.tables[t];
    std::vector<bco> weights;
    for (int i = 0; i < count; ++i)
        weights.emplace_back(tab[i].p);
    std::uint64_t contributions = 0;
    std::int32_t n = n0;
    for (int s = 0; s < steps; ++s, ++n) {
        BMap new_row_map;
        Lk first = Lk_min();
        first.coo[0] = n;
        // The scan runs from step n to the end of the store, relying on LkLess comparing coo[0]
        // first. Targets gather in new_row_map, so they cannot become sources within the same
        // pass.
        for (auto it = store.lower_bound(first); it != store.end(); ++it) {
            const Lk& src = it->first;
            for (int i = 0; i < count; ++i) {
                const AlgaddEntry& e = tab[i];
                if (weights[i].is_zero() || e.coo[LkIndexL] != src.coo[LkIndexL])
                    continue;
                Lk d;
                // Unsigned addition wraps at the 32-bit limits, where signed overflow would be
                // undefined.
                for (int j = 0; j < MaxDimCount - 1; ++j)
                    d.coo[j] = std::int32_t(std::uint32_t(e.coo[j]) + std::uint32_t(src.coo[j]));
                d.coo[LkIndexL] = e.ldest;
                bco c = weights[i];
                c *= it->second;
                ++contributions;
                auto f = new_row_map.find(d);
                if (f != new_row_map.end()) {
                    f->second += c;
                    // A sum that cancels is dropped, so zeros never reach the store; a later
                    // contribution to the same point simply inserts it again.
                    if (f->second.is_zero())
                        new_row_map.erase(f);
                } else if (!c.is_zero()) {
                    new_row_map.emplace(d, c);
                }
            }
        }
        for (const auto& [key, q] : new_row_map)
            store.emplace(key, q);  // an existing point keeps its quantity
    }
    return contributions;
}

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The tag keeps an exact part from hashing like a floating one. Raw bytes are hashed, so 0.0
    // and -0.0 differ.
    void part(bool exact, std::int32_t nu, std::int32_t de, double fl)
    {
        const unsigned char tag = exact ? 1 : 0;
        bytes(&tag, 1);
        if (exact) {
            bytes(&nu, sizeof nu);
            bytes(&de, sizeof de);
        } else {
            bytes(&fl, sizeof fl);
        }
    }
};

}  // namespace

std::uint64_t Digest(const BMap& map)
{
    Fnv f;
    for (const auto& [key, q] : map) {
        // Fields go in one by one to leave out padding and the inactive representation. Equal
        // digests also need equal iteration order.
        f.bytes(key.coo.data(), sizeof key.coo);
        f.part(q.re.m_isrational, q.re.m_nu, q.re.m_de, q.re.m_fl);
        f.part(q.im.m_isrational, q.im.m_nu, q.im.m_de, q.im.m_fl);
    }
    return f.h;
}

std::uint64_t Digest(const Lmap& map)
{
    Fnv f;
    // A big fraction of the unbounded mode by its digits, with a tag of its
    // own; every other part as the baseline's, so stores without big values
    // keep their digests.
    auto part = [&f](const ratyp& r) {
        if (r.is_big()) {
            const unsigned char tag = 2;
            f.bytes(&tag, 1);
            const std::string t = r.to_text();
            f.bytes(t.data(), t.size());
        } else {
            f.part(r.isrational(), r.nu(), r.de(), r.fl());
        }
    };
    for (const auto& [key, q] : map) {
        f.bytes(key.coo.data(), sizeof key.coo);
        part(q.re());
        part(q.im());
    }
    return f.h;
}

}  // namespace zem::baseline
