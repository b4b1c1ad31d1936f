#include "core/algadd/step_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/algadd/algadd_tables.h"
#include "core/algadd/engine_runtime.h"
#include "core/algadd/scratch_cache.h"
#include "core/algadd/step_arrays.h"
#include "core/algadd/step_keys.h"
#include "core/algadd/step_merge.h"
#include "core/algadd/step_scan.h"
#include "core/algadd/step_sources.h"
#include "core/algadd/worker_pool.h"
#include "core/base/cpu_count.h"
#include "core/base/report.h"
#include "core/lattice/lattice_map.h"

namespace zem {

using namespace engine;

namespace {

// Fewer contributions than this are not worth a thread of the merge (a few
// hundred microseconds of work: the helpers of a run of steps are still
// spinning, so taking part costs them little more than the task itself).
constexpr std::size_t PerThread = 1 << 12;
// The same for the sources of the pass over them, which cost less each.
constexpr std::size_t SourcesPerThread = 1 << 11;

// The threads worth starting for work items, at most threads.
int threadsFor(std::size_t work, int threads, std::size_t perThread)
{
    return int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, work / perThread)));
}
// A step is cut into more key ranges than threads, handed out as threads
// become free, so one slow thread does not hold up the whole step; but no
// range below MinRange contributions, since each one searches its bounds
// in every stream and ends in a short chunk that is copied.
constexpr int RangesPerThread = 16;
constexpr std::size_t MinRange = 1 << 12;
constexpr std::size_t PiecesPerThread = 8;
// No piece of the pass below this many sources: each one is a task with
// findings of its own that the calling thread combines.
constexpr std::size_t MinPiece = 1 << 10;
// Samples of each stream per key range, for the split keys: enough to
// balance the ranges, which are handed out as threads become free anyway.
constexpr std::size_t SamplesPerRange = 2;

