// The global allocator of this test binary, replaced so that a test can make
// the n-th allocation from now on fail and can count the blocks that are
// still live. Only this binary links it: replacing operator new changes every
// allocation of the process.
#pragma once

#include <cstdint>

namespace counting_allocator {

// Lets `count` more allocations succeed, then throws std::bad_alloc for every
// further one until disarm().
void fail_after(int64_t count);
void disarm();

// Allocations that failed since the last fail_after().
int64_t failures();

// Blocks allocated through operator new and not yet freed.
int64_t live_blocks();

}  // namespace counting_allocator
