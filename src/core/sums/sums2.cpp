/*
 * Sums the quantities of a point map separately for each value of coordinate l, over all its
 * points and over four chosen steps. ComputeSums2 finds the last step, lets Sums2BlockSteps derive
 * the block steps from it, and hands both to AddSums2Points, which makes one pass over the map and
 * then forms the averages. The steps have to be set before that pass, because it only compares
 * against them. Floating point errors and exceptions end as a false result with a status text.
 */
#include "core/sums/sums2.h"

#include <climits>
#include <exception>

#include "core/base/probar.h"
#include "core/sums/float_check.h"
#include "core/sums/sums1.h"

namespace zem {

std::array<long long, Sums2Blocks> Sums2BlockSteps(std::int32_t nFirst, std::int32_t nSecond, bool bothEo,
                                                   std::int32_t nlast)
{
    long long last = nlast;
    // With bothEo the last step takes the parity of nFirst: nFirst 0 and nlast 7 give 6, so blocks
    // 3 and 4 become 5 and 6.
    if (bothEo && ((static_cast<long long>(nFirst) + last) % 2 != 0))
        last -= 1;
    return {0, nFirst, nSecond, last - 1, last};
}

void AddSums2Points(const Lmap& map, Slsums2_Par& par, long long every, const std::function<void(long long)>& report)
{
    if (every < 1)
        every = 1;
    par.s2map.clear();
    long long i = 0;
    auto it = par.s2map.end();
    for (const auto& [key, q] : map) {
        const std::int32_t l = key.coo[LkIndexL];
        // Neighbouring points with the same l reuse the record; when an l comes back later,
        // try_emplace finds its record without resetting it.
        if (it == par.s2map.end() || it->first != l)
            it = par.s2map.try_emplace(l, par.zero).first;
        CountSums2_to_l& rec = it->second;
        const cotyp qq(q.qq());
        const long long n = key.coo[LkIndexN];
        for (int b = 0; b < Sums2Blocks; ++b) {
            // Block 0 takes every point, and a step named by two blocks is counted in both.
            if (b != 0 && n != par.nblock[b])
                continue;
            rec.cnt[b] += 1;
            rec.at(b, 0) += q;
            rec.at(b, 2) += qq;
        }
        ++i;
        if (i % every == 0 && report)
            report(i);
    }
    for (auto& [l, rec] : par.s2map) {
        for (int b = 0; b < Sums2Blocks; ++b) {
            // An empty block keeps its start values, which also avoids dividing by zero.
            if (rec.cnt[b] == 0)
                continue;
            const cotyp n = CountQuantity(rec.cnt[b]);
            rec.at(b, 1) = rec.at(b, 0) / n;
            rec.at(b, 3) = rec.at(b, 2) / n;
        }
    }
}

bool ComputeSums2(const Lmap& map, const Sums2Settings& settings, ProgressDisplay& ui, Slsums2_Par& s2,
                  std::string& status)
{
    std::int32_t last = 0;
    if (!nlast(map, last)) {
        s2.s2map.clear();
        status = EmptyStoreText;
        return false;
    }
    const long long total = static_cast<long long>(map.size());
    bool ok = false;
    try {
        probar bar(ui, 0, total > INT_MAX ? INT_MAX : static_cast<int>(total), " Progress");
        const long long every = settings.every;
        s2.nblock = Sums2BlockSteps(settings.nFirst, settings.nSecond, settings.bothEo, last);
        FloatErrorWatch watch;
        AddSums2Points(map, s2, every, [&](long long i) {
            watch.pauseForUi();
            ui.setCaption("lattice point " + std::to_string(i) + " of " + std::to_string(total) + " summed up");
            bar.set(i > INT_MAX ? INT_MAX : static_cast<int>(i));
            watch.resumeAfterUi();
        });
        const std::string fe = watch.finish();
        if (fe.empty())
            ok = true;
        else
            status = std::string(Sums2MathErrorText) + fe;
    } catch (const std::exception&) {
        status = Sums2ErrorText;
    }
    return ok;
}

}  // namespace zem
