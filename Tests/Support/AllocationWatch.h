#pragma once
// Counts the heap blocks the process asks for while a watch lives (every thread's), through the
// allocation hooks of AddressSanitizer: a test of a loader checks that damaged or sparse input
// costs no more memory than its bytes. Without AddressSanitizer nothing is counted and the tests
// that need it skip.

#include <cstddef>

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // True when this build can count allocations.
    static bool Available();
    // The largest single block and the sum of the blocks asked for since the watch began.
    size_t Largest() const;
    size_t Total() const;
};
