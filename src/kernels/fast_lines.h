// Lines of the fixed-kernel fast paths, kept in scratch memory.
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

#include "core/scratch_arena.h"

namespace dsp_internal {

constexpr int32_t line_margin = 32;

// Elements of a line of n samples with both margins.
constexpr size_t line_span(int32_t n) { return static_cast<size_t>(n) + 2 * line_margin; }

// Repeats line[0] over the margin before the line and line[n - 1] over the
// margin after it. n must be at least 1.
void fill_line_margins(uint8_t* line, int32_t n);
void fill_line_margins(int16_t* line, int32_t n);

// Copies the n samples of src into line and fills the margins, as a copy
// followed by fill_line_margins gives them. The edge samples are read from
// src: read back from the copy, they would wait for its stores. n must be
// at least 1.
void copy_line_with_margins(uint8_t* line, const uint8_t* src, int32_t n);

}  // namespace dsp_internal
