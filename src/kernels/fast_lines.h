// Lines and scratch memory of the fixed-kernel fast paths.
//
// The fast paths keep a few lines in scratch memory instead of whole planes
// in the work picture. Every scratch line carries margins: `line_margin`
// elements before its first and after its last sample, filled by repeating
// the edge sample. A filter that reads a few samples past either end of a
// line therefore finds the clamped index of the reference without testing
// it, and vector code may load whole vectors that reach into the margins.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp_resample.h"

constexpr int32_t line_margin = 32;

// Elements of a line of n samples with both margins.
constexpr size_t line_span(int32_t n) { return static_cast<size_t>(n) + 2 * line_margin; }

// Repeats line[0] over the margin before the line and line[n - 1] over the
// margin after it. n must be at least 1.
void fill_line_margins(uint8_t* line, int32_t n);
void fill_line_margins(int16_t* line, int32_t n);

// Scratch carved from the work picture, which the fast paths leave unused
// otherwise: the work set is allocated as for the reference (same requests,
// same out-of-memory behaviour), and the call allocates nothing more. Blocks
// are taken in order, each aligned to 64 bytes; a pass that finds too little
// room (tiny pictures) leaves the plane to the reference.
struct scratch_arena {
    unsigned char* base = nullptr;
    size_t size = 0;
    size_t used = 0;
};

// The first stride x rows ints of work.picture; `rows` must be at most the
// height the work set was allocated with (the routine's own extent gives
// it).
scratch_arena picture_scratch(work_buffers& work, int64_t rows);

// Bytes a block of `bytes` may take in an arena, alignment included.
constexpr size_t scratch_block(size_t bytes) { return (bytes + 63) / 64 * 64 + 64; }

// True when blocks of `bytes` in total (scratch_block units) still fit.
inline bool scratch_fits(const scratch_arena& arena, size_t bytes) {
    return bytes <= arena.size - arena.used;
}

// The next block of `count` elements, which must fit (scratch_fits). Each
// starts the lifetime of its elements in the picture's storage.
uint8_t* take_bytes(scratch_arena& arena, size_t count);
int16_t* take_int16(scratch_arena& arena, size_t count);
int32_t* take_int32(scratch_arena& arena, size_t count);

// Gives back every block taken since `used` was `mark`, turning its storage
// back into the ints of the work picture for the reference passes.
void give_back(scratch_arena& arena, size_t mark);
