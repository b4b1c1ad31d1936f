#include "core/sums/sums1.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>

#include "core/base/probar.h"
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
// without the calls and without the packing into a ratyp per addition. The
// fractions it builds are in lowest terms like ratyp's, so they turn back
// into the same ratyp.

// A ratyp's value in 16 bytes (two registers): exact nu/de with de > 0, or
// floating fl with de == 0.
struct Num {
    std::int32_t nu;
    std::int32_t de;
    double fl;
    bool exact() const { return de != 0; }
};

inline Num numOf(const ratyp& v)
{
    if (v.isrational())
        return {v.nu(), v.de(), 0.0};
    return {0, 0, v.fl()};
}

inline Num floating(double x)
{
    return {0, 0, x};
}

// ratyp::to_double(); a division by 1 gives the numerator exactly.
inline double toDouble(Num v)
{
    if (!v.exact())
        return v.fl;
    return v.de == 1 ? double(v.nu) : double(v.nu) / double(v.de);
}

inline ratyp ratypOf(Num v)
{
    if (!v.exact())
        return ratyp(v.fl);
    if (v.de == 1)
        return ratyp(v.nu);
    return ratyp(v.nu, v.de);  // lowest terms already: stays as it is
}

// s + v for an exact s, as ratyp::addSub forms it.
Num addToExact(Num s, Num v)
{
    using namespace ratyp_detail;
    if (!v.exact())
        return floating(double(s.nu) / double(s.de) + v.fl);
    const std::int64_t a = s.nu, b = s.de, c = v.nu, d = v.de;
    if (b == d) {
        if (addOverflows(a, c))
            return floating(double(a) / double(b) + double(c) / double(d));
        const std::int64_t nu = a + c;
        if (b == 1)
            return {static_cast<std::int32_t>(nu), 1, 0.0};
        const std::int64_t h = ratyp_detail::gcd(nu, b);
        return {static_cast<std::int32_t>(divExact(nu, h)), static_cast<std::int32_t>(divExact(b, h)), 0.0};
    }
    const std::int64_t g = (b == 1 || d == 1) ? 1 : ratyp_detail::gcd(b, d);
    const std::int64_t b1 = divExact(b, g);
    const std::int64_t cb = c * b1;
    const std::int64_t ad = a * divExact(d, g);
    if (!inBounds(cb) || !inBounds(ad) || addOverflows(ad, cb))
        return floating(double(a) / double(b) + double(c) / double(d));
    std::int64_t nu = ad + cb;
    const std::int64_t h = ratyp_detail::gcd(nu, g);
    nu = divExact(nu, h);
    const std::int64_t de = b1 * divExact(d, h);
    if (!inBounds(de))
        return floating(double(a) / double(b) + double(c) / double(d));
    return {static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de), 0.0};
}

// s += v as ratyp forms it, the floating sum and the sum of integers (what
// most points of most stores are) without a call. A sum of two integers
// within the bounds is never an overflow for addOverflows.
inline Num plus(Num s, Num v)
{
    if (!s.exact()) {
        s.fl += toDouble(v);
        return s;
    }
    const std::int64_t t = std::int64_t(s.nu) + v.nu;
    if (v.de == 1 && s.de == 1 && ratyp_detail::inBounds(t)) {
        s.nu = static_cast<std::int32_t>(t);
        return s;
    }
    return addToExact(s, v);
}

// plus(s, x/1).
inline Num plusInteger(Num s, std::int32_t x)
{
    if (!s.exact()) {
        s.fl += double(x);
        return s;
    }
    const std::int64_t t = std::int64_t(s.nu) + x;
    if (s.de == 1 && ratyp_detail::inBounds(t)) {
        s.nu = static_cast<std::int32_t>(t);
        return s;
    }
    return addToExact(s, {x, 1, 0.0});
}

// plus(s, 0/1): an exact sum stays as it is (the steps of addSub give a/b
// back), a floating one gets 0.0 added.
inline Num plusZero(Num s)
{
    if (!s.exact())
        s.fl += 0.0;
    return s;
}

// The quantity met most: an exact integer real part and an exact zero
// imaginary part.
inline bool isIntegerReal(const cotyp& q)
{
    const ratyp& re = q.re();
    const ratyp& im = q.im();
    return re.isrational() & im.isrational() & (re.de() == 1) & (im.nu() == 0) & (im.de() == 1);
}

// q.qq() of such a quantity a: a*a exact while in bounds, else
// double(a)*double(a), plus 0.0 for the zero im*im.
inline Num integerSquare(std::int32_t a)
{
    const std::int64_t aa = std::int64_t(a) * a;
    if (aa <= nu_max_int)
        return {static_cast<std::int32_t>(aa), 1, 0.0};
    return floating(double(a) * double(a) + 0.0);
}

// q.qq() = re*re + im*im. A real exact quantity (im 0/1) is squared here:
// both gcds of the product are gcd(a, b); the zero im*im added changes an
// exact square not at all and adds 0.0 to a floating one.
inline Num pointQQ(const cotyp& q)
{
    const ratyp& re = q.re();
    const ratyp& im = q.im();
    if (re.isrational() && im.isrational() && im.nu() == 0 && im.de() == 1 && re.nu() != 0) {
        const std::int64_t a = re.nu();
        const std::int64_t b = re.de();
        const std::int64_t g = b == 1 ? 1 : ratyp_detail::gcd(a, b);
        const std::int64_t a1 = ratyp_detail::divExact(a, g);
        const std::int64_t b1 = ratyp_detail::divExact(b, g);
        const std::int64_t nu = a1 * a1;
        const std::int64_t de = b1 * b1;
        if (!ratyp_detail::inBounds(nu) || !ratyp_detail::inBounds(de))
            return floating((double(a) / double(b)) * (double(a) / double(b)) + 0.0);
        return {static_cast<std::int32_t>(nu), static_cast<std::int32_t>(de), 0.0};
    }
    return numOf(q.qq());
}

