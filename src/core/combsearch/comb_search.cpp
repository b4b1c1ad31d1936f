/*
 * Searches for signed sums of up to b elements that come nearest to 1.0 and writes the best of
 * each order as a text report. SearchComb picks the points with the largest absolute real parts,
 * cuts a and b to the limits, and hands the search to SaveFile as its writer, so a refused target
 * costs no search time. Inside it, testCombinations offers the sums to CombBest lists, whose rows
 * hold positions in the element vector that writeBlock turns back into values and keys.
 */
#include "core/combsearch/comb_search.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "core/base/date_text.h"
#include "core/base/probar.h"
#include "core/base/save_target.h"
#include "core/combsearch/comb_best.h"
#include "core/numbers/num_text.h"

namespace zem {

// Nonnegative numbers get a blank where a minus sign would stand, then blanks on the right fill up
// to p + 2 characters. With p = 7, a nonnegative number of 4 characters becomes 5 and gains 4 more
// blanks; longer text is not cut.
std::string num_text_pad(double x, int p)
{
    std::string s = num_text(x, p);
    if (x >= 0)
        s.insert(s.begin(), ' ');
    if (static_cast<int>(s.size()) < p + 2)
        s.append(static_cast<std::size_t>(p + 2) - s.size(), ' ');
    return s;
}

// Zeros after the last nonzero entry are left out from index 7 on and marked by a closing 0...
// instead. With the last nonzero entry at index 9, entries 0 to 9 are printed.
std::string comb_key_text(const Lk& key)
{
    int last = 6;  // at least l, n, k1..k5
    for (int t = MaxDimCount - 1; t > last; --t)
        if (key.coo[sl_icoo(t)] != 0) {
            last = t;
            break;
        }
    std::string s;
    for (int t = 0; t <= last; ++t) {
        s += std::to_string(key.coo[sl_icoo(t)]);
        s += ' ';
    }
    if (last < MaxDimCount - 1)
        s += "0...";
    return s;
}

// Adds up, for k = 1..b, the number of sets of k out of a elements times their 2^k sign patterns.
// For a = 3 and b = 2 that is 3 * 2 + 3 * 4 = 18. False means the sum is not finite, which the
// product built before the division can also cause.
bool comb_pattern_count(int a, int b, double& total)
{
    total = 0;
    for (int k = 1; k <= b; ++k) {
        double term = a - k + 1;
        for (int f = a - k + 2; f <= a; ++f)
            term *= f;
        for (int j = 1; j <= k; ++j)
            term *= 2.0 / j;
        total += term;
    }
    return std::isfinite(total);
}

namespace {

// Doubles as a standard output stream writes them by default: "%g".
std::string g6(double x)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

struct Element {
    Lk key;
    double x;
};

void writeBlock(std::ostream& out, const CombBest& list, const std::vector<Element>& el, bool squares)
{
    // One minus in a used row gives the whole block the pm wording. Unused rows must be skipped,
    // as their signs are stale or still zero.
    bool positive = true;
    for (int r = 0; r < list.nscnt && positive; ++r)
        if (list.rowUsed(r))
            for (int j = 0; j < list.order; ++j)
                if (list.sign[r][j] != 1)
                    positive = false;
    const std::string P = positive ? "positive " : "pm-";
    out << "\n*******\n\n"
        << g6(list.tests) << " tests of " << P << "combinations of order " << list.order << "."
        << "\n";
    if (squares)
        out << "Sums of squares:\n";
    if (positive)
        out << "All nearest sums have positive sign pattern.\n\n";
    else
        out << "pm-combinations: plus-minus sign pattern "
            << "of summation\n\n";
    for (int r = 0; r < list.nscnt; ++r) {
        if (!list.rowUsed(r))
            continue;
        out << r << ": absdiff to 1.0 = " << g6(list.dev[r]) << "\n";
        double sum = 0;
        for (int j = 0; j < list.order; ++j) {
            const Element& e = el[static_cast<std::size_t>(list.comb[r][j])];
            const double v = e.x;
            const double w = squares ? v * v : v;
            const int s = list.sign[r][j];
            out << (s == 1 ? "+ " : "- ");
            if (squares)
                out << num_text_pad(w, 7) << "     (is sqr of " << num_text_pad(v, 7);
            else
                out << num_text_pad(v, 7) << "    (";
            out << " = lmap[" << comb_key_text(e.key) << "])"
                << "\n";
            sum += s * w;
        }
        out << "= " << num_text_pad(sum, 7) << "\n\n";
    }
}

// What one search covers: the a largest real parts (of N in the range),
// combinations up to order b, total sign patterns to test.
struct SearchScope {
    int a = 0;
    int b = 0;
    int N = 0;
    double total = 0;
    std::string totalText;  // total as shown
    std::string text;       // "a over 1..b"
};

// The points of Range 1 by descending |Re q|, ties in key order (the map
// is walked in key order and the sort is stable).
std::vector<const Lmap::value_type*> byLargestRealPart(const CombSearchInput& in)
{
    // The negated absolute value makes an ascending sort put the largest first. The result points
    // into in.map, which must stay unchanged while the points are in use.
    std::vector<std::pair<double, const Lmap::value_type*>> sel;
    for (const auto& point : in.map)
        if (WithinRange(point.first, in.range, 0))
            sel.emplace_back(-std::fabs(point.second.qre()), &point);
    std::stable_sort(sel.begin(), sel.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<const Lmap::value_type*> points;
    points.reserve(sel.size());
    for (const auto& s : sel)
        points.push_back(s.second);
    return points;
}

// a and b within the points and the limits, with the messages of the
// limits; false when nothing is left to test.
bool limitScope(Report& shell, int N, int a, int b, SearchScope& scope)
{
    // a is settled before b because a set cannot have more than a distinct elements. With 3
    // points, a = 10 and b = 5 both end as 3; without points both become 0 and nothing is tested.
    if (N <= a)
        a = N;
    if (a > CombMaxElements) {
        a = CombMaxElements;
        shell.msg("Only " + std::to_string(CombMaxElements) + " largest realparts can be considered");
    }
    if (b > a)
        b = a;
    if (b == 0) {
        shell.msg("No combinations to test");
        return false;
    }
    // The rows of CombBest are sized from this limit, so b must be cut before a list is reset to
    // an order.
    if (b > CombMaxOrder) {
        b = CombMaxOrder;
        shell.msg("Only combinations up to order " + std::to_string(CombMaxOrder) + " will be tested");
    }
    if (!comb_pattern_count(a, b, scope.total)) {
        shell.msg("Computer cannot handle so many combinations");
        return false;
    }
    scope.a = a;
    scope.b = b;
    scope.N = N;
    scope.totalText = num_text(scope.total, 0);
    scope.text = std::to_string(a) + " over 1.." + std::to_string(b);
    return true;
}

void writeHeader(std::ostream& out, const CombSearchInput& in, const SearchScope& sc)
{
    out << LocalDateTimeText() << " = T.M.J h:m:s\n";
    out << in.sourceName << " = source, "
        << "lattice_point_count = " << in.map.size() << "\n\n";
    out << "Searching for realpart-combinations whose sum is nearest to 1.0\n";
    out << "Testing sums of squared realparts and pm-sums of realparts\n";
    out << "scope: Sums1 Range1 table " << in.tableIndex << " of " << in.sourceName << "\n\n";
    out << "output: Respectively the " << in.nscnt << " best matches of the sums with 1.0\n";
    if (sc.a == sc.N)
        out << "Testing combinations up to order " << sc.b << " within all " << sc.a << " Elements of S1"
            << "\n";
    else
        out << "Testing combinations up to order " << sc.b << " within the largest " << sc.a
            << "\nelements of altogether " << sc.N << " elements of S1 Range1."
            << "\n";
    out << "\n" << sc.text << ": " << sc.totalText << " pm-combinations to test\n";
}

// Every set of k of the elements for k = 1..b, each with every sign
// pattern (and unsigned, for the squares), the best per order written out;
// progress and Break every million tests.
void testCombinations(std::ostream& out, const CombSearchInput& in, const SearchScope& sc,
                      const std::vector<Element>& el, Report& shell)
{
    ProgressDisplay& display = shell.display();
    const int a = sc.a;
    const int b = sc.b;
    std::vector<double> x(el.size()), x2(el.size());
    for (std::size_t i = 0; i < el.size(); ++i) {
        x[i] = el[i].x;
        x2[i] = x[i] * x[i];
    }
    // Progress counts in millions and is capped, since converting a double beyond INT_MAX to int
    // is undefined.
    const double maxM = std::floor(sc.total / 1000000.0);
    probar bar(display, 0, maxM > INT_MAX ? INT_MAX : static_cast<int>(maxM), " Progress");
    writeHeader(out, in, sc);

    bkc::start(shell, true);
    double tested = 0;
    double shownM = 0;
    bool broken = false;
    CombBest signedList, squaresList;
    std::vector<int> idx(static_cast<std::size_t>(b) + 1);
    std::vector<signed char> sg(static_cast<std::size_t>(b) + 1);
    const std::vector<signed char> plus(static_cast<std::size_t>(b) + 1, 1);

    for (int k = 1; k <= b && !broken; ++k) {
        signedList.reset(in.nscnt, in.onlyOne, k);
        squaresList.reset(in.nscnt, in.onlyOne, k);
        for (int j = 0; j < k; ++j)
            idx[j] = j;
        // This bound just past the last element, for which idx has one spare entry, stops the top
        // index at a - 1 with the same test as the others.
        idx[k] = a;
        for (;;) {
            // Squares have no signs, so a set gives one sum here against 2^k below, and it is not
            // counted in tested.
            if (in.showSquares) {
                double s = 0;
                for (int j = 0; j < k; ++j)
                    s += x2[idx[j]];
                squaresList.offer(s, idx.data(), plus.data());
            }
            // The signs count up like a binary number, lowest digit first, with -1 as 0 and +1 as
            // 1. For k = 2 the patterns are --, +-, -+, ++; the carry out of the last digit ends
            // the loop after 2^k patterns.
            std::fill_n(sg.begin(), k, -1);
            for (;;) {
                double s = 0;
                for (int j = 0; j < k; ++j)
                    s += sg[j] * x[idx[j]];
                signedList.offer(s, idx.data(), sg.data());
                tested += 1;
                int j = 0;
                while (j < k && sg[j] == 1)
                    sg[j++] = -1;
                if (j == k)
                    break;
                sg[j] = 1;
            }
            // Successor set: the smallest i that can move up does, the ones below restart.
            int i = 0;
            // With a = 4 and k = 2 the sets run 01, 02, 12, 03, 13, 23. From 12, index 0 is
            // blocked by its neighbour, so index 1 moves to 3 and index 0 restarts at 0. In 23
            // both are blocked, i reaches k and the order is done.
            while (i < k && idx[i] + 1 == idx[i + 1])
                ++i;
            const bool lastSet = i == k;
            const double m = std::floor(tested / 1000000.0);
            // Break is polled only between sets, so the 2^k patterns of the current set are
            // finished first. The last set of an order always updates the display, also when the
            // order has under a million tests.
            if (m > shownM || lastSet) {
                shownM = m;
                display.setCaption(num_text_pad(tested, 7) + " of " + sc.totalText + " (of " + sc.text +
                                   " pm-comb.) tested");
                bar.set(m > INT_MAX ? INT_MAX : static_cast<int>(m));
                if (bkc::poll(shell)) {
                    broken = true;
                    break;
                }
            }
            if (lastSet)
                break;
            ++idx[i];
            for (int j = 0; j < i; ++j)
                idx[j] = j;
        }
        // Reached after a Break too, so the best matches so far of the unfinished order are still
        // written.
        out << "\n###### Results of combinations of order " << k << ":\n";
        writeBlock(out, signedList, el, false);
        if (in.showSquares)
            writeBlock(out, squaresList, el, true);
    }
    if (broken)
        out << " user break ! \n";
    out << num_text(tested, 0) << " pm-combinations tested\n";
}

}  // namespace

// True means the search ran, even if a Break cut it short or saving its result failed.
// restoreCaption is called without a check, so it must hold a function.
bool SearchComb(const CombSearchInput& in, Report& shell, int a, int b, const std::string& path,
                const std::function<void()>& restoreCaption, const SaveChecks* checks)
{
    if (a < 1 || b < 1) {
        shell.msg("cden and cnum should be positive");
        return false;
    }
    const std::vector<const Lmap::value_type*> points = byLargestRealPart(in);
    SearchScope sc;
    if (!limitScope(shell, static_cast<int>(std::min<std::size_t>(points.size(), INT_MAX)), a, b, sc))
        return false;
    shell.display().setCaption(sc.text + ": " + sc.totalText + " pm-comb. to test");
    if (double(in.warnMillions) * 1000000.0 < sc.total &&
        !shell.confirm("Do you really want to test\n" + sc.totalText + " pm-combinations?")) {
        restoreCaption();
        return false;
    }

    std::vector<Element> el(static_cast<std::size_t>(sc.a));
    for (int i = 0; i < sc.a; ++i)
        el[i] = {points[i]->first, points[i]->second.qre()};
    auto writeSearch = [&](std::ostream& out) { testCombinations(out, in, sc, el, shell); };
    SaveChecks asked;
    // Declared outside this block because checks points to it until SaveFile returns.
    if (!checks) {
        asked.ask = [&shell](const std::string& question) { return shell.confirm(question); };
        checks = &asked;
    }
    // The result goes to a temporary file that replaces an existing result
    // only when the search has ended, by a Break too.
    const SaveResult saved = SaveFile(path, writeSearch, *checks);
    restoreCaption();
    shell.breakEnd();
    if (saved.refused) {
        shell.msg("Search Comb: " + saved.reason + "\nThe search does not start.");
        return false;
    }
    if (!saved.ok && !saved.started) {
        // Running on without the file would lose every result.
        shell.msg("Search Comb: cannot write\n" + path + "\n" + saved.reason + "\nThe search does not start.");
        return false;
    }
    // The search ran but its result was not saved as meant. After damage the sentence about the
    // unchanged file would be wrong, and the reason already tells where the new contents were
    // kept.
    if (!saved.ok)
        shell.msg("Search Comb: writing\n" + path + "\nfailed: " + saved.reason +
                  (saved.damaged ? std::string() : std::string("\nAn existing result file is unchanged.")));
    return true;
}

}  // namespace zem
