#pragma once
// Counts what operator new hands out in this test program, so a test can
// see how much a reading allocated at most, and makes one allocation fail on demand (the replacement is in
// allocation_meter.cpp).

#include <cstddef>

namespace zem::test {

struct AllocationFigures {
    std::size_t largest = 0;  // the largest single request
    std::size_t peak = 0;     // the most bytes live at once, above the start
};

// Measures from construction to figures().
class AllocationMeter {
public:
    AllocationMeter();
    AllocationFigures figures() const;

private:
    std::size_t m_start;
};

// Allocations made so far in this program.
std::size_t AllocationCount();
// The n-th allocation from now on (1 = the next one) throws std::bad_alloc,
// the ones after it succeed again; 0 takes back a failure not yet reached.
void FailAllocation(std::size_t n);

}  // namespace zem::test
