// zem-batch: the workbench without a window.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_commands.h"
#include "core/algadd/engine_runtime.h"

int main(int argc, char** argv)
{
#ifdef ZEM_BATCH_RENDER
    // Pictures are drawn with Qt's painter; no display is needed or wanted.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = zem::batch::RunBatch(args, std::cout, std::cerr, zem::EngineRuntime::Settings::fromEnvironment());
    // What is still buffered may fail too; a cut result is not a success.
    errno = 0;
    if (std::cout.good() && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::cerr << "zem-batch: write error on standard output"
                  << (errno ? std::string(": ") + std::strerror(errno) : std::string()) << "\n";
        code = zem::batch::ExitFailed;
    }
    return code;
}
