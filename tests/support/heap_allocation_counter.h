// Every heap allocation one thread makes, C and C++ alike: SDL, its image, font and shaping
// libraries, and the game. operator new alone (allocation_counter.h) misses what the C
// libraries take with malloc. Counting needs the sanitizers' allocator hooks, so it exists in
// the sanitizer build (the one the test suite runs) and reports nothing otherwise.
//
// With RR_TRACE_ALLOCATIONS=1 in the environment, each counted allocation prints its stack.
#pragma once

#include <cstddef>
#include <optional>

namespace testing_support {

// Starts counting the calling thread's allocations from zero.
void CountHeapAllocationsOfThisThread();
// The allocations since then; nullopt where the build cannot count them.
std::optional<std::size_t> HeapAllocationsCounted();
// Stops counting.
void StopCountingHeapAllocations();

}  // namespace testing_support
