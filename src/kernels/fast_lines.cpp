#include "kernels/fast_lines.h"

#include <algorithm>
#include <new>

void fill_line_margins(uint8_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void fill_line_margins(int16_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

scratch_arena picture_scratch(work_buffers& work, int64_t rows) {
    scratch_arena arena;
    if (work.picture == nullptr || work.stride < 1 || rows < 1) return arena;
    arena.base = reinterpret_cast<unsigned char*>(work.picture);
    arena.size = static_cast<size_t>(work.stride) * static_cast<size_t>(rows) * sizeof(int32_t);
    return arena;
}

namespace {

// A block of `count` elements of T in the arena's storage, starting a new
// object per element (default initialisation of a trivial type: no code).
template <typename T>
T* take(scratch_arena& arena, size_t count) {
    const size_t bytes = count * sizeof(T);
    const auto address = reinterpret_cast<uintptr_t>(arena.base + arena.used);
    const size_t pad = (64 - address % 64) % 64;
    unsigned char* block = arena.base + arena.used + pad;
    arena.used += scratch_block(bytes);
    for (size_t i = 0; i < count; ++i) new (block + i * sizeof(T)) T;
    return reinterpret_cast<T*>(block);
}

}  // namespace

uint8_t* take_bytes(scratch_arena& arena, size_t count) { return take<uint8_t>(arena, count); }
int16_t* take_int16(scratch_arena& arena, size_t count) { return take<int16_t>(arena, count); }
int32_t* take_int32(scratch_arena& arena, size_t count) { return take<int32_t>(arena, count); }

void give_back(scratch_arena& arena, size_t mark) {
    // The picture's storage starts on an int and mark is a multiple of 64.
    for (size_t at = mark; at + sizeof(int32_t) <= arena.used && at + sizeof(int32_t) <= arena.size;
         at += sizeof(int32_t)) {
        new (arena.base + at) int32_t;
    }
    arena.used = mark;
}
