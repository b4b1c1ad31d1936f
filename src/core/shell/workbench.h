#pragma once
// The one object that owns all long-lived state of the program. The GUI
// creates one at start-up; tests make a fresh one per case.

#include "core/shell/shell.h"

namespace zem {

class Workbench {
public:
    explicit Workbench(Ui& ui);
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    Ui& ui() const { return shell.ui(); }

    Shell shell;
};

}  // namespace zem
