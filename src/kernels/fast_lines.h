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
#include <memory>

constexpr int32_t line_margin = 32;

// Elements of a line of n samples with both margins.
constexpr size_t line_span(int32_t n) { return static_cast<size_t>(n) + 2 * line_margin; }

// Repeats line[0] over the margin before the line and line[n - 1] over the
// margin after it. n must be at least 1.
void fill_line_margins(uint8_t* line, int32_t n);
void fill_line_margins(int16_t* line, int32_t n);

// Scratch for one call, allocated once before any caller byte is touched so
// that an out-of-memory exception leaves the planes as they were. Blocks are
// carved in order, each aligned to 64 bytes.
struct scratch_arena {
    std::unique_ptr<unsigned char[]> storage;
    size_t used = 0;
    size_t size = 0;
};

// Bytes a block of `bytes` takes in an arena, alignment included.
constexpr size_t scratch_block(size_t bytes) { return (bytes + 63) / 64 * 64 + 64; }

void reserve_scratch(scratch_arena& arena, size_t bytes);

// The next block of `count` elements, 64-byte aligned; the arena must have
// been reserved with room for it (scratch_block of its byte size). A plane's
// blocks are given back together by resetting `used` to its value before.
uint8_t* take_bytes(scratch_arena& arena, size_t count);
int16_t* take_int16(scratch_arena& arena, size_t count);
int32_t* take_int32(scratch_arena& arena, size_t count);
