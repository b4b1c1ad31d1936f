// zem-batch: the workbench without a window.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_commands.h"

int main(int argc, char** argv) {
    // Pictures are drawn with Qt's painter; no display is needed or wanted.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args(argv + 1, argv + argc);
    return zem::batch::RunBatch(args, std::cout, std::cerr);
}
