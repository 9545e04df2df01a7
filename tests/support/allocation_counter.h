// Counts global operator new calls, for tests that check a hot path allocates nothing.
#pragma once

#include <cstdint>

namespace testing_support {

// Calls of the replaced global operator new so far (all threads).
std::uint64_t AllocationCount();
// False when another replacement of operator new won the link, so counting does not work here.
bool AllocationCountingWorks();

}  // namespace testing_support
