#include "core/datafile/data_file_ranges.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfenv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/helper_signals.h"
#include "core/base/read_input.h"
#include "core/config/registry.h"
#include "core/datafile/data_file_context.h"
#include "core/datafile/data_file_reader.h"
#include "core/lattice/block_pool.h"
#include "core/numbers/ratyp.h"

namespace zem {

namespace {

using Point = Lmap::value_type;
using Run = Lmap::Run;

constexpr std::size_t None = std::numeric_limits<std::size_t>::max();

// A line of a range that the merge takes on its own. All other lines of the
// range are point lines in ascending key order, kept in runs for the store.
struct Item {
    enum Kind : std::uint8_t {
        Text,    // any line but a point line: taken as it is
        Parsed,  // a point line read, whose key does not follow the one before
        Failed,  // a point line with an error
        Rest,    // from this line to the end of the range, lines to be taken as they are
    };
    Kind kind = Text;
    std::size_t before = 0;  // points in runs before the line
    std::string_view text;   // the line; for Rest all lines left
    std::string err;         // Failed
    Point point;             // Parsed
};

struct Range {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::vector<Run> runs;  // ends at every item, else full
    std::vector<Item> items;
    std::size_t points = 0;           // in the runs
    std::size_t recognisedAt = None;  // the first of them that is a data file line
    std::exception_ptr failure;       // after the points and items
};

// The room for a run whose first line is [p, nl) of a range ending at e:
// the lines left when fewer than runMax, else runMax. A range's last run,
// which is short, is thus written once where it stays, instead of in a
// whole chunk and then copied (with fresh pages for the copy) into one of
// its size. The lines are only counted near the end of the range, judged
// by the first line's length.
std::size_t runRoom(const char* p, const char* nl, const char* e, std::size_t runMax)
{
    const std::size_t lineBytes = std::size_t((nl ? nl : e) - p) + 1;
    if (std::size_t(e - p) >= runMax * lineBytes / 2 * 3)
        return runMax;
    std::size_t lines = 0;
    while (p < e && lines < runMax) {
        ++lines;
        const void* f = std::memchr(p, '\n', std::size_t(e - p));
        p = f ? static_cast<const char*>(f) + 1 : e;
    }
    return lines;
}

// Reads the lines of r. Stops with a Rest item at a point beyond nelast (the
// reading most likely ends there) or, when a range before this one has done
// so, at once: such lines are then left to the merge. The first run holds
// at most firstRun points; keepRoom leaves the last one its whole chunk.
void parseRange(const cparclass& c, std::int32_t nelast, Range& r, std::size_t index, std::atomic<std::size_t>& stopAt,
                std::size_t firstRun, bool keepRoom)
{
    r.runs.clear();
    r.items.clear();
    r.points = 0;
    r.recognisedAt = None;
    r.failure = nullptr;
    const std::size_t tagSize = c.tag_l.size();
    Run run;
    Lk key;  // every coordinate written by each point read
    Lk last;
    bool haveLast = false;
    std::size_t runMax = firstRun;
    // A short run gives back the room it does not fill, unless the next
    // range fills it up in the store.
    auto closeRun = [&] {
        if (run.empty())
            return;
        if (run.size() < run.capacity() && !keepRoom)
            run.shrink_to_fit();
        r.runs.push_back(std::move(run));
        run = Run();
        runMax = Lmap::ChunkMax;
    };
    auto item = [&](Item::Kind kind, std::string_view text) -> Item& {
        closeRun();
        Item& it = r.items.emplace_back();
        it.kind = kind;
        it.before = r.points;
        it.text = text;
        return it;
    };
    const char* p = r.begin;
    try {
        while (p < r.end) {
            if (index > stopAt.load(std::memory_order_relaxed)) {
                item(Item::Rest, std::string_view(p, std::size_t(r.end - p)));
                break;
            }
            // Nearly every line is a point line as the writer writes it,
            // read in one pass; any other line goes the general way.
            cotyp q;
            std::string err;
            const char* nl = ReadWrittenPointLine(c.tag_l, p, r.end, key, q);
            std::string_view line, v;
            bool pointLine = true;
            if (nl) {
                line = v = std::string_view(p, std::size_t(nl - p));
            } else {
                nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(r.end - p)));
                line = std::string_view(p, std::size_t((nl ? nl : r.end) - p));
                v = StripDataLine(line);
                pointLine = !v.empty() && IsPointLine(c, v);
                if (pointLine)
                    err = ReadPointWords(v.substr(tagSize), key, q);
            }
            if (pointLine) {
                if (!err.empty()) {
                    item(Item::Failed, line).err = std::move(err);
                } else if (q.is_big()) {
                    // Read again on the reading thread: the memory a big
                    // fraction's digits take depends on the thread that
                    // reads them, and the caption shows it.
                    item(Item::Text, line);
                } else if (key.coo[LkIndexN] > nelast) {
                    item(Item::Rest, std::string_view(p, std::size_t(r.end - p)));
                    std::size_t s = stopAt.load();
                    while (index < s && !stopAt.compare_exchange_weak(s, index)) {
                    }
                    break;
                } else if (haveLast && !Lk1LessLk2(last, key)) {
                    item(Item::Parsed, line).point = Point(key, std::move(q));
                } else {
                    if (run.empty())
                        run.reserve(keepRoom ? Lmap::ChunkMax : runRoom(p, nl, r.end, runMax));
                    run.emplace_back(key, std::move(q));
                    // A point line is a data file line unless a CR inside makes it one of a file of CR line ends.
                    if (r.recognisedAt == None && v.find('\r') == std::string_view::npos)
                        r.recognisedAt = r.points;
                    ++r.points;
                    last = key;
                    haveLast = true;
                    if (run.size() == runMax)
                        closeRun();
                }
            } else {
                item(Item::Text, line);
            }
            p = nl ? nl + 1 : r.end;
        }
        closeRun();
    } catch (...) {
        r.failure = std::current_exception();
        try {
            closeRun();
        } catch (...) {
            // Its points go with it: the failure comes before them.
            r.points -= run.size();
            run = Run();
            if (r.recognisedAt != None && r.recognisedAt >= r.points)
                r.recognisedAt = None;
        }
    }
}

