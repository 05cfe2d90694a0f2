#include "kernels/fast_lines.h"

#include <algorithm>

void fill_line_margins(uint8_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void fill_line_margins(int16_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void reserve_scratch(scratch_arena& arena, size_t bytes) {
    arena.storage.reset(new unsigned char[bytes]);
    arena.size = bytes;
    arena.used = 0;
}

namespace {

// The storage is an array of unsigned char, which may hold objects of any
// trivial type; each block is only ever used as the one type it was taken
// for.
unsigned char* take_raw(scratch_arena& arena, size_t bytes) {
    unsigned char* base = arena.storage.get();
    const auto address = reinterpret_cast<uintptr_t>(base + arena.used);
    const size_t pad = (64 - address % 64) % 64;
    unsigned char* block = base + arena.used + pad;
    arena.used += scratch_block(bytes);
    return block;
}

}  // namespace

uint8_t* take_bytes(scratch_arena& arena, size_t count) { return take_raw(arena, count); }

int16_t* take_int16(scratch_arena& arena, size_t count) {
    return reinterpret_cast<int16_t*>(take_raw(arena, count * sizeof(int16_t)));
}

int32_t* take_int32(scratch_arena& arena, size_t count) {
    return reinterpret_cast<int32_t*>(take_raw(arena, count * sizeof(int32_t)));
}
