#pragma once
// What the data-file fuzz targets share: a Ui that answers Yes to every
// question, an in-memory file the reader opens by name, and the checks of
// the state a reading leaves behind.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/workbench.h"
#include "core/config/registry.h"
#include "core/graphs/graph2a_table.h"
#include "core/lattice/range_table.h"
#include "core/sums/sums1_par.h"
#include "fuzz_check.h"
#include "support/scripted_ui.h"

namespace zem::fuzz {

// Proceeds after every faulty line (the reader sees the whole file), or
// after the first yesLeft of them when yesLeft >= 0.
class YesUi : public test::ScriptedUi {
public:
    MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon) override
    {
        ++boxes;
        lastText = text;
        texts.push_back(text);
        if (buttons != MsgButtons::YesNo && buttons != MsgButtons::YesAbort)
            return MsgAnswer::Ok;
        if (yesLeft == 0)
            return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Abort;
        if (yesLeft > 0)
            --yesLeft;
        return MsgAnswer::Yes;
    }
    int boxes = 0;
    int yesLeft = -1;
    std::string lastText;
    std::vector<std::string> texts;
};

// A file in memory with a path that std::ifstream opens.
class MemFile {
public:
    MemFile() : m_fd(::memfd_create("zem-fuzz", 0))
    {
        check(m_fd >= 0, "memfd_create");
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemFile() { ::close(m_fd); }
    void set(const char* data, std::size_t size)
    {
        check(::ftruncate(m_fd, 0) == 0, "ftruncate");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t w = ::pwrite(m_fd, data + done, size - done, off_t(done));
            check(w > 0, "pwrite");
            done += std::size_t(w);
        }
    }
    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

// A program state as at start-up, without building a new Workbench for
// every input (its Algadd tables alone would be most of the time). What an
// input allocated is freed before it ends: libFuzzer takes more allocations
// than frees in one run for a leak and scans the heap each time.
class ReusedWorkbench {
public:
    ReusedWorkbench()
    {
        for (const auto& [keyword, r] : wb.cpar.kmap)
            m_values.push_back(r.i);
    }
    Workbench& fresh()
    {
        std::size_t k = 0;
        for (auto& [keyword, r] : wb.cpar.kmap)
            r.i = m_values[k++];
        wb.store.view = LatticeView{};
        wb.aat.aanr = 0;
        wb.aat.imm_selected_p = SelectedEntryRange{};
        wb.s1.tables.fill(DefaultRangeTable());
        wb.s1.index = 0;
        wb.g2at = Graph2aTable{};
        wb.graphs = GraphControls{};
        wb.file_was_read = false;
        ui.boxes = 0;
        ui.yesLeft = -1;
        ui.beeps = 0;
        ui.texts.clear();
        // The Algadd tables are left to the reading's ClearAllData: resetting
        // them costs more than all the rest.
        return wb;
    }
    // Frees what the last input made.
    void release()
    {
        wb.store.map.clear();
        std::string().swap(wb.comment);
        wb.caption_prefix = "zem";
        std::vector<std::string>().swap(ui.captions);
        std::vector<test::ProgressEvent>().swap(ui.progress);
        std::string().swap(ui.lastText);
        std::vector<std::string>().swap(ui.texts);
    }
    YesUi ui;

private:
    Workbench wb{ui};
    std::vector<std::int32_t> m_values;
};

// What must hold after any reading, whatever the file said.
inline void checkInvariants(const Workbench& wb, const std::string& input)
{
    for (const auto& [key, q] : wb.store.map)
        check(!q.is_zero(), "no zero quantity is stored", input);
    for (const auto& [keyword, r] : wb.cpar.kmap)
        check(r.i >= r.min && r.i <= r.max, "parameters stay within their bounds", keyword);
    for (const RangeTable& t : wb.s1.tables) {
        check(t.ix1g != t.iy1g2 && t.ix2g != t.iy2g2, "a range's x and y axis differ", input);
        check(t.ix1g >= 0 && t.ix1g < MaxDimCount && t.ix2g >= 0 && t.ix2g < MaxDimCount && t.iy1g2 >= 0 &&
                  t.iy1g2 < MaxDimCount && t.iy2g2 >= 0 && t.iy2g2 < MaxDimCount,
              "range axes are coordinate indices", input);
    }
    check(wb.store.view.xdim >= 0 && wb.store.view.xdim < MaxDimCount && wb.store.view.ydim >= 0 &&
              wb.store.view.ydim < MaxDimCount,
          "the editor's axes are coordinate indices", input);
    const auto& sel = wb.aat.imm_selected_p;
    check(sel.min >= 0 && sel.max < Algadd_EntryCount, "the Algadd selection is within the table", input);
}

}  // namespace zem::fuzz
