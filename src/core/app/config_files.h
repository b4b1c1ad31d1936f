#pragma once
// The uniform configuration file in the current directory and the commands
// that save, delete, explain and use it. Its name and existence test live
// with the menu hints (menu_hints.h).

#include <string>

namespace zem {

class Workbench;

// "The filename\n   zemcfg.aa1\nis reserved as ..." shown before the questions.
std::string UniformConfigHintText();
// "(uniform config from zemcfg.aa1)" while the file exists, else empty.
std::string UniformConfigHint();

// Reads the parameter lines of the uniform configuration file, when it
// exists: all of them before any data file was read, afterwards only the
// uniform ones. The current file name and file_was_read stay as they were.
void ApplyUniformConfigFile(Workbench& wb);

// File menu commands.
void SaveCfgClick(Workbench& wb);
void SaveCfgQuicklyClick(Workbench& wb);
void DelCfgFileClick(Workbench& wb);
void ResetConfigClick(Workbench& wb);
// The "C" / "(C)" item of the menu bar.
void ConfigFileHintMenueClick(Workbench& wb);

}  // namespace zem
