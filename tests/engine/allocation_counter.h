// Counts the allocations of the test program, for the work that must allocate nothing.

#pragma once

#include <cstddef>

namespace zdk::test {

std::size_t AllocationCount();

}  // namespace zdk::test
