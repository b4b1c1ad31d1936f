/*
 * Puts the shell on the given interface and passes it to cpar.
 */
#include "core/shell/workbench.h"

namespace zem {

Workbench::Workbench(Ui& ui) : shell(ui), cpar(shell) {}

}  // namespace zem
