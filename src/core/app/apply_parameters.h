#pragma once
// Pushes the parameter values into the program: what the core owns is set
// here, what the windows show is handed to the Ui.

namespace zem {

class Workbench;

void ApplyParameters(Workbench& wb);

}  // namespace zem
