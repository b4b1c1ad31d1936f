#pragma once
// Commands of the application itself: start-up steps of the caption and the
// command line, the page hotkey, Exit and the user-algorithm window.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zem {

class Shell;
class Ui;
class Workbench;

// Sets the starting caption prefix and shows the caption.
void InitCaption(Workbench& wb);

// The readers the start-up calls; the program wires them to the data-file
// and configuration code. An empty one is skipped.
struct StartFileReaders {
    // Read the named data file completely (all steps).
    std::function<void(Workbench&, const std::string& fileName)> readDataFile;
    // Read the uniform configuration file; called only when it exists.
    std::function<void(Workbench&)> readUniformConfig;
};

// Splits "dir/name" (or "dir\name") at the last separator: {"dir", "name"}.
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts SplitStartPath(const std::string& arg);

// `args` without the program name. More than one: "Too many start
// parameters", nothing is read. One: its folder becomes current, its base
// name the current file, which is read; then the uniform configuration if it
// exists. None: only the uniform configuration.
void ProcessCommandLine(Workbench& wb, const std::vector<std::string>& args, const StartFileReaders& readers);

// "--help" and "--version" print to out; true means the caller ends with 0.
bool HandleInfoOption(const std::vector<std::string>& args, std::ostream& out);

// "ActPage": the bounded page dialog; the chosen page becomes active.
void ActPage(Workbench& wb);

// "Exit": ends the process at once with code 0, without saving.
[[noreturn]] void ExitProgram(Ui& ui);

// The placeholders of the user-algorithm window.
void StartAlgus1(Shell& shell);
void StartAlgus2(Shell& shell);

}  // namespace zem
