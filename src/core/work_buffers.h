// The per-call integer work set and the block moves between caller planes
// and the work picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp_resample.h"
#include "plane_area.h"

namespace dsp_internal {

// Releases whatever `work` holds, then allocates picture (width x height ints)
// and the six arrays of max(width, height) ints (kernel_table: 512), recording
// each pointer as soon as it exists so that an out-of-memory exception in the
// middle leaks nothing once free_work_buffers runs. Fills kernel_table.
void allocate_work_buffers(work_buffers& work, int32_t width, int32_t height);

// Releases all arrays; every pointer becomes null. Harmless on an empty set.
void free_work_buffers(work_buffers& work);

// Owns a work set for one scope, so every exit path frees it.
struct work_buffers_owner {
    work_buffers set{};
    work_buffers_owner() = default;
    work_buffers_owner(const work_buffers_owner&) = delete;
    work_buffers_owner& operator=(const work_buffers_owner&) = delete;
    ~work_buffers_owner() { free_work_buffers(set); }
};

// The Lanczos-3 kernel at distances 3*i/512, in 4096ths.
void fill_kernel_table(int32_t* table);
constexpr int32_t kernel_table_size = 512;

// Every block move takes as its last argument the CPU features its fast
// paths may use (picture_planes::cpu_flags, see kernel_dispatch.h); 0, the
// default, runs the scalar reference. The result is the same either way.

// Unchecked block moves: the caller guarantees that the rows x columns block
// fits both `picture` and the bytes at `source` / `target` with the given step.
// Nothing happens when rows or columns is below 1.
void load_rows(work_buffers& work, const uint8_t* source, ptrdiff_t step, int32_t rows,
               int32_t columns, uint32_t cpu_flags = 0);
// Writes the low 8 bits of each int; the filters clip before this.
void store_rows(const work_buffers& work, uint8_t* target, ptrdiff_t step, int32_t rows,
                int32_t columns, uint32_t cpu_flags = 0);

// The area row that row `row` of a sequence with step `row_step` reads:
// rows past either end step back by whole steps, so a field keeps its parity;
// when no row of the sequence lies inside the area, the nearest area row.
int32_t area_row_of(int64_t row, int32_t row_step, int32_t area_rows);

// Bounded block moves on a caller area. Block row r is area row
// first_row + r * row_step, block column c is area column first_col + c.
// load_block reads positions outside the area from the nearest row inside the
// area that belongs to the same sequence (same parity for a step of 2) and the
// nearest column inside; store_block writes only the part inside the area.
// `picture` must hold rows x columns (columns <= stride).
void load_block(work_buffers& work, const plane_area& area, int32_t first_row, int32_t row_step,
                int32_t first_col, int32_t rows, int32_t columns, uint32_t cpu_flags = 0);
void store_block(const work_buffers& work, const plane_area& area, int32_t first_row,
                 int32_t row_step, int32_t rows, int32_t columns, uint32_t cpu_flags = 0);

// Copies every plane's primary area to its secondary area.
void duplicate_planes(const yuv_picture& picture);

// Copies the rows of one parity (0: rows 0, 2, ...; 1: rows 1, 3, ...) of the
// secondary buffer into the primary one; rows ÷ 2 rows are copied.
void interleave_fields(const yuv_plane& plane, int32_t parity);

}  // namespace dsp_internal
