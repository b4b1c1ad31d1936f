#include "core/app/app_commands.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/app/dialogs.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"

namespace zem {

void InitCaption(Workbench& wb)
{
    RefreshCaption(wb, DefaultCaptionPrefix());
}

PathParts SplitStartPath(const std::string& arg)
{
    std::size_t sep = arg.find_last_of("/\\");
    if (sep == std::string::npos)
        return {{}, arg};
    // "/name" keeps the root as its folder
    return {sep == 0 ? arg.substr(0, 1) : arg.substr(0, sep), arg.substr(sep + 1)};
}

namespace {

void readUniformConfigIfPresent(Workbench& wb, const StartFileReaders& readers)
{
    std::error_code ec;
    if (readers.readUniformConfig && std::filesystem::is_regular_file(std::string(UniformCfgFileName), ec))
        readers.readUniformConfig(wb);
}

}  // namespace

void ProcessCommandLine(Workbench& wb, const std::vector<std::string>& args, const StartFileReaders& readers)
{
    if (args.size() > 1) {
        wb.shell.msg("Too many start parameters");
        return;
    }
    if (args.size() == 1) {
        PathParts parts = SplitStartPath(args[0]);
        // Files are named relative to the current directory, so the folder
        // of the named file becomes current. If it cannot, the whole text is
        // kept so the reader reports that very file rather than reading a
        // namesake here.
        std::string name = parts.name;
        if (!parts.folder.empty()) {
            std::error_code ec;
            std::filesystem::current_path(parts.folder, ec);
            if (ec)
                name = args[0];
        }
        wb.fileName = name;
        if (readers.readDataFile)
            readers.readDataFile(wb, name);
    }
    readUniformConfigIfPresent(wb, readers);
}

bool HandleInfoOption(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() != 1)
        return false;
    if (args[0] == "--help") {
        out << "Usage: " << ShortName << " [FILE]\n"
            << "A workbench for testing algorithms on multidimensional numerical lattices.\n"
            << "FILE is a data file (." << DataFileExt << ") to open at start.\n"
            << "  --help     show this text and exit\n"
            << "  --version  show the version and exit\n";
        return true;
    }
    if (args[0] == "--version") {
        out << ShortName << " " << ZEM_VERSION << "\n";
        return true;
    }
    return false;
}

void ActPage(Workbench& wb)
{
    int page = wb.ui().activePage();
    if (inputBoundedInt(wb.shell, "Page hotkey", "To quickly select active page", page, 0, PageCount - 1))
        wb.ui().setActivePage(page);
}

void ExitProgram(Ui& ui)
{
    ui.exitProcess(0);
    std::_Exit(0);  // a port that returned must not let the command go on
}

void StartAlgus1(Shell& shell)
{
    shell.plain("*** Here you can place code for your algorithm 1 ***");
}

void StartAlgus2(Shell& shell)
{
    shell.plain("*** Here you can place code for your algorithm 2 ***");
}

}  // namespace zem
