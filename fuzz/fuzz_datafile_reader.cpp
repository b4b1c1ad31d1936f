// The whole data-file reader on an in-memory file, in every read mode, with
// a Ui that answers Yes to every question. The first byte picks the mode,
// the rest is the file. No crash, hang or UB; the state it leaves keeps the
// invariants; a full reading written out and read again writes the same text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/app/data_file_commands.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fuzz.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

std::string written(Workbench& wb)
{
    std::ostringstream out;
    WriteDataFile(wb, out, "fuzz.aa1", true, "18.12.2026 12:00:00");
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemFile file;
    static MemFile again;
    if (size < 1)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    file.set(input.data(), input.size());

    static ReusedWorkbench first, second;
    struct Release {
        ~Release()
        {
            first.release();
            second.release();
        }
    } release;
    Workbench& wb = first.fresh();
    wb.fileName = file.path();
    std::int32_t nelast = ReadAllSteps;
    switch (data[0] & 3) {
    case 0: break;
    case 1: nelast = std::int32_t(std::int8_t(data[0])) >> 2; break;  // "Read till n="
    case 2: nelast = ReadConfigOnly; break;                           // a fresh program's uniform cfg
    case 3:
        nelast = ReadConfigOnly;  // "Read uniform configuration only" after a file was read
        wb.file_was_read = true;
        break;
    }

    if (nelast == ReadConfigOnly)
        ClearAllData(wb);  // a configuration reading keeps what is there
    check(ReadDataFile(wb, nelast), "answering Yes reads to the end", input);
    checkInvariants(wb, input);
    if (nelast == ReadConfigOnly) {
        check(wb.store.map.empty() && wb.comment.empty(), "a configuration reading takes no points", input);
        return 0;
    }
    if (nelast != ReadAllSteps)
        for (const auto& [key, q] : wb.store.map)
            check(key.coo[LkIndexN] <= nelast, "no point beyond the step limit", input);

    // What the program would save reads back without a single complaint and
    // then saves to the same text.
    const std::string text = written(wb);
    again.set(text.data(), text.size());
    Workbench& back = second.fresh();
    back.fileName = again.path();
    check(ReadDataFile(back, ReadAllSteps), "a saved file reads back", text);
    check(second.ui.boxes == 0, "a saved file reads without messages", second.ui.lastText);
    check(back.store.map.size() == wb.store.map.size(), "a saved file keeps every point", text);
    check(written(back) == text, "saving what was read gives the same text", input);
    return 0;
}
