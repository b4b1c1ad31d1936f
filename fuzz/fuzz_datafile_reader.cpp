// The whole data-file reader in every read mode, with a Ui that answers Yes
// to every question. The first byte picks the mode, the second how the file
// is reached: an in-memory file by its path, a real file in a folder of its
// own by its name, the in-memory file delivered in small pieces (lines cut
// anywhere), or a reading that fails or ends early at some byte. The rest is
// the file. No crash, hang or UB; the state it leaves keeps the invariants; a
// failed reading leaves nothing half read; a full reading written out and
// read again writes the same text.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/data_file_commands.h"
#include "core/datafile/data_file_writer.h"
#include "datafile_fuzz.h"
#include "support/failing_input.h"

using namespace zem;
using namespace zem::fuzz;

namespace {

std::string written(Workbench& wb)
{
    std::ostringstream out;
    WriteDataFile(wb, out, "fuzz.aa1", true, "18.12.2026 12:00:00");
    return out.str();
}

// How the reader gets the bytes.
enum class Route { Memory, File, Pieces, Failing };

// A real file, rewritten in place for every input (one inode, one name).
class FolderFile {
public:
    FolderFile()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zem_fuzz_XXXXXX").string();
        check(::mkdtemp(tmpl.data()) != nullptr, "mkdtemp");
        m_dir = tmpl;
        m_path = (m_dir / "input.aa1").string();
    }
    ~FolderFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void set(const std::string& text)
    {
        std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        check(bool(out), "writing the input file");
    }
    const std::string& path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static MemFile file;
    static MemFile again;
    static FolderFile folderFile;
    if (size < 2)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    const Route route = Route(data[1] & 3);
    // The real calls in pieces; from some byte on either an I/O error or
    // the end of the file.
    test::FailingInput pieces;
    // At most a few thousand pieces: a system call per byte of a large file
    // would be most of the time.
    pieces.chunk = route == Route::Pieces ? std::max<std::size_t>(1 + (data[1] >> 2), input.size() / 4096) : 1 << 16;
    bool fails = false;
    if (route == Route::Failing) {
        const bool endEarly = (data[1] & 4) != 0;
        pieces.error = endEarly ? 0 : EIO;
        pieces.failAt = input.size() * (data[1] >> 3) / 32;
        // An error comes also where the file ends (an empty file fails at
        // once); ending early is no failure at the true end.
        fails = endEarly ? pieces.failAt < input.size() : true;
    }
    if (route == Route::File)
        folderFile.set(input);
    else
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
    wb.fileName = route == Route::File ? folderFile.path() : file.path();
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
    const bool read =
        route == Route::Pieces || route == Route::Failing ? ReadDataFile(wb, nelast, pieces) : ReadDataFile(wb, nelast);
    if (fails && !read) {
        // A failed reading: told once, and nothing of the file is kept.
        check(first.ui.lastText.rfind("Error reading " + wb.fileName + ": ", 0) == 0, "a failed reading is told",
              first.ui.lastText);
        check(wb.store.map.empty() && wb.comment.empty(), "a failed reading keeps nothing", input);
        checkInvariants(wb, input);
        return 0;
    }
    // A failure after the reading stopped on its own (at the step limit) is
    // never seen; anything else reads to the end.
    check(read, "answering Yes reads to the end", input);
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
