#include "core/datafile/data_file_writer.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "core/base/date_text.h"
#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"
#include "core/datafile/data_file_context.h"
#include "core/lattice/memory_stop.h"
#include "core/lattice/range_table.h"
#include "core/numbers/ratyp.h"

namespace zem {

namespace {

void appendInt(std::string& s, std::int64_t v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

std::string dec(std::int64_t v)
{
    std::string s;
    appendInt(s, v);
    return s;
}

void appendCoo(std::string& s, const std::array<std::int32_t, MaxDimCount>& coo)
{
    for (int j = 0; j < MaxDimCount; ++j) {
        appendInt(s, coo[sl_icoo(j)]);
        s += ' ';
    }
}

// Characters of the comment as the file counts them: UTF-8 sequences count
// once, every line break counts as CR LF.
std::size_t commentLength(const std::string& text)
{
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80)
            continue;
        n += c == '\n' ? 2 : 1;
    }
    return n;
}

bool isCommentTrim(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

void writeComment(std::ostream& out, const std::string& comment)
{
    // Unify the line breaks, then drop blanks and breaks at both ends.
    std::string text;
    text.reserve(comment.size());
    for (std::size_t i = 0; i < comment.size(); ++i) {
        if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n')
            continue;
        text += comment[i];
    }
    std::size_t b = 0, e = text.size();
    while (b < e && isCommentTrim(text[b]))
        ++b;
    while (e > b && isCommentTrim(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    if (text.empty())
        return;

    out << "\n;the following lines contain the comment (Length=" << commentLength(text) << ")\n";
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            out << '"' << text.substr(pos) << '\n';
            break;
        }
        out << '"' << text.substr(pos, nl - pos) << '\n';
        pos = nl + 1;
    }
    out << '\n';
}

void writeAlgadd(const DataFileContext& cx, std::ostream& out)
{
    const bool compact = aa_compacts_on_demand(cx.cpar);
    for (int t = 0; t < Algadd_TableCount; ++t) {
        if (cx.aat.aa_used_entries(t) == 0)
            continue;
        const int n = aa_used_entries_on_demand(cx.aat, cx.cpar, t);
        if (n == 0)
            continue;
        if (!compact)
            out << ";the following lines contain the first " << n << " entries of Algadd[" << t << "]\n";
        else
            out << ";the following " << n << " lines contain all nonempty entries of Algadd[" << t << "]\n";
        out << ";in the order  " << cx.cpar.tag_aa << " " << t << " i_entry p ldest l ...\n";
        std::string line;
        for (int i = 0; i < n; ++i) {
            const AlgaddEntry& e = cx.aat.tables[t][i];
            line = cx.cpar.tag_aa;
            line += ' ';
            appendInt(line, t);
            line += ' ';
            appendInt(line, i);
            line += ' ';
            line += e.p.to_file_text();
            line += ' ';
            appendInt(line, e.ldest);
            for (int j = 0; j < MaxDimCount; ++j) {
                line += ' ';
                appendInt(line, e.coo[sl_icoo(j)]);
            }
            line += '\n';
            out << line;
        }
        out << '\n';
    }
}

void writeSums1(const DataFileContext& cx, std::ostream& out)
{
    const RangeTable def = DefaultRangeTable();
    const cparclass& c = cx.cpar;
    for (int t = 0; t < Sums1TableCount; ++t) {
        const RangeTable& r = cx.s1.tables[t];
        if (r == def)
            continue;
        out << ";Sums1: Range Table " << t << ":\n";
        out << c.tag_g_axes << ' ' << t << ' ' << r.ix1g << ' ' << r.ix2g << ' ' << r.iy1g2 << ' ' << r.iy2g2 << '\n';
        const std::string ts = " " + dec(t);
        WriteLkLine(out, c.tag_range1min + ts, r.r1min);
        WriteLkLine(out, c.tag_range1max + ts, r.r1max);
        WriteLkLine(out, c.tag_range2min + ts, r.r2min);
        WriteLkLine(out, c.tag_range2max + ts, r.r2max);
        out << '\n';
    }
}

// A point line's tag and 32 integers with their blanks, at p; the end.
char* writeKeyWords(char* p, const std::string& tag, const Lk& key)
{
    p = std::copy(tag.begin(), tag.end(), p);
    *p++ = ' ';
    for (int j = 0; j < MaxDimCount; ++j) {
        const std::int32_t v = key.coo[sl_icoo(j)];
        if (v == 0)
            *p++ = '0';  // most coordinates
        else
            p = std::to_chars(p, p + 11, v).ptr;
        *p++ = ' ';
    }
    return p;
}

// A point's line at text[used...], text grown as needed; the new end.
std::size_t appendPointLine(std::vector<char>& text, std::size_t used, const std::string& tag, const Lk& key,
                            const cotyp& q)
{
    auto room = [&](std::size_t n) {
        if (text.size() - used < n)
            text.resize(std::max(text.size() * 2, used + n));
        return text.data() + used;
    };
    // The tag, 32 integers of at most 11 characters with their blanks.
    used = std::size_t(writeKeyWords(room(tag.size() + 1 + MaxDimCount * 12), tag, key) - text.data());
    const std::string qt = q.to_file_text();
    char* p = std::copy(qt.begin(), qt.end(), room(qt.size() + 1));
    *p++ = '\n';
    return std::size_t(p - text.data());
}

// The lines of the points of chunks [first, end) of map, in a text of
// their own (for the writing on several threads).
void pointLinesOf(const Lmap& map, std::size_t first, std::size_t end, const std::string& tag, std::vector<char>& text)
{
    std::size_t used = 0;
    for (std::size_t c = first; c < end; ++c) {
        const Lmap::value_type* points = map.chunk_data(c);
        for (std::size_t i = 0, n = map.chunk_size(c); i < n; ++i)
            used = appendPointLine(text, used, tag, points[i].first, points[i].second);
    }
    text.resize(used);
}

// The lines of the points of chunks [first, end) of map straight to out.
// They are made in a block and go to the stream a block at a time: three
// stream calls a line took longer than the line's digits. The block is on
// the heap: when the address space is used up (ulimit -v), a stack that
// has to grow for it ends the process, while a failed allocation is a save
// that fails and leaves the file as it was.
void streamPointLines(const Lmap& map, std::size_t first, std::size_t end, const std::string& tag, std::ostream& out,
                      const std::function<void(std::int64_t)>& pointsDone)
{
    constexpr std::size_t BlockBytes = std::size_t(1) << 16;
    std::vector<char> block(BlockBytes);
    std::size_t used = 0;
    for (std::size_t c = first; c < end; ++c) {
        const Lmap::value_type* points = map.chunk_data(c);
        for (std::size_t i = 0, n = map.chunk_size(c); i < n; ++i) {
            used = appendPointLine(block, used, tag, points[i].first, points[i].second);
            if (used >= BlockBytes / 2) {
                out.write(block.data(), std::streamsize(used));
                used = 0;
            }
            pointsDone(1);
        }
    }
    out.write(block.data(), std::streamsize(used));
}

// The point lines made by threads-1 helpers, a group of chunks each, and
// written in order by the calling thread. At most a group a thread waits to
// be written, some megabytes in all. Where memory runs short (no helper
// can be started, or one cannot hold its text) the calling thread goes on
// alone with the groups no helper has taken, as the one-thread writing
// does, so a save that fits on one thread does not fail for the threads.
void writePointsOnThreads(const Lmap& map, std::ostream& out, const std::string& tag, int threads,
                          const std::function<void(std::int64_t)>& pointsDone)
{
    constexpr std::size_t ChunksAGroup = 16;  // some 800 KB of text
    const std::size_t chunks = map.chunk_count();
    const std::size_t groups = (chunks + ChunksAGroup - 1) / ChunksAGroup;
    const std::size_t ahead = std::size_t(threads);
    struct Group {
        std::vector<char> text;
        bool done = false;
        bool failed = false;
    };
    std::vector<Group> made(groups);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0, written = 0;
    bool stop = false;
    auto firstChunk = [&](std::size_t g) { return g * ChunksAGroup; };
    auto endChunk = [&](std::size_t g) { return std::min(chunks, (g + 1) * ChunksAGroup); };
    auto helper = [&] {
        for (;;) {
            std::size_t g = 0;
            {
                std::unique_lock<std::mutex> lk(lock);
                changed.wait(lk, [&] { return stop || next >= groups || next < written + ahead; });
                if (stop || next >= groups)
                    break;
                g = next++;
            }
            std::vector<char> text;
            bool failed = false;
            try {
                pointLinesOf(map, firstChunk(g), endChunk(g), tag, text);
            } catch (...) {
                failed = true;
                std::vector<char>().swap(text);
            }
            {
                std::lock_guard<std::mutex> lk(lock);
                made[g].text = std::move(text);
                made[g].failed = failed;
                made[g].done = true;
                if (failed)
                    stop = true;
            }
            changed.notify_all();
        }
        release_thread_big_caches();
    };
    std::vector<std::thread> helpers;
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> lk(lock);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : helpers)
            t.join();
    };
    try {
        try {
            for (int t = 1; t < threads && std::size_t(t) <= groups; ++t)
                helpers.emplace_back(helper);
        } catch (...) {
            // Fewer threads, or none: see below.
        }
        if (helpers.empty()) {
            std::lock_guard<std::mutex> lk(lock);
            stop = true;
        }
        for (std::size_t g = 0; g < groups; ++g) {
            std::vector<char> text;
            bool ownWay = false;
            {
                std::unique_lock<std::mutex> lk(lock);
                changed.wait(lk, [&] { return made[g].done || (stop && g >= next); });
                if (made[g].done && !made[g].failed)
                    text = std::move(made[g].text);
                else
                    ownWay = true;
            }
            if (ownWay) {
                streamPointLines(map, firstChunk(g), endChunk(g), tag, out, pointsDone);
            } else {
                out.write(text.data(), std::streamsize(text.size()));
                std::vector<char>().swap(text);
                std::int64_t points = 0;
                for (std::size_t c = firstChunk(g); c < endChunk(g); ++c)
                    points += std::int64_t(map.chunk_size(c));
                pointsDone(points);
            }
            {
                std::lock_guard<std::mutex> lk(lock);
                written = g + 1;
            }
            changed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Under an address-space limit (ulimit -v) the C library cannot map heaps
// for new threads, and near the limit every allocation then tries and fails
// mappings: a save there took 26 s instead of 0.5. It makes the lines on one
// thread.
bool addressSpaceLimited()
{
    rlimit r{};
    return ::getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur != RLIM_INFINITY;
}

void writePoints(const DataFileContext& cx, std::ostream& out, const std::string& name)
{
    const Lmap& map = cx.store.map;
    const std::size_t count = map.size();
    const int hi = count > std::size_t(IntBoundMax) ? IntBoundMax : int(count);
    probar bar(cx.ui(), 0, hi, " Progress");
    std::int64_t k = cx.cpar.kmi(kw::File_IO_PointCountPerDisplay);
    if (k < 1)
        k = 1;
    out << "\n;the following " << count << " lines contain all non-zero quantities of the lattices\n";
    out << ";in the table order: l, n=coo[0], coo[1] ... coo[" << 30 << "] quantity\n";

    const std::string& tag = cx.cpar.tag_l;
    const std::string of = " of " + dec(std::int64_t(count)) + " saved to " + name;
    std::int64_t i = 0;
    std::int64_t untilShown = k;
    // Every k points, however the lines are made. Counted down: a division
    // for every point took a sixth of the lines' time.
    auto pointsDone = [&](std::int64_t points) {
        while (points >= untilShown) {
            points -= untilShown;
            i += untilShown;
            untilShown = k;
            cx.ui().setCaption("lattice point " + dec(i) + of);
            bar.set(i > hi ? hi : int(i));
        }
        i += points;
        untilShown -= points;
    };
    // A large store's lines are made on several threads: on one, the text
    // took ten times as long as the steps of a 15-thread run before it.
    if (cx.threads > 1 && map.chunk_count() >= 64 && !addressSpaceLimited())
        writePointsOnThreads(map, out, tag, cx.threads, pointsDone);
    else
        streamPointLines(map, 0, map.chunk_count(), tag, out, pointsDone);
}

std::string failureText(const std::string& name, const SaveResult& r)
{
    return "SaveDataFile: " + name + " was not saved:\n" + r.reason +
           (r.damaged ? std::string() : std::string("\nThe previous file is unchanged."));
}

// Only a floating part can be infinite or NaN. An exact one is written with
// all its digits however far beyond the doubles it lies (the unbounded
// mode's 2^1100 is finite; as a double it would be infinite).
bool isFinite(const ratyp& r)
{
    return r.isrational() || std::isfinite(r.fl());
}

bool isFinite(const cotyp& q)
{
    return isFinite(q.re()) && isFinite(q.im());
}

// No text of an infinite or NaN value reads back, so such a value (which no
// command stores) must not reach a file. Empty when everything is finite.
std::string nonFiniteValue(const DataFileContext& cx, bool full)
{
    for (int t = 0; t < Algadd_TableCount; ++t)
        for (int i = 0; i < cx.aat.aa_used_entries(t); ++i)
            if (!isFinite(cx.aat.tables[t][i].p))
                return "p of entry " + dec(i) + " of Algadd " + dec(t);
    if (full)
        for (const auto& [key, q] : cx.store.map)
            if (!isFinite(q))
                return "the quantity at the point\n" + LkPointText(key);
    return {};
}

}  // namespace

void WriteLkLine(std::ostream& out, const std::string& prefix, const std::array<std::int32_t, MaxDimCount>& coo)
{
    std::string line = prefix;
    line += ' ';
    appendCoo(line, coo);
    line += '\n';
    out << line;
}

void WriteDataFile(const DataFileContext& cx, std::ostream& out, const std::string& name, bool full,
                   const std::string& date)
{
    const cparclass& c = cx.cpar;
    const std::size_t count = cx.store.map.size();

    out << c.dt_tag << ' ' << date << " = T.M.J h:m:s\n";
    out << c.comment_char << "this file = " << name << '\n';
    out << '\n';
    out << c.comment_char << "lattice_point_count sizeof_entry MaxDimCount :\n";
    out << c.tag_lpd << ' ' << count << ' ' << int(sizeof_entry) << ' ' << MaxDimCount << '\n';
    out << c.tag_xdim_ydim << ' ' << cx.store.view.xdim << ' ' << cx.store.view.ydim << '\n';
    out << c.tag_aa_imm_p << ' ' << cx.aat.imm_selected_p.min << ' ' << cx.aat.imm_selected_p.max << '\n';
    out << '\n';

    std::string g2 = c.tag_g2at + " ";
    for (std::int8_t v : cx.g2at.states) {
        appendInt(g2, v);
        g2 += ' ';
    }
    out << g2 << '\n';

    writeComment(out, cx.comment);
    cx.cpar.WriteParameterLines(out);
    writeAlgadd(cx, out);

    WriteLkLine(out, c.tag_lkoffset, cx.store.view.offset.coo);
    out << '\n';

    writeSums1(cx, out);

    if (full && count > 0)
        writePoints(cx, out, name);
    if (count == 0)
        out << c.comment_char << EmptyStoreText << '\n';
    if (!full)
        out << c.comment_char << "Lattice not saved\n";
}

SaveChecks AskTheUser(const DataFileContext& cx)
{
    SaveChecks checks;
    Report* report = &cx.shell;
    checks.ask = [report](const std::string& question) { return report->confirm(question); };
    return checks;
}

bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full, SaveOutput& output)
{
    return SaveDataFile(cx, name, full, AskTheUser(cx), output);
}

bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full, const SaveChecks& checks,
                  SaveOutput& output)
{
    bool written = false;
    return SaveDataFile(cx, name, full, checks, output, written);
}

