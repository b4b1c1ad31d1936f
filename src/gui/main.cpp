#include <cstdio>

// Placeholder until the main window lands: say so instead of pretending.
int main()
{
    std::puts("zem: the core is built; the main window comes next.");
    return 0;
}
