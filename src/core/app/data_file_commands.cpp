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
#include "core/base/read_input.h"
#include "core/base/save_target.h"
#include "core/config/parameter_keywords.h"
#include "core/config/parameter_table.h"
#include "core/datafile/data_file_ranges.h"
#include "core/datafile/data_file_reader.h"
#include "core/datafile/data_file_writer.h"

namespace zem {

namespace {

std::string dec(std::int64_t v)
{
    return std::to_string(v);
}

// What the reading does with each line, whichever thread read its words:
// counts lines and points, shows the progress, and asks about a faulty line.
class LineTaker final : public DataLineSink {
public:
    LineTaker(Workbench& wb, std::int32_t nelast, const std::string& name)
        : m_wb(wb), m_cx(wb), m_ui(wb.ui()), m_nelast(nelast), m_name(name)
    {
        m_k = wb.cpar.kmi(kw::File_IO_PointCountPerDisplay);
        if (m_k < 1)
            m_k = 1;
        m_nextDisplay = m_k;
    }

    bool ok = true;
    bool isDataFile = false;
    int status = LineOther;
    std::optional<probar> bar;

    // The loop goes on after the line before.
    bool goesOn() const { return ok && status != LinePointBeyondLimit; }

    bool line(std::string_view text) override
    {
        ++m_lineNumber;
        recognise(text);
        return after(ParseDataLine(m_cx, m_lsiz, status, m_nelast, text));
    }
    bool result(std::string_view text, const std::string& err, int st) override
    {
        ++m_lineNumber;
        recognise(text);
        status = st;
        return after(err);
    }
    void stored(std::size_t n) override
    {
        m_lineNumber += std::int64_t(n);
        status = LinePointStored;
        const std::int64_t end = m_points + std::int64_t(n);
        while (m_nextDisplay <= end) {
            m_points = m_nextDisplay;
            m_nextDisplay += m_k;
            display();
        }
        m_points = end;
    }
    void recognised() override { isDataFile = true; }

private:
    void recognise(std::string_view text)
    {
        if (!isDataFile)
            isDataFile = IsDataFileLine(m_wb.cpar, text);
    }

    void display()
    {
        if (m_lsiz > 0 && m_ofText.empty()) {
            bar.emplace(m_ui, 0, m_lsiz, " Progress");
            m_ofText = " of " + dec(m_lsiz);
        }
        if (bar)
            bar->set(m_points > m_lsiz ? m_lsiz : int(m_points));
        m_ui.setCaption("lattice point " + dec(m_points) + m_ofText + " read from " + m_name);
    }

    bool after(const std::string& err)
    {
        ok = err.empty();
        if (status == LinePointStored) {
            // The next multiple of k is counted towards, not divided out.
            const bool show = ++m_points == m_nextDisplay;
            if (show)
                m_nextDisplay += m_k;
            if (ok && show)
                display();
        }
        if (!ok) {
            if (m_wb.shell.wl() >= 1)
                m_ui.beep();
            if (m_wb.shell.wl() >= 2) {
                const std::string q = "Error reading line " + dec(m_lineNumber) + " of " + m_name + ":\n" + err +
                                      "\n(Abort of reading will cause default init.)" + "\n\nDo you want to proceed?";
                ok = m_ui.messageBox(q, MsgButtons::YesAbort, MsgIcon::Information) == MsgAnswer::Yes;
            } else {
                ok = true;
            }
        }
        return goesOn();
    }

    Workbench& m_wb;
    const DataFileContext m_cx;  // made once, not for every line
    Ui& m_ui;
    const std::int32_t m_nelast;
    const std::string& m_name;
    std::int64_t m_k = 1;
    std::int64_t m_points = 0;
    std::int64_t m_nextDisplay = 1;
    std::int64_t m_lineNumber = 0;
    std::int32_t m_lsiz = 0;
    std::string m_ofText;
};

// The Algadd page shows the tables anew, whether it is in front or not.
void refillAlgaddPage(Workbench& wb)
{
    if (wb.algadd_page_refill)
        wb.algadd_page_refill();
}

}  // namespace

void ClearAllData(Workbench& wb)
{
    wb.clearStore();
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

    LineTaker lines(wb, nelast, name);
    int readError = 0;
    const std::int64_t regularSize = S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : -1;
    // The parameters alone end at the first point line: no blocks for them.
    const bool byLines = configOnly || data_line_split().lineByLine;

    try {
        std::int64_t bytesRead = 0;
        if (!byLines) {
            // One thread reads the blocks the same way, without helpers:
            // no copy of every line, and the points go into the store by
            // whole chunks.
            const int threads = wb.runtime.threads();
            const DataLinesEnd end = ReadDataLines(wb, nelast, input, fd, regularSize, threads, lines);
            readError = end.error;
            bytesRead = end.bytesRead;
        } else {
            std::string line;
            LineReader reader(input, fd);
            while (lines.goesOn() && reader.next(line)) {
                // A file cut short while we read it: its last line is not the file's.
                if (reader.unended() && regularSize >= 0 && reader.bytesRead() < regularSize)
                    break;
                lines.line(line);
                line.clear();
            }
            readError = reader.error();
            bytesRead = reader.bytesRead();
        }
        // A file that ends before the size it had when opened was cut while
        // we read it: what came in is not the file.
        if (readError == 0 && lines.goesOn() && regularSize >= 0 && bytesRead < regularSize)
            readError = ENODATA;
    } catch (const std::bad_alloc&) {
        // The points read so far took the memory; they are given back below.
        readError = ENOMEM;
    }
    lines.bar.reset();
    bool ok = lines.ok;
    const bool recognised = lines.isDataFile;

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
