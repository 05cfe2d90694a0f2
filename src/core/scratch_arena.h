// Scratch memory of the fast paths, carved from the work picture.
//
// The fast paths keep a few lines and tables in the work picture, which they
// leave unused otherwise: the work set is allocated as for the reference
// (same requests, same out-of-memory behaviour), and the call allocates
// nothing more. Blocks are taken in order, each starting on a 64-byte
// boundary; a pass that finds too little room (tiny pictures) leaves the
// plane to the reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "dsp_resample.h"

namespace dsp_internal {

struct scratch_arena {
    unsigned char* base = nullptr;
    size_t size = 0;
    size_t used = 0;
};

// The first stride x rows ints of work.picture; `rows` must be at most the
// height the work set was allocated with (the routine's own extent gives
// it). Empty without a picture or for rows below 1.
scratch_arena picture_scratch(work_buffers& work, int64_t rows);

// Bytes a block of `bytes` may take in an arena, alignment included: an
// upper bound for checking a whole pass's blocks up front.
constexpr size_t scratch_block(size_t bytes) { return (bytes + 63) / 64 * 64 + 64; }

// True when blocks of `bytes` in total (scratch_block units) still fit.
inline bool scratch_fits(const scratch_arena& arena, size_t bytes) {
    return bytes <= arena.size - arena.used;
}

// Storage of the next block of `bytes`, or nullptr (the arena unchanged)
// when the rest of the arena is too small.
unsigned char* take_storage(scratch_arena& arena, size_t bytes);

// The next block of `count` elements, or nullptr when it does not fit. It
// starts the lifetime of its elements in the picture's storage (default
// initialisation of a trivial type: no code).
template <typename T>
T* take_array(scratch_arena& arena, size_t count) {
    unsigned char* block = take_storage(arena, count * sizeof(T));
    if (block == nullptr) return nullptr;
    for (size_t i = 0; i < count; ++i) new (block + i * sizeof(T)) T;
    return reinterpret_cast<T*>(block);
}

// The next block of `count` elements for passes that checked their room
// with scratch_fits: it must fit.
uint8_t* take_bytes(scratch_arena& arena, size_t count);
int16_t* take_int16(scratch_arena& arena, size_t count);
int32_t* take_int32(scratch_arena& arena, size_t count);

// Gives back every block taken since `used` was `mark`, turning its storage
// back into the ints of the work picture for the reference passes.
void give_back(scratch_arena& arena, size_t mark);

}  // namespace dsp_internal
