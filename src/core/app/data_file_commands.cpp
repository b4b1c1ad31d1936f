#include "core/app/data_file_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "core/app/config_files.h"
#include "core/app/menu_hints.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/parameter_keywords.h"
#include "core/config/parameter_table.h"
#include "core/datafile/data_file_writer.h"
#include "core/base/read_input.h"
#include "core/base/save_target.h"

namespace zem {

namespace {

std::string dec(std::int64_t v)
{
    return std::to_string(v);
}

// The Algadd page shows the tables anew, whether it is in front or not.
void refillAlgaddPage(Workbench& wb)
{
    if (wb.aat.page_refresh)
        wb.aat.page_refresh();
}

}  // namespace

void ClearAllData(Workbench& wb)
{
    wb.store.map.clear();
    wb.aat.aa_reset_all();
    wb.comment.clear();
}

bool ReadDataFile(Workbench& wb, std::int32_t nelast)
{
    return ReadDataFile(wb, nelast, SystemReadInput());
}

bool ReadDataFile(Workbench& wb, std::int32_t nelast, ReadInput& input)
{
    Ui& ui = wb.ui();
    if (ui.activePage() == PageGraph2)
        ui.setActivePage(PageGraph1);

    const std::string name = wb.fileName;
    const int fd = input.open(name);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) != 0)
        st.st_size = 0;
    if (fd < 0) {
        std::error_code ec;
        const std::filesystem::path p(name);
        const std::string shown = p.is_absolute() ? name : std::filesystem::current_path(ec).string() + "/" + name;
        wb.shell.msg("Error opening\n" + shown);
        return false;
    }
    struct Closer {
        ReadInput& in;
        int fd;
        ~Closer() { in.close(fd); }
    } closer{input, fd};

    const bool configOnly = nelast == ReadConfigOnly;
    if (!configOnly)
        ClearAllData(wb);

    std::int64_t k = wb.cpar.kmi(kw::File_IO_PointCountPerDisplay);
    if (k < 1)
        k = 1;
    std::int64_t points = 0;
    std::int64_t nextDisplay = k;
    std::int64_t lineNumber = 0;
    bool ok = true;
    bool recognised = false;
    int status = LineOther;
    std::int32_t lsiz_of_infile = 0;
    std::string ofText;
    std::optional<probar> bar;
    std::string line;
    LineReader reader(input, fd);
    int readError = 0;

    try {
        while (ok && status != LinePointBeyondLimit && reader.next(line)) {
            // A file cut short while we read it: its last line is not the file's.
            if (reader.unended() && S_ISREG(st.st_mode) && reader.bytesRead() < st.st_size)
                break;
            ++lineNumber;
            if (!recognised)
                recognised = IsDataFileLine(wb.cpar, line);
            const std::string err = ParseDataLine(wb, lsiz_of_infile, status, nelast, line);
            ok = err.empty();
            if (status == LinePointStored) {
                // The next multiple of k is counted towards, not divided out.
                const bool display = ++points == nextDisplay;
                if (display)
                    nextDisplay += k;
                if (ok && display) {
                    if (lsiz_of_infile > 0 && ofText.empty()) {
                        bar.emplace(ui, 0, lsiz_of_infile, " Progress");
                        ofText = " of " + dec(lsiz_of_infile);
                    }
                    if (bar)
                        bar->set(points > lsiz_of_infile ? lsiz_of_infile : int(points));
                    ui.setCaption("lattice point " + dec(points) + ofText + " read from " + name);
                }
            }
            if (!ok) {
                if (wb.shell.wl() >= 1)
                    ui.beep();
                if (wb.shell.wl() >= 2) {
                    const std::string q = "Error reading line " + dec(lineNumber) + " of " + name + ":\n" + err +
                                          "\n(Abort of reading will cause default init.)" +
                                          "\n\nDo you want to proceed?";
                    ok = ui.messageBox(q, MsgButtons::YesAbort, MsgIcon::Information) == MsgAnswer::Yes;
                } else {
                    ok = true;
                }
            }
            line.clear();
        }
        readError = reader.error();
        // A file that ends before the size it had when opened was cut while
        // we read it: what came in is not the file.
        if (readError == 0 && ok && status != LinePointBeyondLimit && S_ISREG(st.st_mode) &&
            reader.bytesRead() < st.st_size)
            readError = ENODATA;
    } catch (const std::bad_alloc&) {
        // The points read so far took the memory; they are given back below.
        readError = ENOMEM;
    }
    bar.reset();

    if (readError != 0) {
        InitPrgPar(wb.cpar, ui.windowGeometry());
        ClearAllData(wb);
        MarkUnread(fd, UnreadReason::ReadFailed);
        const std::string reason = readError == ENODATA ? std::string("the file became shorter while it was read")
                                                        : std::string(std::strerror(readError));
        wb.shell.msg("Error reading " + name + ": " + reason);
        ok = false;
    } else if (ok && !recognised) {
        MarkUnread(fd, UnreadReason::NotDataFile);
    }

    if (!ok && readError == 0) {
        InitPrgPar(wb.cpar, ui.windowGeometry());
        ClearAllData(wb);
    } else if (ok) {
        wb.file_was_read = true;
    }
    if (!configOnly && !wb.comment.empty() && wb.comment.back() == '\n')
        wb.comment.pop_back();

    if (!wb.cpar.suppress_refresh) {
        wb.cpar.ApplyParameters();
        aa_compact_all_on_demand(wb.aat, wb.cpar);
        // The tables were replaced (or compacted).
        refillAlgaddPage(wb);
        ui.setActivePage(wb.cpar.kmi(kw::F1_Initial_Active_Page));
        RefreshViews(wb);
    }
    return ok;
}

bool ReadWithUniformConfig(Workbench& wb, std::int32_t nelast)
{
    if (!UniformConfigExists())
        return ReadDataFile(wb, nelast);
    struct Suppress {
        cparclass& c;
        explicit Suppress(cparclass& cp) : c(cp) { c.suppress_refresh = true; }
        ~Suppress() { c.suppress_refresh = false; }
    };
    bool ok;
    {
        Suppress s(wb.cpar);
        ok = ReadDataFile(wb, nelast);
    }
    ApplyUniformConfigFile(wb);
    return ok;
}

bool SaveWithPageRefresh(Workbench& wb, const std::string& name, bool full)
{
    return SaveWithPageRefresh(wb, name, full, AskTheUser(wb));
}

bool SaveWithPageRefresh(Workbench& wb, const std::string& name, bool full, const SaveChecks& checks)
{
    bool written = false;
    const bool ok = SaveDataFile(wb, name, full, checks, SystemSaveOutput(), written);
    if (written)
        refillAlgaddPage(wb);
    return ok;
}

}  // namespace zem
