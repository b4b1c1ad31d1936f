#pragma once
// The plain reference engine of the benchmarks: a balanced tree of full keys
// for the store and another for the new step, and the rational steps with a
// full Euclid gcd each. Used only to measure ratios and to check digests.

#include <cstdint>
#include <map>

#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"

namespace zem {
struct AlgaddTables;
class Lmap;
}  // namespace zem

namespace zem::baseline {

// Exact fraction of 32-bit integers, floating after an overflow, with the
// bounded steps of the program's own rationals.
class brat {
public:
    brat() = default;
    explicit brat(const ratyp& r);

    bool is_zero() const { return m_isrational ? m_nu == 0 : m_fl == 0.0; }
    double to_double() const { return m_isrational ? double(m_nu) / double(m_de) : m_fl; }

    brat& operator+=(const brat& r);
    brat& operator-=(const brat& r);
    brat& operator*=(const brat& r);
    friend brat operator*(brat a, const brat& b) { return a *= b; }

    std::int32_t m_nu = 0;
    std::int32_t m_de = 1;
    bool m_isrational = true;
    double m_fl = 0.0;
};

struct bco {
    brat re, im;
    bco() = default;
    explicit bco(const cotyp& q) : re(q.re()), im(q.im()) {}
    bool is_zero() const { return re.is_zero() && im.is_zero(); }
    bco& operator+=(const bco& r)
    {
        re += r.re;
        im += r.im;
        return *this;
    }
    bco& operator*=(const bco& r);
};

using BMap = std::map<Lk, bco, LkLess>;

BMap FromLmap(const Lmap& map);

// `steps` steps of table t over the last step of the store, as the run makes
// them without barriers or deletions. Returns the contributions made
// (source points times applicable entries).
std::uint64_t RunSteps(BMap& store, const AlgaddTables& aat, int t, int steps);
// The same from step n0 on (the run counts its steps from the nlast it started with).
std::uint64_t RunStepsFrom(BMap& store, const AlgaddTables& aat, int t, std::int32_t n0, int steps);

std::uint64_t Digest(const BMap& map);
// The same digest of the program's store.
std::uint64_t Digest(const Lmap& map);

}  // namespace zem::baseline
