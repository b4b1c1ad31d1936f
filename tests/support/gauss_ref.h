#pragma once
// An independent exact reference for the unbounded mode: Gaussian rationals
// on GMP's mpq_class, and a reading of the program's values into them.

#include <gmpxx.h>

#include <string>

#include "core/numbers/cotyp.h"
#include "core/numbers/ratyp.h"

namespace zem::test {

// A RAII switch of the exactness mode for one test.
class ExactModeScope {
public:
    explicit ExactModeScope(bool unbounded) : m_was(unbounded_exact()) { set_unbounded_exact(unbounded); }
    ~ExactModeScope() { set_unbounded_exact(m_was); }
    ExactModeScope(const ExactModeScope&) = delete;
    ExactModeScope& operator=(const ExactModeScope&) = delete;

private:
    bool m_was;
};

struct Gauss {
    mpq_class re, im;
};

inline Gauss operator+(const Gauss& a, const Gauss& b)
{
    return {a.re + b.re, a.im + b.im};
}
inline Gauss operator-(const Gauss& a, const Gauss& b)
{
    return {a.re - b.re, a.im - b.im};
}
inline Gauss operator*(const Gauss& a, const Gauss& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Gauss operator/(const Gauss& a, const Gauss& b)
{
    const mpq_class den = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / den, (a.im * b.re - a.re * b.im) / den};
}
inline bool operator==(const Gauss& a, const Gauss& b)
{
    return a.re == b.re && a.im == b.im;
}

// The exact value of an exact ratyp, read from its text parts.
inline mpq_class exactOf(const ratyp& x)
{
    mpq_class q(mpz_class(x.nu_text()), mpz_class(x.de_text()));
    q.canonicalize();
    return q;
}

inline mpq_class qOf(long nu, long de)
{
    mpq_class q{mpz_class(nu), mpz_class(de)};
    q.canonicalize();
    return q;
}

// "nu/de" or "nu" as GMP writes the reduced value.
inline std::string textOf(const mpq_class& q)
{
    return q.get_str();
}

}  // namespace zem::test
