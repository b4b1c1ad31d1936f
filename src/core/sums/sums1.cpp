#include "core/sums/sums1.h"

#include <climits>
#include <exception>

#include "core/shell/probar.h"
#include "core/shell/refresh.h"
#include "core/shell/workbench.h"
#include "core/sums/float_check.h"

namespace zem {

cotyp CountQuantity(long long n)
{
    if (n >= nu_min_int && n <= nu_max_int)
        return cotyp(static_cast<std::int32_t>(n));
    return cotyp(ratyp(static_cast<double>(n)));
}

namespace {

struct Acc {
    long long n = 0;
    cotyp q;
    cotyp qq;
    void add(const cotyp& v, const cotyp& vv)
    {
        ++n;
        q += v;
        qq += vv;
    }
};

}  // namespace

void AddSums1Points(const Lmap& map, const RangeTable& table, Sums1Results& r, long long every,
                    const std::function<void(long long)>& report)
{
    if (every < 1)
        every = 1;
    Acc acc[Sums1Columns];
    long long i = 0;
    for (const auto& [key, q] : map) {
        const cotyp qq(q.qq());
        if (WithinRange(key, table, 0))
            acc[ColRange1].add(q, qq);
        if (WithinRange(key, table, 1))
            acc[ColRange2].add(q, qq);
        acc[ColTotal].add(q, qq);
        ++i;
        if (i % every == 0 && report)
            report(i);
    }
    for (int c = 0; c < Sums1Columns; ++c) {
        r.cnt[c][KindS] = CountQuantity(acc[c].n);
        r.sum[c][KindS][SumQ] = acc[c].q;
        r.sum[c][KindS][SumQQ] = acc[c].qq;
    }
}

void FinishSums1(Sums1Results& r)
{
    for (int c = 0; c < Sums1Columns; ++c) {
        const cotyp& n = r.cnt[c][KindS];
        if (n.is_zero())
            continue;
        r.sum[c][KindS][SumQPerCnt] = r.sum[c][KindS][SumQ] / n;
        r.sum[c][KindS][SumQQPerCnt] = r.sum[c][KindS][SumQQ] / n;
    }
    for (int c = 0; c < Sums1Columns; ++c) {
        if (r.cnt[c][KindS].is_zero())
            continue;
        for (int d = KindPerS1; d <= KindPerSt; ++d) {
            const int b = d - 1;  // the reference column
            if (r.cnt[b][KindS].is_zero())
                continue;
            r.cnt[c][d] = r.cnt[c][KindS] / r.cnt[b][KindS];
            for (int j = 0; j < Sums1Values; ++j) {
                if (r.sum[b][KindS][j].is_zero())
                    continue;
                r.sum[c][d][j] = r.sum[c][KindS][j] / r.sum[b][KindS][j];
                r.valid[c][d][j] = true;
            }
        }
    }
}

bool SumUpSums1(Workbench& wb, std::string& status)
{
    wb.s1.results = Sums1Results{};
    const Lmap& map = wb.store.map;
    if (map.empty()) {
        status = Sums1EmptyText;
        return false;
    }
    status = Sums1ReadyText;
    Ui& ui = wb.ui();
    const long long total = static_cast<long long>(map.size());
    const long long every = wb.cpar.kmi("Sums_EntryCountPerDisplay");
    bool ok = false;
    try {
        probar bar(ui, 0, total > INT_MAX ? INT_MAX : static_cast<int>(total), " Progress");
        FloatErrorWatch watch;
        Sums1Results r;
        AddSums1Points(map, wb.s1.current(), r, every, [&](long long i) {
            watch.pauseForUi();
            ui.setCaption("lattice point " + std::to_string(i) + " of " + std::to_string(total) + " summed up");
            bar.set(i > INT_MAX ? INT_MAX : static_cast<int>(i));
            watch.resumeAfterUi();
        });
        FinishSums1(r);
        const std::string fe = watch.finish();
        if (fe.empty()) {
            wb.s1.results = r;
            ok = true;
        } else {
            status = std::string(Sums1MathErrorText) + fe;
        }
    } catch (const std::exception&) {
        status = Sums1ErrorText;
    }
    RefreshCaption(wb);
    return ok;
}

}  // namespace zem