template <int W>
void runStep(std::vector<Group>& groups, const std::vector<Move>& moves, const Layout& lay,
             const std::vector<Segment>& segs, const std::vector<Piece>& pieces, bool automatic, int threads,
             int scanThreads, Items<W>* packed, Lmap& new_row_map, bool fused, WorkerPool& pool, ScratchCache& scratch)
{
    // The sources with their packed keys, each piece writing its own part,
    // unless the first pass has packed the only group's already.
    std::vector<Items<W>> items(groups.size());
    if (packed) {
        items[0] = std::move(*packed);
    } else {
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            items[gi].data = allocateArray<Item<W>>(scratch, groups[gi].count);
            items[gi].size = groups[gi].count;
        }
        pool.run(pieces.size(), scanThreads, [&](std::size_t pi) {
            const Piece& piece = pieces[pi];
            std::vector<Item<W>*> cursor(groups.size());
            for (std::size_t gi = 0; gi < groups.size(); ++gi)
                cursor[gi] = items[gi].data.get() + piece.scans[gi].offset;
            forEachSource(groups, segs, piece, [&](const Lmap::value_type& v, int gi, std::uint32_t pos) {
                if (gi < 0)
                    return;
                Item<W>& it = *cursor[std::size_t(gi)]++;
                it.key = packSource<W>(v.first, lay);
                it.q = v.second.view();
                it.pos = pos;
            });
        });
    }

    std::vector<Stream<W>> streams;
    std::size_t contributions = 0;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        if (g.count == 0)
            continue;
        const Items<W>& its = items[gi];
        for (int mi : g.moves) {
            Stream<W> s;
            s.items = &its;
            s.move = &moves[std::size_t(mi)];
            s.off = packMove<W>(*s.move, lay);
            if (wraps(g, *s.move)) {
                // Destinations distinct within one entry; sort them once.
                s.order.resize(its.size);
                for (std::uint32_t i = 0; i < s.order.size(); ++i)
                    s.order[i] = i;
                const PKey<W> off = s.off;
                std::sort(s.order.begin(), s.order.end(), [&](std::uint32_t a, std::uint32_t b) {
                    return laneAdd(its[a].key, off) < laneAdd(its[b].key, off);
                });
                s.ownOrder = true;
            }
            contributions += its.size;
            streams.push_back(std::move(s));
        }
    }
    if (streams.empty())
        return;

    if (automatic)
        threads = threadsFor(contributions, threads, PerThread);

    // Split keys from evenly spaced samples of every stream. Each stream's
    // samples come in key order, so merging them sorts them all; this runs
    // on the calling thread while the others wait, so it is kept small.
    std::vector<PKey<W>> splits;
    if (threads > 1) {
        // A split asked for (threads given) cuts as many ranges whatever the size.
        const std::size_t most = std::size_t(threads) * RangesPerThread;
        const int cuts =
            int(automatic ? std::clamp<std::size_t>(contributions / MinRange, std::size_t(threads), most) : most);
        const std::size_t per = std::size_t(cuts) * SamplesPerRange;
        std::vector<PKey<W>> samples;
        samples.reserve(streams.size() * (per - 1));
        for (const Stream<W>& st : streams)
            for (std::size_t k = 1; k < per; ++k)
                samples.push_back(st.key(k * st.size() / per));
        for (std::size_t s = 1; s < streams.size(); ++s)
            std::inplace_merge(samples.begin(), samples.begin() + std::ptrdiff_t(s * (per - 1)),
                               samples.begin() + std::ptrdiff_t((s + 1) * (per - 1)));
        // Ranges shrink from 5/3 of the mean size to 1/3 of it: they are
        // handed out in order, so the last ones, which decide when the
        // step ends, are the short ones. Cut r lies at F(r / cuts) of
        // the samples, F(x) = (5x - 2x^2) / 3.
        const std::size_t c = std::size_t(cuts);
        for (std::size_t r = 1; r < c; ++r) {
            const PKey<W>& k = samples[samples.size() * r * (5 * c - 2 * r) / (3 * c * c)];
            if (splits.empty() || splits.back() < k)
                splits.push_back(k);
        }
    }
    const std::size_t ranges = splits.size() + 1;

    // Every range ends in a short run, cut to its size. Neighbouring short
    // runs that fit in one chunk become one run of their joint size; the
    // map is never handed a short run it could join to its last chunk,
    // which would then take a whole chunk's memory for a part of it.
    Lmap::Run pending;
    auto flush = [&] {
        if (!pending.empty())
            new_row_map.append_run(std::move(pending));
        pending = Lmap::Run();
    };
    auto append = [&](Out& o) {
        for (Lmap::Run& run : o.runs) {
            if (run.size() == Lmap::ChunkMax) {
                flush();
                new_row_map.append_run(std::move(run));
            } else if (!pending.empty() && pending.size() + run.size() <= Lmap::ChunkMax) {
                pending.reserve(pending.size() + run.size());  // exactly: the joint run keeps no spare room
                pending.insert(pending.end(), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
            } else {
                flush();
                pending = std::move(run);
            }
        }
        o.runs.clear();
    };

    // The ranges' runs go into the new step in range order, appended by
    // whichever task finds the next ranges done and the appending free, so
    // that it overlaps the merge of the last ranges; the caller appends
    // what is left. Only the holder of appendLock touches `appended`,
    // `pending` and the new step.
    std::vector<Out> outs(ranges);
    std::vector<std::atomic<bool>> done(ranges);  // false until the range's task ends
    std::mutex appendLock;
    std::size_t appended = 0;
    auto appendDone = [&] {
        for (; appended < ranges && done[appended].load(std::memory_order_acquire); ++appended)
            append(outs[appended]);
    };
    try {
        pool.run(ranges, threads, [&](std::size_t r) {
            // The range's bounds in every stream, found by the task itself: the
            // searches touch scattered memory and would otherwise run serially.
            std::vector<std::size_t> from(streams.size()), to(streams.size());
            for (std::size_t s = 0; s < streams.size(); ++s) {
                from[s] = r == 0 ? 0 : streams[s].lowerBound(splits[r - 1]);
                to[s] = r + 1 == ranges ? streams[s].size() : streams[s].lowerBound(splits[r]);
            }
            // With big fractions the exact contributions are summed in place.
            if (fused)
                mergeRange<W, true>(streams, lay, from, to, outs[r]);
            else
                mergeRange<W>(streams, lay, from, to, outs[r]);
            done[r].store(true, std::memory_order_release);
            if (std::unique_lock<std::mutex> lk(appendLock, std::try_to_lock); lk.owns_lock())
                appendDone();
        });
    } catch (...) {
        // A failed step hands back nothing, as it did before any task appended.
        new_row_map.clear();
        throw;
    }
    // Every task has ended: no other thread appends any more.
    appendDone();
    flush();
}

}  // namespace

