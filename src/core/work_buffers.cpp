/*
 * Sets up the integer arrays a call works in and moves 8-bit samples between caller memory and the
 * picture array. allocate_work_buffers has to run first, because it sets both the picture pointer
 * and the stride from which the load and store functions compute their row addresses. Loads widen
 * bytes to ints and stores narrow them back, row by row, through kernels chosen once per call from
 * the CPU flags. The block variants also handle positions outside the caller's area, while the
 * last two functions copy directly between a plane's primary and secondary buffers.
 */
#include "core/work_buffers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/block_moves.h"

namespace dsp_internal {

namespace {

// A set whose byte size does not fit in 32 bits fails as an allocation that
// cannot be met. The count is formed in 64 bits, so a product of two sizes
// can never wrap into a smaller request that the routines would overrun.
int32_t* allocate_ints(uint64_t count) {
    // Two non-negative 32-bit sides multiply to less than 2^62, so the factor of 4 still fits in
    // 64 bits. A 32768 x 32768 picture needs exactly 2^32 bytes and is refused.
    const uint64_t bytes = count * sizeof(int32_t);
    if (bytes > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    return new int32_t[static_cast<size_t>(count)];
}

// Taking the pointer by reference lets it be nulled, so freeing the same set twice is harmless.
void release(int32_t*& array) {
    delete[] array;
    array = nullptr;
}

}  // namespace

// Needs area_rows of at least 1, which load_block checks beforehand.
int32_t area_row_of(int64_t row, int32_t row_step, int32_t area_rows) {
    if (row >= 0 && row < area_rows) return static_cast<int32_t>(row);
    // A step of 0 or less counts as 1, which keeps the divisions below valid.
    const int64_t step = row_step > 0 ? row_step : 1;
    if (row >= area_rows) {
        // Rounds up to the fewest whole steps that reach the last row or one before it. With 10
        // rows and step 2, row 11 goes back one step to 9 and row 10 to 8.
        const int64_t back = (row - (area_rows - 1) + step - 1) / step;
        row -= back * step;
        return row >= 0 ? static_cast<int32_t>(row) : area_rows - 1;
    }
    // The mirror case: with step 2, row -3 moves ahead two steps to row 1.
    const int64_t ahead = (-row + step - 1) / step;
    row += ahead * step;
    return row < area_rows ? static_cast<int32_t>(row) : 0;
}

void free_work_buffers(work_buffers& work) {
    release(work.picture);
    release(work.line);
    release(work.kernel_table);
    release(work.aux1);
    release(work.aux2);
    release(work.aux3);
    release(work.line_out);
}

void allocate_work_buffers(work_buffers& work, int32_t width, int32_t height) {
    free_work_buffers(work);
    work.stride = width;
    const uint32_t line_length = static_cast<uint32_t>(std::max(width, height));
    work.picture =
        allocate_ints(uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height));
    work.line = allocate_ints(line_length);
    work.kernel_table = allocate_ints(kernel_table_size);
    work.aux1 = allocate_ints(line_length);
    work.aux2 = allocate_ints(line_length);
    work.aux3 = allocate_ints(line_length);
    work.line_out = allocate_ints(line_length);
    // The table never changes, so it is built once, as an immutable value
    // that concurrent callers only read, and copied into every set.
    static const std::array<int32_t, kernel_table_size> kernel = [] {
        std::array<int32_t, kernel_table_size> table{};
        fill_kernel_table(table.data());
        return table;
    }();
    std::memcpy(work.kernel_table, kernel.data(), sizeof kernel);
}

void fill_kernel_table(int32_t* table) {
    // The constants and the order of operations are fixed so that every
    // double-precision evaluation gives the same table: no entry lies within
    // 0.0004 of an integer boundary.
    const double pi = 3.14159265359;
    // Set apart because the formula below would divide zero by zero at i = 0.
    table[0] = 4096;
    for (int32_t i = 1; i < kernel_table_size; ++i) {
        const double x = ((i * (1.0 / 512.0)) * 3.0) * pi;
        const double a = std::sin(x) / x;
        const double b = std::sin(x / 3.0);
        // The cast truncates toward zero: at i = 256 the product is about -553.35 and the entry
        // becomes -553.
        table[i] = static_cast<int32_t>(((b * a) / (x / 3.0)) * 4096.0);
    }
}

void load_rows(work_buffers& work, const uint8_t* source, ptrdiff_t step, int32_t rows,
               int32_t columns, uint32_t cpu_flags) {
    const block_move_kernels k = choose_block_move_kernels(cpu_flags);
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* src = source + r * step;
        int32_t* dst = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        k.widen_row(src, dst, columns);
    }
}

