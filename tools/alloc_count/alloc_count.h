// Counts every heap allocation of the program it is linked into (see alloc_count.cpp).
#pragma once

namespace alloc_count {

// Allocations made so far by any thread; take the difference of two readings.
long allocations();

}  // namespace alloc_count
