// Writes zem-batch's manual page or a shell completion to standard output:
// zem-batch-docs man|bash|zsh.
#include <iostream>
#include <string>

#include "batch/docs/batch_docs.h"

int main(int argc, char** argv)
{
    const std::string what = argc == 2 ? argv[1] : "";
    if (what == "man")
        std::cout << zem::batch::ManPage();
    else if (what == "bash")
        std::cout << zem::batch::BashCompletion();
    else if (what == "zsh")
        std::cout << zem::batch::ZshCompletion();
    else {
        std::cerr << "usage: zem-batch-docs man|bash|zsh\n";
        return 2;
    }
    return std::cout.good() ? 0 : 1;
}