void store_rows(const work_buffers& work, uint8_t* target, ptrdiff_t step, int32_t rows,
                int32_t columns, uint32_t cpu_flags) {
    const block_move_kernels k = choose_block_move_kernels(cpu_flags);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t* src = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        uint8_t* dst = target + r * step;
        k.narrow_row(src, dst, columns);
    }
}

void load_block(work_buffers& work, const plane_area& area, int32_t first_row, int32_t row_step,
                int32_t first_col, int32_t rows, int32_t columns, uint32_t cpu_flags) {
    // An empty area has no edge sample to replicate, and a last_col of -1 would give the clamps
    // below an inverted range.
    if (rows <= 0 || columns <= 0 || area.rows <= 0 || area.stride <= 0) return;
    const block_move_kernels k = choose_block_move_kernels(cpu_flags);
    const int64_t last_col = area.stride - 1;
    // Columns inside the area form one run; the ends replicate its edges.
    const int64_t run_begin = std::clamp<int64_t>(-static_cast<int64_t>(first_col), 0, columns);
    // With a stride of 100 and 16 columns, first_col -3 gives the run 3 to 16, and first_col 95
    // gives 0 to 5 with the other 11 columns repeating sample 99. The lower bound run_begin keeps
    // the run from turning negative when the block lies wholly outside.
    const int64_t run_end =
        std::clamp<int64_t>(last_col + 1 - static_cast<int64_t>(first_col), run_begin, columns);
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t row = static_cast<int64_t>(first_row) + static_cast<int64_t>(r) * row_step;
        const uint8_t* src =
            area.data + static_cast<ptrdiff_t>(area_row_of(row, row_step, area.rows)) * area.stride;
        int32_t* dst = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        const int32_t left = src[std::clamp<int64_t>(first_col, 0, last_col)];
        const int32_t right = src[std::clamp<int64_t>(first_col + int64_t{columns} - 1, 0, last_col)];
        for (int64_t c = 0; c < run_begin; ++c) dst[c] = left;
        // An empty run may start past the row; no pointer is formed for it.
        if (run_end > run_begin) {
            k.widen_row(src + (first_col + run_begin), dst + run_begin,
                        static_cast<int32_t>(run_end - run_begin));
        }
        for (int64_t c = run_end; c < columns; ++c) dst[c] = right;
    }
}

void store_block(const work_buffers& work, const plane_area& area, int32_t first_row,
                 int32_t row_step, int32_t rows, int32_t columns, uint32_t cpu_flags) {
    if (rows <= 0 || columns <= 0 || area.stride <= 0) return;
    const block_move_kernels k = choose_block_move_kernels(cpu_flags);
    const int32_t stored_columns = std::min(columns, area.stride);
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t row = static_cast<int64_t>(first_row) + static_cast<int64_t>(r) * row_step;
        // Rows above the area are skipped because later ones may enter it, whereas the first row
        // past the end stops the loop. This relies on row_step not being negative.
        if (row < 0) continue;
        if (row >= area.rows) break;
        const int32_t* src = work.picture + static_cast<ptrdiff_t>(r) * work.stride;
        uint8_t* dst = area.data + static_cast<ptrdiff_t>(row) * area.stride;
        k.narrow_row(src, dst, stored_columns);
    }
}

void duplicate_planes(const yuv_picture& picture) {
    for (const yuv_plane* plane : {&picture.y, &picture.u, &picture.v}) {
        if (plane->rows <= 0 || plane->stride <= 0) continue;
        // One copy covers the whole plane, since its rows lie stride bytes apart without gaps; the
        // two buffers must not overlap.
        std::memcpy(plane->secondary, plane->primary,
                    static_cast<size_t>(plane->rows) * static_cast<size_t>(plane->stride));
    }
}

void interleave_fields(const yuv_plane& plane, int32_t parity) {
    if (plane.stride <= 0) return;
    const ptrdiff_t stride = plane.stride;
    const ptrdiff_t offset = parity == 1 ? stride : 0;
    // With an odd count the last row is left alone: of 5 rows, parity 0 copies rows 0 and 2,
    // parity 1 rows 1 and 3.
    for (int32_t k = 0; k < plane.rows / 2; ++k) {
        const ptrdiff_t at = offset + 2 * k * stride;
        std::memcpy(plane.primary + at, plane.secondary + at, static_cast<size_t>(stride));
    }
}

}  // namespace dsp_internal
