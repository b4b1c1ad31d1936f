#pragma once
// The File menu commands that open, read and save data files, and the
// reading of a file named on the command line.

#include <string>

#include "core/app/app_commands.h"

namespace zem {

class Workbench;

// A path chosen in a dialog or given on the command line: its folder becomes
// the current directory and its base name (case kept) the current file name.
void UseFileName(Workbench& wb, const std::string& path);

// The open dialog for data files with `title`; true when a file was chosen
// (it is then the current file).
bool ChooseFileToRead(Workbench& wb, const std::string& title);

void OpenClick(Workbench& wb);             // Ctrl+O
void ReadagainClick(Workbench& wb);        // Ctrl+R
void Read_individualClick(Workbench& wb);  // Ctrl+I
void ReadTillNelastClick(Workbench& wb);
void ReadNewCfgClick(Workbench& wb);
void Save1Click(Workbench& wb);    // Ctrl+S
void SaveAs1Click(Workbench& wb);  // Ctrl+Shift+S

// Start-up with one argument (ProcessCommandLine has made its folder
// current): reads the file completely; the caller reads the uniform
// configuration afterwards. False when the file could not be read.
bool ReadStartFile(Workbench& wb, const std::string& fileName);

// The readers for ProcessCommandLine: ReadStartFile and ApplyUniformConfigFile.
StartFileReaders DataFileStartReaders();

}  // namespace zem
