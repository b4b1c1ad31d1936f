// The cost of the lattice editor's quantity grid at its largest size: the
// resident memory and the time to apply Slq_ColCount 1000 x Slq_RowCount
// 2000 to a shown main window, and the memory after shrinking it back.
// A plain program: run it (offscreen) and read its lines.
#include <QApplication>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"
#include "gui/main_window.h"
#include "gui/pages/lattices_page.h"
#include "gui/qt_ui.h"

namespace {

// Resident set of this process in MB, from the kernel's own account.
double residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Applies the size as the Config page does and paints the window; also
// scrolls to the far corner and paints that.
double applySize(zem::Workbench& wb, zem::gui::TF1& window, int cols, int rows)
{
    const auto start = std::chrono::steady_clock::now();
    wb.cpar.setkmi_1(zem::kw::Slq_ColCount, cols);
    wb.cpar.setkmi_1(zem::kw::Slq_RowCount, rows);
    wb.cpar.ApplyParameters();
    window.repaint();
    auto* page = static_cast<zem::gui::LatticesPageWidget*>(window.page(zem::PageLattices));
    zem::gui::GridWidget* slq = page->slq();
    slq->setLeftTop(slq->colCount() - 1, slq->rowCount() - 1);
    slq->viewport()->repaint();
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (slq->colCount() != cols || slq->rowCount() != rows)
        std::printf("the grid has %d x %d instead\n", slq->colCount(), slq->rowCount());
    slq->setLeftTop(0, 0);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    zem::gui::QtUi ui;
    zem::Workbench wb(ui);
    zem::gui::TF1 window(wb, ui);
    window.show();
    // Some points, as "Init For Test" makes them, so cells have texts.
    window.menu().modInitForTest->trigger();
    QApplication::processEvents();
    const int cols0 = wb.cpar.kmi(zem::kw::Slq_ColCount), rows0 = wb.cpar.kmi(zem::kw::Slq_RowCount);

    std::printf("start (%d x %d)          %8.1f MB\n", cols0, rows0, residentMb());
    const double grow = applySize(wb, window, 1000, 2000);
    std::printf("1000 x 2000 applied        %8.1f MB  in %.3f s\n", residentMb(), grow);
    const double again = applySize(wb, window, 1000, 2000);
    std::printf("1000 x 2000 applied again  %8.1f MB  in %.3f s\n", residentMb(), again);
    const double shrink = applySize(wb, window, cols0, rows0);
    std::printf("back to %d x %d            %8.1f MB  in %.3f s\n", cols0, rows0, residentMb(), shrink);
    // What the heap keeps of freed blocks is not the grid's.
    malloc_trim(0);
    std::printf("  after malloc_trim        %8.1f MB\n", residentMb());
    return 0;
}
