// Writes a PNG of the main window with each page in front, and of each menu,
// into the folder given as the first argument.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <clocale>
#include <cstdio>

#include "core/algadd/algadd_tables.h"
#include "core/app/algadd_run.h"
#include "core/app/dialogs.h"
#include "core/app/info.h"
#include "core/app/memory_control.h"
#include "core/app/workbench.h"
#include "core/base/probar.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"
#include "gui/user_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    zem::gui::QtUi ui;
    zem::Workbench wb(ui);
    zem::gui::TF1 f1(wb, ui);
    zem::gui::TUF1 uf1(wb);
    f1.setUserWindow(&uf1);
    f1.show();
    QApplication::processEvents();

    // Some points, so the pages have something to show.
    if (f1.menu().modInitForTest->isEnabled())
        f1.menu().modInitForTest->trigger();

    int written = 0;
    auto save = [&](QWidget* w, const QString& name) {
        QApplication::processEvents();
        const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
        if (w->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
            ++written;
        }
    };
    for (int i = 0; i < f1.pageControl()->count(); ++i) {
        f1.setActivePage(i);
        save(&f1, QStringLiteral("page%1-%2").arg(i).arg(f1.pageControl()->tabText(i)));
    }
    {
        // A real run as it looks while it polls Break: a walk along k1,
        // grabbed at its 40th step, then broken off.
        f1.setActivePage(zem::PageSums1);
        zem::Workbench& w = wb;
        w.aat.tables[0][0].p = zem::cotyp(zem::ratyp(1, 2));
        w.aat.tables[0][0].coo[1] = 1;
        w.aat.tables[0][1].p = zem::cotyp(zem::ratyp(1, 2));
        w.aat.tables[0][1].coo[1] = -1;
        int polls = 0;
        QTimer atPoll;
        QObject::connect(&atPoll, &QTimer::timeout, [&] {
            if (++polls == 40) {
                save(&f1, QStringLiteral("running"));
                f1.breakButton()->click();
            }
        });
        atPoll.start(0);
        zem::DoAlgadd(wb, 0, zem::AlgaddPlain, "", 1000);
        atPoll.stop();
    }
    for (QAction* a : f1.menuBar()->actions())
        if (QMenu* menu = a->menu()) {
            emit menu->aboutToShow();
            menu->popup(f1.mapToGlobal(QPoint(0, 0)));
            save(menu, QStringLiteral("menu-") + menu->title());
            menu->hide();
        }
    uf1.show();
    save(&uf1, QStringLiteral("user-window"));

    f1.menu().helpContents->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("zem help"))
            save(w, QStringLiteral("help"));

    // The dialogs: each is grabbed as soon as it is up, then closed.
    auto grabDialog = [&](const QString& name) {
        QTimer::singleShot(200, [&, name] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                save(w, name);
                w->close();
            }
        });
    };
    grabDialog(QStringLiteral("dialog-state"));
    zem::ShowState(wb, [] { return 0.0; });
    grabDialog(QStringLiteral("dialog-warnlevel"));
    zem::ChangeWarnLevel(wb.shell);
    grabDialog(QStringLiteral("dialog-confirm"));
    wb.shell.confirm("Do you want to continue?");
    return written > 0 ? 0 : 1;
}
