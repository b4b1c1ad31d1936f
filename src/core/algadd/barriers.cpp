/*
 * Moves what has reached the absorbing points of a new step to their destinations. The settings
 * are read once into an Obarr, which both the dialog text and the per-step work use; ldest1 of 0
 * switches both off. In each step the two barrier points are taken out of the map first, and only
 * then are their quantities added elsewhere.
 */
#include "core/algadd/barriers.h"

#include "core/config/parameter_keywords.h"
#include "core/config/registry.h"
#include "core/lattice/lattice_map.h"

namespace zem {

Obarr make_obarr(const cparclass& cpar)
{
    Obarr b;
    b.ldest1 = cpar.kmi(kw::Obarr0_ldest1);
    b.ldest2 = cpar.kmi(kw::Obarr1_ldest2);
    b.kb = cpar.kmi(kw::Obarr1_k1);
    b.ka = cpar.kmi(kw::Obarr1_k1_of_add_ldest2);
    // ratyp(nu, de) reduces, so 50 gives 1/2 and -150 gives -3/2.
    b.multp = cotyp(ratyp(cpar.kmi(kw::Obarr1_multp_ldest2), 100), ratyp(0));
    return b;
}

std::string barrier_text(const Obarr& b)
{
    if (b.ldest1 == 0)
        return {};
    return "The origin, i.e. (0,0...,0), of lattice 0\nis defined as absorbing barrier and will\nbe set to 0 after every iteration.\nThe absorbed quantity will be moved\nto (0,0...,0) of lattice " +
           std::to_string(b.ldest1) + " in which (" + std::to_string(b.kb) +
           ",0...,0)\nis absorbing and the there absorbed\nquantities will be added to (" + std::to_string(b.ka) +
           ",0,0...,0)\nof lattice " + std::to_string(b.ldest2) + " after multiplication by " + b.multp.to_text() +
           " .\n";
}

namespace {

Lk barrier_key(std::int32_t step, std::int32_t k1, std::int32_t l)
{
    Lk k;
    k.coo[LkIndexN] = step;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

// Removes the point and returns its quantity, or zero when the point is absent. The quantity is
// copied out first because erase destroys the element.
cotyp take(Lmap& m, const Lk& key)
{
    auto it = m.find(key);
    if (it == m.end())
        return cotyp_zero;
    cotyp q = it->second;
    m.erase(it);
    return q;
}

void add_into(Lmap& m, const Lk& key, const cotyp& x)
{
    auto it = m.find(key);
    if (it != m.end()) {
        // A sum that cancels removes the point, and a zero is not inserted, so no zero remains in
        // the map.
        it->second += x;
        if (it->second.is_zero())
            m.erase(it);
    } else if (!x.is_zero()) {
        m.set_point(key, x);
    }
}

}  // namespace

void apply_barriers(const Obarr& b, Lmap& new_row_map, std::int32_t n)
{
    if (b.ldest1 == 0)
        return;
    // The addition is done unsigned so that the largest n wraps instead of overflowing.
    const std::int32_t step = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
    const cotyp v = take(new_row_map, barrier_key(step, 0, 0));
    // Barrier 1 is emptied before the origin's quantity arrives in ldest1.
    const cotyp a = b.multp * take(new_row_map, barrier_key(step, b.kb, b.ldest1));
    // With 4 at the origin, 2 at barrier 1 and multp 1/2, 4 goes to the origin of ldest1 and 1 to
    // ka in ldest2. If kb is 0, the 4 lands on barrier 1 itself and stays there for this step.
    add_into(new_row_map, barrier_key(step, 0, b.ldest1), v);
    if (!a.is_zero())
        add_into(new_row_map, barrier_key(step, b.ka, b.ldest2), a);
}

}  // namespace zem
