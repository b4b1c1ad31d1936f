#pragma once
// The menu-bar hints of the current tables and of the uniform configuration.

#include <string>

namespace zem {

class Workbench;

// The uniform configuration file, looked for in the current directory.
std::string UniformConfigFileName();
// True when that file can be opened for reading (tested afresh each time).
bool UniformConfigExists();

// "A:" + Algadd table, "S:" + Sums1 table, "C"/"(C)", "Del Cfg File" enabling.
void UpdateMenuHints(Workbench& wb);

}  // namespace zem