void algadd_step(EngineRuntime& runtime, const Lmap& store, const AlgaddTables& aat, int t, int count, std::int32_t n,
                 Lmap& new_row_map, int threads)
{
    // The new points are appended run by run.
    if (!new_row_map.empty())
        throw std::invalid_argument("algadd_step: the new step map must start empty");
    WorkerPool& pool = runtime.pool();
    const bool automatic = threads <= 0;
    if (automatic)
        threads = runtime.threads();

    std::vector<Move> moves;
    std::vector<Group> groups;
    groupEntries(aat, t, count, moves, groups);
    std::size_t sources = 0;
    const std::vector<Segment> segs = sourceSegments(store, n, sources);
    if (sources == 0)
        return;

    // Several pieces per thread, handed out as threads become free.
    int scanThreads = threads;
    if (automatic)
        scanThreads = threadsFor(sources, threads, SourcesPerThread);
    const std::size_t most = std::size_t(scanThreads) * PiecesPerThread;
    const std::size_t parts = scanThreads <= 1 ? 1
                              : automatic ? std::clamp<std::size_t>(sources / MinPiece, std::size_t(scanThreads), most)
                                          : most;
    std::vector<Scan> scans;
    std::vector<Piece> pieces = cutPieces(segs, sources, parts, groups.size(), scans);

    // With a single lattice the first pass also packs the sources, by the
    // layout of the step before (the same table, one step back) or else one
    // guessed from a sample; the guess is checked against the layout the
    // whole pass finds.
    std::optional<Layout> guess;
    if (groups.size() == 1) {
        EngineRuntime::LastLayout last = runtime.lastLayout();
        if (last.table == t && last.count == count && std::int64_t(last.n) + 1 == n) {
            guess.emplace();
            guess->live = std::move(last.live);
        } else {
            guess = guessLayout(groups[0], moves, segs);
        }
    }
    withWords(guess ? wordsOf(*guess) : 1, [&](auto words) {
        constexpr int W = decltype(words)::value;
        Items<W> packed;
        if (guess) {
            packed.data = allocateArray<Item<W>>(runtime.scratch(), sources);
            packed.size = sources;
        }

        // First pass: how many sources each group has, in which coordinates
        // they differ and the bounds of the moved ones.
        pool.run(pieces.size(), scanThreads, [&](std::size_t pi) {
            scanPiece<W>(groups, segs, pieces[pi], guess ? &*guess : nullptr, packed.data.get());
        });
        bool fused = false;
        for (const Move& m : moves)
            fused |= m.p.is_big();
        for (const Piece& piece : pieces) {
            if (piece.zero)
                throw w_exception("AddLpairToLmap_1: add of zero quantity,\nprobably underflow");
            fused |= piece.big;
        }

        // The pieces' findings, in source order.
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            Group& g = groups[gi];
            for (Piece& piece : pieces) {
                Scan& sc = piece.scans[gi];
                sc.offset = g.count;
                combine(g, sc, g.moved);
            }
        }

        const Layout lay = makeLayout(groups, moves);
        runtime.setLastLayout({t, count, n, lay.live});
        if (guess && groups[0].count == sources && lay.live == guess->live) {
            runStep<W>(groups, moves, lay, segs, pieces, automatic, threads, scanThreads, &packed, new_row_map, fused,
                       pool, runtime.scratch());
            return;
        }
        packed = Items<W>{};
        withWords(wordsOf(lay), [&](auto w) {
            runStep<decltype(w)::value>(groups, moves, lay, segs, pieces, automatic, threads, scanThreads, nullptr,
                                        new_row_map, fused, pool, runtime.scratch());
        });
    });
}

}  // namespace zem
