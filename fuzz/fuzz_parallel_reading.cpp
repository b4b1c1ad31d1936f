// The reading in blocks and ranges against the reading line by line. The
// first byte picks the step limit and how many questions after faulty lines
// are answered Yes before the reading is stopped; the next three bytes the
// threads and a small split, so that block and range edges fall on every
// kind of line. The rest is the file. Both readings must show, ask, store
// and keep the same, message for message and bit for bit.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/data_file_commands.h"
#include "core/config/parameter_keywords.h"
#include "core/datafile/data_file_ranges.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fuzz.h"
#include "support/random_store.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

struct Reading {
    bool ok = false;
    std::vector<std::string> texts;
    int beeps = 0;
    std::vector<std::string> progress;
    std::vector<std::string> captions;
    std::string points;
    std::string comment;
    std::string saved;
};

Reading read(ReusedWorkbench& slot, const MemFile& file, std::int32_t nelast, int yesAnswers, int threads,
             const DataLineSplit& split, int perDisplay)
{
    Workbench& wb = slot.fresh();
    wb.fileName = file.path();
    wb.runtime.setThreads(threads);
    wb.cpar.setkmi_1(kw::File_IO_PointCountPerDisplay, perDisplay);
    slot.ui.yesLeft = yesAnswers;
    data_line_split() = split;
    Reading r;
    r.ok = ReadDataFile(wb, nelast);
    data_line_split() = DataLineSplit();
    r.texts = slot.ui.texts;
    r.beeps = slot.ui.beeps;
    for (const test::ProgressEvent& e : slot.ui.progress)
        r.progress.push_back(std::to_string(e.kind) + " " + std::to_string(e.a) + " " + std::to_string(e.b) + " " +
                             e.caption);
    r.captions = slot.ui.captions;
    for (const auto& [key, q] : wb.store.map) {
        for (std::int32_t c : key.coo)
            r.points += std::to_string(c) + " ";
        r.points += test::Bits(q) + "\n";
    }
    r.comment = wb.comment;
    std::ostringstream out;
    WriteDataFile(wb, out, "fuzz.aa1", true, "18.12.2026 12:00:00");
    r.saved = out.str();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemFile file;
    static ReusedWorkbench one, many;
    struct Release {
        ~Release()
        {
            one.release();
            many.release();
        }
    } release;
    if (size < 4)
        return 0;
    file.set(reinterpret_cast<const char*>(data + 4), size - 4);

    // Bit 0: read all, or up to a step; bits 1-3: Yes answers before the
    // reading is stopped (7: always Yes).
    const std::int32_t nelast = data[0] & 1 ? std::int32_t(std::int8_t(data[0])) >> 4 : ReadAllSteps;
    const int yes = (data[0] >> 1) & 7;
    const int yesAnswers = yes == 7 ? -1 : yes;
    const int threads = 1 + (data[1] & 3);
    DataLineSplit split;
    const std::size_t r = data[1] >> 2;
    split.rangeBytes = 1 + r * r / 2;  // from one line a range to some twenty
    split.firstBlockBytes = 1 + std::size_t(data[2]) * 8;
    split.blockBytes = split.firstBlockBytes + std::size_t(data[3]) * 64;
    const int perDisplay = 1 + data[3] % 5;

    DataLineSplit byLines;
    byLines.lineByLine = true;
    const Reading ref = read(one, file, nelast, yesAnswers, 1, byLines, perDisplay);
    const Reading got = read(many, file, nelast, yesAnswers, threads, split, perDisplay);
    const std::string what = "range " + std::to_string(split.rangeBytes) + ", blocks " +
                             std::to_string(split.firstBlockBytes) + "/" + std::to_string(split.blockBytes) + ", " +
                             std::to_string(threads) + " threads";
    check(ref.ok == got.ok, "the same outcome", what);
    check(ref.texts == got.texts, "the same messages in the same order",
          what + "\nline by line: " + (ref.texts.empty() ? "" : ref.texts.back()) +
              "\nin blocks: " + (got.texts.empty() ? "" : got.texts.back()));
    check(ref.beeps == got.beeps, "the same beeps", what);
    check(ref.progress == got.progress, "the same progress", what);
    check(ref.captions == got.captions, "the same captions", what);
    check(ref.points == got.points, "the same store, bit for bit", what);
    check(ref.comment == got.comment, "the same comment", what);
    check(ref.saved == got.saved, "the same file when saved", what);
    return 0;
}
