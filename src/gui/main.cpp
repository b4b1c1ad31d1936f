#include <QApplication>

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "core/algadd/engine_runtime.h"
#include "core/app/app_commands.h"
#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"
#include "gui/user_window.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (zem::HandleInfoOption(args, std::cout))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zem"));
    QApplication::setApplicationVersion(QStringLiteral(ZEM_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("zem"));
    // Qt takes the user's locale for the C library; every number text of the
    // program uses "." whatever that locale says.
    std::setlocale(LC_NUMERIC, "C");

    zem::gui::QtUi ui;
    zem::Workbench wb(ui, zem::EngineRuntime::Settings::fromEnvironment());
    zem::gui::TF1 f1(wb, ui, QApplication::arguments().mid(1));
    zem::gui::TUF1 uf1(wb);
    f1.setUserWindow(&uf1);
    f1.show();
    return app.exec();
}
