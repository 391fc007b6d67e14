// Every allocation through operator new in a test binary that links this is counted, so a test
// can prove that a stretch of frames allocates nothing.
#pragma once

#include <cstddef>

namespace testing_support {

std::size_t AllocationCount();

}  // namespace testing_support
