#include "core/app/data_file_commands.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/app/config_files.h"
#include "core/app/menu_hints.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/parameter_table.h"

namespace zem {

namespace {

std::string dec(std::int64_t v)
{
    return std::to_string(v);
}

}  // namespace

void ClearAllData(Workbench& wb)
{
    wb.store.map.clear();
    for (int t = 0; t < Algadd_TableCount; ++t)
        wb.aat.aa_reset_table(t);
    wb.comment.clear();
}

bool ReadDataFile(Workbench& wb, std::int32_t nelast)
{
    Ui& ui = wb.ui();
    if (ui.activePage() == PageGraph2)
        ui.setActivePage(PageGraph1);

    const std::string name = wb.fileName;
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(name, ec))
        in.open(name, std::ios::binary);
    if (!in.is_open()) {
        const std::filesystem::path p(name);
        const std::string shown = p.is_absolute() ? name : std::filesystem::current_path(ec).string() + "/" + name;
        wb.shell.msg("Error opening\n" + shown);
        return false;
    }

    const bool configOnly = nelast == ReadConfigOnly;
    if (!configOnly)
        ClearAllData(wb);

    std::int64_t k = wb.cpar.kmi("File_IO_PointCountPerDisplay");
    if (k < 1)
        k = 1;
    std::int64_t points = 0;
    std::int64_t lineNumber = 0;
    bool ok = true;
    int status = LineOther;
    std::int32_t lsiz_of_infile = 0;
    std::string ofText;
    std::optional<probar> bar;
    std::string line;

    while (ok && status != LinePointBeyondLimit && std::getline(in, line)) {
        ++lineNumber;
        const std::string err = ParseDataLine(wb, lsiz_of_infile, status, nelast, std::move(line));
        ok = err.empty();
        if (status == LinePointStored) {
            ++points;
            if (ok && points % k == 0) {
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
    bar.reset();

    if (!ok) {
        InitPrgPar(wb.cpar, ui.windowGeometry());
        ClearAllData(wb);
    } else {
        wb.file_was_read = true;
    }
    if (!configOnly && !wb.comment.empty() && wb.comment.back() == '\n')
        wb.comment.pop_back();

    if (!wb.cpar.suppress_refresh) {
        wb.cpar.ApplyParameters();
        if (wb.cpar.kmi("Algadd_del_p0_entries") != 0) {
            for (int t = 0; t < Algadd_TableCount; ++t)
                wb.aat.aa_compact_table(t);
        }
        // The tables were replaced (or compacted): the page shows them anew.
        if (wb.aat.page_refresh)
            wb.aat.page_refresh();
        ui.setActivePage(wb.cpar.kmi("F1_Initial_Active_Page"));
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

}  // namespace zem
