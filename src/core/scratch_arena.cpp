#include "core/scratch_arena.h"

namespace dsp_internal {

scratch_arena picture_scratch(work_buffers& work, int64_t rows) {
    scratch_arena arena;
    if (work.picture == nullptr || work.stride < 1 || rows < 1) return arena;
    arena.base = reinterpret_cast<unsigned char*>(work.picture);
    arena.size = static_cast<size_t>(work.stride) * static_cast<size_t>(rows) * sizeof(int32_t);
    return arena;
}

unsigned char* take_storage(scratch_arena& arena, size_t bytes) {
    if (arena.base == nullptr) return nullptr;
    const auto address = reinterpret_cast<uintptr_t>(arena.base + arena.used);
    const size_t pad = (64 - address % 64) % 64;
    // Whole 64-byte units, so the next block needs no padding.
    const size_t length = (bytes + 63) / 64 * 64;
    const size_t room = arena.size - arena.used;
    if (pad > room || length > room - pad) return nullptr;
    unsigned char* block = arena.base + arena.used + pad;
    arena.used += pad + length;
    return block;
}

uint8_t* take_bytes(scratch_arena& arena, size_t count) {
    return take_array<uint8_t>(arena, count);
}
int16_t* take_int16(scratch_arena& arena, size_t count) {
    return take_array<int16_t>(arena, count);
}
int32_t* take_int32(scratch_arena& arena, size_t count) {
    return take_array<int32_t>(arena, count);
}

void give_back(scratch_arena& arena, size_t mark) {
    // The picture's storage starts on an int, and every block starts on a
    // 64-byte boundary and ends on one, so mark lies on an int too.
    for (size_t at = mark; at + sizeof(int32_t) <= arena.used && at + sizeof(int32_t) <= arena.size;
         at += sizeof(int32_t)) {
        new (arena.base + at) int32_t;
    }
    arena.used = mark;
}

}  // namespace dsp_internal
