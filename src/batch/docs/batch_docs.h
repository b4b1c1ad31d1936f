#pragma once
// zem-batch's manual page and shell completions, made from the same command
// table that parses the command line and prints the help.

#include <string>

namespace zem::batch {

std::string ManPage();
std::string BashCompletion();
std::string ZshCompletion();

}  // namespace zem::batch