// Hands the results of the ranges on to the sink and the store, in order.
class Merge {
public:
    Merge(const DataFileContext& cx, std::int32_t nelast, DataLineSink& sink) : m_cx(cx), m_nelast(nelast), m_sink(sink)
    {}

    // false when the sink ended the reading.
    bool range(Range& r)
    {
        m_run = 0;
        m_done = 0;
        for (Item& it : r.items) {
            if (!points(r, it.before))
                return false;
            switch (it.kind) {
            case Item::Text:
                if (!m_sink.line(it.text))
                    return false;
                break;
            case Item::Failed:
                if (!m_sink.result(it.text, it.err, LineOther))
                    return false;
                break;
            case Item::Parsed: {
                int status = LineOther;
                const std::string err =
                    StoreReadPoint(m_cx, status, m_nelast, it.point.first, std::move(it.point.second));
                if (!m_sink.result(it.text, err, status))
                    return false;
                break;
            }
            case Item::Rest:
                if (!lines(it.text))
                    return false;
                break;
            }
        }
        if (!points(r, r.points))
            return false;
        if (r.failure)
            std::rethrow_exception(r.failure);
        return true;
    }

private:
    // The points of the runs up to the upto-th.
    bool points(Range& r, std::size_t upto)
    {
        Lmap& map = m_cx.store.map;
        while (m_done < upto) {
            Run& run = r.runs[m_run++];
            const std::size_t n = run.size();
            const std::size_t first = m_done;
            m_done += n;
            if (map.empty() || Lk1LessLk2(map.last_key(), run.front().first)) {
                if (r.recognisedAt >= first && r.recognisedAt < m_done)
                    m_sink.recognised();
                // A short run that fits goes into the last chunk, moved
                // rather than copied (a big fraction keeps its own digits).
                const std::size_t c = map.chunk_count();
                if (n < Lmap::ChunkMax && c > 0 && map.chunk_size(c - 1) + n <= Lmap::ChunkMax) {
                    for (Point& pt : run)
                        map.append_point(pt.first, std::move(pt.second));
                    run = Run();
                } else {
                    map.append_run(std::move(run));
                }
                m_sink.stored(n);
                continue;
            }
            // The file goes back here: each point as the one-thread reading takes it.
            for (std::size_t i = 0; i < n; ++i) {
                if (first + i == r.recognisedAt)
                    m_sink.recognised();
                int status = LineOther;
                const std::string err = StoreReadPoint(m_cx, status, m_nelast, run[i].first, std::move(run[i].second));
                if (!m_sink.result({}, err, status))
                    return false;
            }
            run = Run();
        }
        return true;
    }

    // Each line of text, as it is.
    bool lines(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t nl = text.find('\n');
            if (!m_sink.line(text.substr(0, nl)))
                return false;
            text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        }
        return true;
    }

    const DataFileContext& m_cx;
    const std::int32_t m_nelast;
    DataLineSink& m_sink;
    std::size_t m_run = 0;   // runs of the range handed on
    std::size_t m_done = 0;  // their points
};