struct Acc {
    long long n = 0;
    Num re{0, 1, 0.0};
    Num im{0, 1, 0.0};
    // The Im part of the |q|^2 sum stays 0/1: every addend's is 0/1.
    Num qq{0, 1, 0.0};
    void add(const cotyp& v, Num vv)
    {
        ++n;
        re = plus(re, numOf(v.re()));
        im = plus(im, numOf(v.im()));
        qq = plus(qq, vv);
    }
    // add(v, vv) for an integer real v = a.
    void addIntegerReal(std::int32_t a, Num vv)
    {
        ++n;
        re = plusInteger(re, a);
        im = plusZero(im);
        qq = vv.de == 1 ? plusInteger(qq, vv.nu) : plus(qq, vv);
    }
};

// The unbounded mode's sums: the quantities' own steps, so big values
// and sums beyond the 32-bit bounds stay exact (the same steps as above,
// which only the 32-bit forms take in registers).
struct ExactAcc {
    long long n = 0;
    ratyp re, im, qq;
    void add(const cotyp& v)
    {
        ++n;
        re += v.re();
        im += v.im();
        qq += v.qq();
    }
};

void addSums1Unbounded(const Lmap& map, const RangeTable& table, Sums1Results& r, long long every,
                       const std::function<void(long long)>& report)
{
    const RangeBox box[2] = {RangeBox(table, 0), RangeBox(table, 1)};
    ExactAcc acc[Sums1Columns];
    long long i = 0;
    for (std::size_t c = 0; c < map.chunk_count(); ++c) {
        const Lmap::value_type* ch = map.chunk_data(c);
        for (std::size_t p = 0, size = map.chunk_size(c); p < size; ++p) {
            const auto& [key, q] = ch[p];
            if (box[0].contains(key))
                acc[ColRange1].add(q);
            if (box[1].contains(key))
                acc[ColRange2].add(q);
            acc[ColTotal].add(q);
            if (++i % every == 0 && report)
                report(i);
        }
    }
    for (int c = 0; c < Sums1Columns; ++c) {
        r.cnt[c][KindS] = CountQuantity(acc[c].n);
        r.sum[c][KindS][SumQ] = cotyp(acc[c].re, acc[c].im);
        r.sum[c][KindS][SumQQ] = cotyp(acc[c].qq);
    }
}

}  // namespace

void AddSums1Points(const Lmap& map, const RangeTable& table, Sums1Results& r, long long every,
                    const std::function<void(long long)>& report)
{
    if (every < 1)
        every = 1;
    if (unbounded_exact()) {
        addSums1Unbounded(map, table, r, every, report);
        return;
    }
    const RangeBox box[2] = {RangeBox(table, 0), RangeBox(table, 1)};
    Acc acc[Sums1Columns];
    long long i = 0;
    long long untilReport = every;
    Acc total;  // a local of its own, so that it can stay in registers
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
                    const Num qq = pointQQ(q);
                    if (may0 && box[0].contains(key))
                        acc[ColRange1].add(q, qq);
                    if (may1 && box[1].contains(key))
                        acc[ColRange2].add(q, qq);
                    total.add(q, qq);
                }
            } else {
                for (; p < stop; ++p) {
                    const cotyp& q = ch[p].second;
                    if (isIntegerReal(q)) {
                        const std::int32_t a = q.re().nu();
                        total.addIntegerReal(a, integerSquare(a));
                    } else {
                        total.add(q, pointQQ(q));
                    }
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
    acc[ColTotal] = total;
    for (int c = 0; c < Sums1Columns; ++c) {
        r.cnt[c][KindS] = CountQuantity(acc[c].n);
        r.sum[c][KindS][SumQ] = cotyp(ratypOf(acc[c].re), ratypOf(acc[c].im));
        r.sum[c][KindS][SumQQ] = cotyp(ratypOf(acc[c].qq));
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

bool ComputeSums1(const Lmap& map, const RangeTable& table, long long every, ProgressDisplay& ui, Sums1Results& results,
                  std::string& status)
{
    results = Sums1Results{};
    if (map.empty()) {
        status = EmptyStoreText;
        return false;
    }
    status = Sums1ReadyText;
    const long long total = static_cast<long long>(map.size());
    bool ok = false;
    try {
        probar bar(ui, 0, total > INT_MAX ? INT_MAX : static_cast<int>(total), " Progress");
        FloatErrorWatch watch;
        Sums1Results r;
        AddSums1Points(map, table, r, every, [&](long long i) {
            watch.pauseForUi();
            ui.setCaption("lattice point " + std::to_string(i) + " of " + std::to_string(total) + " summed up");
            bar.set(i > INT_MAX ? INT_MAX : static_cast<int>(i));
            watch.resumeAfterUi();
        });
        FinishSums1(r);
        const std::string fe = watch.finish();
        if (fe.empty()) {
            results = r;
            ok = true;
        } else {
            status = std::string(Sums1MathErrorText) + fe;
        }
    } catch (const std::exception&) {
        status = Sums1ErrorText;
    }
    return ok;
}

}  // namespace zem