bool SaveDataFile(const DataFileContext& cx, const std::string& name, bool full, const SaveChecks& checks,
                  SaveOutput& output, bool& written)
{
    written = false;
    StoreWindowGeometry(cx.cpar, cx.windowGeometry());

    if (const std::string bad = nonFiniteValue(cx, full); !bad.empty()) {
        cx.shell.msg("SaveDataFile: " + name + " was not saved:\n" + bad +
                     "\nis not a finite number, which the file cannot hold.\nThe previous file is unchanged.");
        return false;
    }

    const double bytes = estimated_bytes(cx.store.map);
    if (full && bytes > double(cx.cpar.kmi(kw::File_Save_WarnKB)) * 1000.0 && cx.shell.wl() >= 2) {
        const std::string q = LatticeReport(cx.store.map) +
                              "\nModification of lattice (e.g. choose last)\nmay be recommendable before "
                              "saving.\nDo you really want to save all data?";
        if (!cx.shell.confirm(q))
            return false;
    }

    const std::string date = LocalDateTimeText();
    const std::string oldPrefix = cx.caption_prefix;
    if (full)
        cx.caption_prefix = name + " <= " + date;

    std::string failure;
    try {
        const SaveResult r = SaveFile(
            name,
            [&](std::ostream& out) {
                written = true;
                WriteDataFile(cx, out, name, full, date);
            },
            checks, output);
        if (!r.ok)
            failure = r.refused ? r.reason : failureText(name, r);
    } catch (const std::bad_alloc&) {
        // The save's own files are gone with their guards.
        SaveResult r;
        r.reason = std::string("write error: ") + std::strerror(ENOMEM);
        failure = failureText(name, r);
    }
    if (!failure.empty())
        cx.caption_prefix = oldPrefix;
    cx.restoreCaption();
    if (!failure.empty()) {
        cx.shell.msg(failure);
        return false;
    }
    return true;
}

}  // namespace zem