// Text of the file, not initialised where nothing was read.
class Buffer {
public:
    char* data() { return m_data.get(); }
    std::size_t size = 0;
    std::size_t capacity() const { return m_cap; }
    // Room for n bytes, keeping the ones there.
    void reserve(std::size_t n)
    {
        if (n <= m_cap)
            return;
        std::unique_ptr<char[]> fresh(new char[n]);
        if (size)
            std::memcpy(fresh.get(), m_data.get(), size);
        m_data = std::move(fresh);
        m_cap = n;
    }
    void swap(Buffer& o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(size, o.size);
        std::swap(m_cap, o.m_cap);
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_cap = 0;
};

// The file through the ReadInput, with the first failure (errno) as
// LineReader remembers it.
struct Source {
    ReadInput& input;
    int fd;
    int error = 0;
    bool eof = false;
    std::int64_t total = 0;

    bool over() const { return error != 0 || eof; }
    // Reads until b is full, the file ends or a read fails.
    void fill(Buffer& b)
    {
        while (b.size < b.capacity() && !over()) {
            const ssize_t n = input.read(fd, b.data() + b.size, b.capacity() - b.size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            else if (n == 0)
                eof = true;
            else {
                b.size += std::size_t(n);
                total += n;
            }
        }
    }
};

// The threads of one reading, started when a block first has work for
// them and ended with the reading. They take no signal meant for the
// process: such a signal reaches the thread that reads, as without them
// (a save after the reading holds signals back in its own thread only).
class Team {
public:
    explicit Team(int threads) : m_wanted(threads > 1 ? std::size_t(threads - 1) : 0) {}
    ~Team()
    {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // task(0) .. task(count - 1), each once, on the helpers and the caller.
    // The floating-point flags the helpers raise are raised in the caller;
    // an exception of a task comes back from the lowest index.
    void run(std::size_t count, const std::function<void(std::size_t)>& task)
    {
        if (count > 1)
            start();
        std::vector<std::exception_ptr> errors(count);
        {
            std::lock_guard<std::mutex> lk(m_lock);
            m_task = &task;
            m_errors = &errors;
            m_count = count;
            m_next.store(0);
            m_busy = m_threads.size();
            ++m_generation;
        }
        m_wake.notify_all();
        work(task, errors);
        {
            std::unique_lock<std::mutex> lk(m_lock);
            m_done.wait(lk, [&] { return m_busy == 0; });
            m_task = nullptr;
            m_errors = nullptr;
        }
        if (const int flags = m_flags.exchange(0))
            std::feraiseexcept(flags);
        for (auto& e : errors)
            if (e)
                std::rethrow_exception(e);
    }

private:
    void start()
    {
        if (m_started || m_wanted == 0)
            return;
        m_started = true;
        const HelperSignals quiet;
        try {
            while (m_threads.size() < m_wanted)
                m_threads.emplace_back([this] { loop(); });
        } catch (const std::system_error&) {
            // Fewer helpers; the caller takes their share.
        }
    }

    void work(const std::function<void(std::size_t)>& task, std::vector<std::exception_ptr>& errors)
    {
        for (std::size_t i; (i = m_next.fetch_add(1)) < m_count;) {
            try {
                task(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    }

    void loop()
    {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lk(m_lock);
        for (;;) {
            m_wake.wait(lk, [&] { return m_quit || m_generation != seen; });
            if (m_quit) {
                // Long fractions are read through FLINT, whose integers this thread keeps.
                lk.unlock();
                release_thread_big_caches();
                return;
            }
            seen = m_generation;
            const auto* task = m_task;
            auto* errors = m_errors;
            lk.unlock();
            std::feclearexcept(FE_ALL_EXCEPT);
            work(*task, *errors);
            m_flags.fetch_or(std::fetestexcept(FE_ALL_EXCEPT));
            lk.lock();
            if (--m_busy == 0)
                m_done.notify_one();
        }
    }

    const std::size_t m_wanted;
    bool m_started = false;
    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::vector<std::exception_ptr>* m_errors = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_busy = 0;
    std::uint64_t m_generation = 0;
    bool m_quit = false;
    std::atomic<int> m_flags{0};
};

const char* lastLineFeed(const char* b, std::size_t n)
{
    return n ? static_cast<const char*>(::memrchr(b, '\n', n)) : nullptr;
}

}  // namespace

DataLineSplit& data_line_split()
{
    static DataLineSplit split;
    return split;
}

DataLinesEnd ReadDataLines(const DataFileContext& cx, std::int32_t nelast, ReadInput& input, int fd,
                           std::int64_t regularSize, int threads, DataLineSink& sink)
{
    const DataLineSplit split = data_line_split();
    const std::size_t rangeBytes = std::max<std::size_t>(split.rangeBytes, 1);
    if (threads < 1)
        threads = 1;
    // One thread reads a block just before it parses it, in blocks small
    // enough that the text is still in the cache.
    const std::size_t maxBlock = std::max<std::size_t>(
        threads == 1 ? std::min(split.blockBytes, split.oneThreadBlockBytes) : split.blockBytes, 1);
    std::size_t block = std::clamp<std::size_t>(split.firstBlockBytes, 1, maxBlock);
    // Many ranges, so that the last ones of a block, while the others
    // wait, are short.
    const std::size_t maxRanges = std::max<std::size_t>(64, std::size_t(threads) * 4);

    // Several threads fill the fresh store faster on small pages.
    std::optional<SmallPageSlabs> smallPages;
    if (threads > 1)
        smallPages.emplace();
    Source src{input, fd};
    // Room for `want` bytes for a buffer that holds `held`, but no more than
    // the rest of a regular file needs (and one byte to see its end) while
    // the file has not grown.
    auto fit = [&](std::size_t held, std::size_t want) {
        if (regularSize >= src.total)
            want = std::min<std::size_t>(want, held + std::size_t(regularSize - src.total) + 1);
        return std::max(want, held + 1);
    };
    Buffer cur, next;
    cur.reserve(fit(0, block));
    src.fill(cur);
    std::vector<Range> ranges;
    Merge merge(cx, nelast, sink);
    Team team(threads);
    std::atomic<std::size_t> stopAt{None};
    for (;;) {
        // The block's complete lines; a line longer than the block makes it longer.
        const char* nl = lastLineFeed(cur.data(), cur.size);
        while (!nl && !src.over()) {
            const std::size_t scanned = cur.size;
            try {
                cur.reserve(cur.capacity() * 2);
            } catch (const std::bad_alloc&) {
                src.error = ENOMEM;  // as LineReader takes a line too long for the memory
                break;
            }
            src.fill(cur);
            nl = lastLineFeed(cur.data() + scanned, cur.size - scanned);
        }
        const std::size_t complete = nl ? std::size_t(nl - cur.data()) + 1 : 0;
        const std::size_t tail = cur.size - complete;
        if (!src.over()) {
            // The next block starts with the line the block cut.
            block = std::min(block * 2, maxBlock);
            try {
                next.size = 0;
                next.reserve(fit(tail, std::max(block, 2 * tail)));
                std::memcpy(next.data(), cur.data() + complete, tail);
                next.size = tail;
            } catch (const std::bad_alloc&) {
                src.error = ENOMEM;
            }
        }
        const bool last = src.over();
        std::size_t end = complete;
        // A last line without line feed is the file's unless the file was cut while read.
        if (last && src.error == 0 && tail > 0 && !(regularSize >= 0 && src.total < regularSize))
            end = cur.size;

        const std::size_t count = end == 0       ? 0
                                  : threads == 1 ? 1
                                                 : std::clamp<std::size_t>(end / rangeBytes, 1, maxRanges);
        if (ranges.size() < count)
            ranges.resize(count);
        const char* const base = cur.data();
        std::size_t b = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t e = end;
            if (i + 1 < count) {
                const std::size_t nominal = std::max(b, end / count * (i + 1));
                const void* f = std::memchr(base + nominal, '\n', end - nominal);
                e = f ? std::size_t(static_cast<const char*>(f) - base) + 1 : end;
            }
            ranges[i].begin = base + b;
            ranges[i].end = base + e;
            b = e;
        }

        const cparclass& c = cx.cpar;
        // The next block is read first on several threads (while the others
        // parse), last on one.
        const std::size_t reading = last ? 0 : 1;
        const std::size_t readAt = threads == 1 ? count : 0;
        // One thread's runs go on where the store's last chunk ends, so that
        // the store is whole chunks as a reading line by line makes it.
        std::size_t firstRun = Lmap::ChunkMax;
        const Lmap& map = cx.store.map;
        if (threads == 1 && map.chunk_count() > 0)
            firstRun = Lmap::ChunkMax - map.chunk_size(map.chunk_count() - 1) % Lmap::ChunkMax;
        const bool keepRoom = threads == 1 && !last;
        stopAt.store(None);
        team.run(count + reading, [&](std::size_t t) {
            if (reading && t == readAt) {
                src.fill(next);
            } else {
                const std::size_t i = t - (t > readAt ? reading : 0);
                parseRange(c, nelast, ranges[i], i, stopAt, i == 0 ? firstRun : Lmap::ChunkMax, keepRoom);
            }
        });
        for (std::size_t i = 0; i < count; ++i)
            if (!merge.range(ranges[i]))
                return {0, src.total};
        if (last)
            return {src.error, src.total};
        cur.swap(next);
    }
}

}  // namespace zem
