/*
 * Sends the replaced operator new and delete forms through one malloc and free pair that shares
 * three counters. A test arms the countdown, makes its call, reads the failures and disarms. The
 * live count is never reset, so tests compare its value before and after.
 */
#include "counting_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// The test binary runs its tests on one thread; plain counters suffice.
int64_t allocations_left = -1;  // below 0: never fail
int64_t failed = 0;
int64_t live = 0;

void* allocate(std::size_t size) {
    // After fail_after(2) two requests pass and bring the counter to 0, where it stays, so the
    // third and later ones throw.
    if (allocations_left == 0) {
        ++failed;
        throw std::bad_alloc();
    }
    if (allocations_left > 0) --allocations_left;
    // malloc(0) may return null, which would pass for exhaustion below.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    ++live;
    return block;
}

void release(void* block) noexcept {
    // Deleting null is legal and must not lower the live count.
    if (block == nullptr) return;
    --live;
    std::free(block);
}

}  // namespace

namespace counting_allocator {

void fail_after(int64_t count) {
    allocations_left = count;
    failed = 0;
}
void disarm() { allocations_left = -1; }
int64_t failures() { return failed; }
int64_t live_blocks() { return live; }

}  // namespace counting_allocator

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving this noexcept function would terminate the process.
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
