#include "core/sums/sums1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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

// The local arithmetic below forms exactly what ratyp's += and * form (same
// steps, same overflow tests, same floating operations in the same order),
// without the calls and with a quicker gcd. The fractions it builds are in
// lowest terms like ratyp's, so they turn back into the same ratyp.

// ratyp_detail::gcd, with a power of two (what the lattices' denominators
// mostly are) done in one step: gcd(x, 2^k) = min(2^k, lowest bit of x).
inline std::int64_t quickGcd(std::int64_t x, std::int64_t y)
{
    const std::uint32_t a = ratyp_detail::mag(x);
    const std::uint32_t b = ratyp_detail::mag(y);
    if (b != 0 && (b & (b - 1)) == 0)
        return a == 0 ? b : std::min(b, a & (0u - a));
    if (a != 0 && (a & (a - 1)) == 0)
        return b == 0 ? a : std::min(a, b & (0u - b));
    return ratyp_detail::ugcd(a, b);
}

// A ratyp's fields as its public accessors give them.
struct Val {
    bool exact;
    std::int32_t nu;
    std::int32_t de;
    double fl;
};

inline Val valOf(const ratyp& v)
{
    return {v.isrational(), v.nu(), v.de(), v.fl()};
}

// ratyp::to_double(); a division by 1 gives the numerator exactly.
inline double toDouble(const Val& v)
{
    if (!v.exact)
        return v.fl;
    return v.de == 1 ? double(v.nu) : double(v.nu) / double(v.de);
}

// One part (re or im) of a sum formed point by point as ratyp's += forms it.
class PartSum {
public:
    void add(const Val& v)
    {
        if (!m_exact) {
            m_fl += toDouble(v);
            return;
        }
        // The sum of integers, which most points of most stores are.
        if (v.exact && v.de == 1 && m_de == 1 && !ratyp_detail::addOverflows(m_nu, v.nu)) {
            m_nu += v.nu;
            return;
        }
        addExact(v);
    }
    ratyp value() const
    {
        if (!m_exact)
            return ratyp(m_fl);
        if (m_de == 1)
            return ratyp(m_nu);
        return ratyp(m_nu, m_de);  // lowest terms already: stays as it is
    }

private:
    // Any addend to an exact sum.
    void addExact(const Val& v)
    {
        using namespace ratyp_detail;
        if (!v.exact) {
            toFloat(double(m_nu) / double(m_de) + v.fl);
            return;
        }
        const std::int64_t a = m_nu, b = m_de, c = v.nu, d = v.de;
        if (b == d) {
            if (addOverflows(a, c)) {
                toFloat(double(a) / double(b) + double(c) / double(d));
                return;
            }
            const std::int64_t nu = a + c;
            if (b == 1) {
                m_nu = static_cast<std::int32_t>(nu);
                return;
            }
            const std::int64_t h = quickGcd(nu, b);
            m_nu = static_cast<std::int32_t>(nu / h);
            m_de = static_cast<std::int32_t>(b / h);
            return;
        }
        const std::int64_t g = (b == 1 || d == 1) ? 1 : quickGcd(b, d);
        const std::int64_t b1 = b / g;
        const std::int64_t cb = c * b1;
        const std::int64_t ad = a * (d / g);
        if (!inBounds(cb) || !inBounds(ad) || addOverflows(ad, cb)) {
            toFloat(double(a) / double(b) + double(c) / double(d));
            return;
        }
        std::int64_t nu = ad + cb;
        const std::int64_t h = quickGcd(nu, g);
        nu /= h;
        const std::int64_t de = b1 * (d / h);
        if (!inBounds(de)) {
            toFloat(double(a) / double(b) + double(c) / double(d));
            return;
        }
        m_nu = static_cast<std::int32_t>(nu);
        m_de = static_cast<std::int32_t>(de);
    }
    void toFloat(double x)
    {
        m_exact = false;
        m_fl = x;
    }

    bool m_exact = true;
    std::int32_t m_nu = 0;
    std::int32_t m_de = 1;
    double m_fl = 0;
};

// q.qq() = re*re + im*im. A real exact quantity (im 0/1) is squared here:
// both gcds of the product are gcd(a, b); the zero im*im added changes an
// exact square not at all and adds 0.0 to a floating one.
inline Val pointQQ(const cotyp& q)
{
    const ratyp& re = q.re();
    const ratyp& im = q.im();
    if (re.isrational() && im.isrational() && im.nu() == 0 && im.de() == 1 && re.nu() != 0) {
        const std::int64_t a = re.nu();
        const std::int64_t b = re.de();
        const std::int64_t g = b == 1 ? 1 : quickGcd(a, b);
        const std::int64_t nu = (a / g) * (a / g);
        const std::int64_t de = (b / g) * (b / g);
        if (!ratyp_detail::inBounds(nu) || !ratyp_detail::inBounds(de))
            return {false, 0, 1, (double(a) / double(b)) * (double(a) / double(b)) + 0.0};
        return {true, static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de), 0.0};
    }
    return valOf(q.qq());
}

struct Acc {
    long long n = 0;
    PartSum re;
    PartSum im;
    // The Im part of the |q|^2 sum stays 0/1: every addend's is 0/1.
    PartSum qq;
    void add(const cotyp& v, const Val& vv)
    {
        ++n;
        re.add(valOf(v.re()));
        im.add(valOf(v.im()));
        qq.add(vv);
    }
};

}  // namespace

void AddSums1Points(const Lmap& map, const RangeTable& table, Sums1Results& r, long long every,
                    const std::function<void(long long)>& report)
{
    if (every < 1)
        every = 1;
    const RangeBox box[2] = {RangeBox(table, 0), RangeBox(table, 1)};
    Acc acc[Sums1Columns];
    long long i = 0;
    long long untilReport = every;
    for (std::size_t c = 0; c < map.chunk_count(); ++c) {
        const Lmap::value_type* ch = map.chunk_data(c);
        const std::size_t size = map.chunk_size(c);
        const std::int32_t nfirst = ch[0].first.coo[LkIndexN];
        const std::int32_t nlast = ch[size - 1].first.coo[LkIndexN];
        const bool may0 = box[0].mayHoldSteps(nfirst, nlast);
        const bool may1 = box[1].mayHoldSteps(nfirst, nlast);
        std::size_t p = 0;
        while (p < size) {
            const std::size_t from = p;
            const std::size_t stop = p + std::size_t(std::min<long long>(untilReport, (long long)(size - p)));
            if (may0 || may1) {
                for (; p < stop; ++p) {
                    const auto& [key, q] = ch[p];
                    const Val qq = pointQQ(q);
                    if (may0 && box[0].contains(key))
                        acc[ColRange1].add(q, qq);
                    if (may1 && box[1].contains(key))
                        acc[ColRange2].add(q, qq);
                    acc[ColTotal].add(q, qq);
                }
            } else {
                for (; p < stop; ++p) {
                    const cotyp& q = ch[p].second;
                    acc[ColTotal].add(q, pointQQ(q));
                }
            }
            i += (long long)(stop - from);
            untilReport -= (long long)(stop - from);
            if (untilReport == 0) {
                untilReport = every;
                if (report)
                    report(i);
            }
        }
    }
    for (int c = 0; c < Sums1Columns; ++c) {
        r.cnt[c][KindS] = CountQuantity(acc[c].n);
        r.sum[c][KindS][SumQ] = cotyp(acc[c].re.value(), acc[c].im.value());
        r.sum[c][KindS][SumQQ] = cotyp(acc[c].qq.value());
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
