#include "kernels/enlarge_fast.h"

#include <algorithm>
#include <cstring>

#include "core/work_buffers.h"
#include "kernels/lanczos_plane.h"

namespace dsp_internal {

namespace {

// Longest line the pass takes on: positions and their products stay far
// inside 64 bits, and first[] inside 32.
constexpr int32_t longest_line = 1 << 24;

// Lanczos-3 at position p (4096ths of an input sample), as the reference
// line filter weighs it: taps k - 2 ... k + 3, table index |d| / 24. A whole
// position copies its sample, which the weight 4096 on tap 2 reproduces in
// a row pass: (4096 x) >> 12 = x. False when a table entry does not fit 16
// bits (the table filled by the work set never has one).
bool lanczos_taps(int64_t p, const int32_t* kernel_table, output_taps& taps) {
    const int64_t k = p >> 12;
    taps.first = static_cast<int32_t>(k - 2);
    taps.whole = (p & 4095) == 0;
    for (int t = 0; t < 6; ++t) {
        int32_t w = 0;
        if (taps.whole) {
            w = t == 2 ? 4096 : 0;
        } else {
            const int64_t index = lanczos_table_index(k - 2 + t, p);
            if (index < kernel_table_size) w = kernel_table[index];
        }
        if (w < -4096 || w > 4096) return false;
        taps.weight[t] = static_cast<int16_t>(w);
    }
    return true;
}

// The six-tap value an output takes, as weights on taps k - 2 ... k + 3 of
// a line: with H the half_sample_taps sum at k and L the line,
//   whole          64 L[k]              = 2 * 32 L[k]
//   quarter        32 L[k] + H          = 2 * aux2 + 0 or 1
//   half           2 H                  = 2 * aux1
//   three-quarter  32 L[k + 1] + H      = 2 * aux3 + 0 or 1
//   next           64 L[k + 1]          = 2 * 32 L[k + 1]
// So a column pass value is (sum + 1) >> 1, exactly the reference's value at
// scale 32 (its averages are (32 L + H + 1) >> 1), and a row pass sample is
// (sum + 1025) >> 11: for the averages, floor((floor(y / 2) + 512) / 1024)
// with y = 32 L + H + 1 equals floor((y + 1024) / 2048); for the others the
// sum is even (a multiple of 64 for whole samples), so the extra 1 never
// reaches the next multiple of 2048 and the result is the reference's
// (v + 512) >> 10 of v = sum / 2.
const int16_t sixtap_weights[5][6] = {
    {0, 0, 64, 0, 0, 0},       // whole
    {1, -5, 52, 20, -5, 1},    // quarter
    {2, -10, 40, 40, -10, 2},  // half
    {1, -5, 20, 52, -5, 1},    // three-quarter
    {0, 0, 0, 64, 0, 0},       // next
};

// Output i of a line of n inputs spread over m outputs lies at q / 8 input
// samples, q = floor(8 i n / m) exactly, and takes the value at the quarter
// position at or after it; past the last input sample the three-quarter
// value is the half value itself.
output_taps sixtap_taps(int64_t i, int32_t n, int32_t m) {
    const int64_t q = 8 * i * n / m;
    const int32_t k = static_cast<int32_t>(q >> 3);
    static const int kind_of_eighth[8] = {0, 1, 1, 2, 2, 3, 3, 4};
    int kind = kind_of_eighth[q & 7];
    if (kind == 3 && k == n - 1) kind = 2;
    output_taps taps{};
    taps.first = k - 2;
    taps.whole = false;
    std::copy_n(sixtap_weights[kind], 6, taps.weight);
    return taps;
}

output_taps taps_of(enlarge_filter filter, int64_t i, int32_t n, int32_t window,
                    const int32_t* kernel_table, bool& ok) {
    output_taps taps{};
    if (filter == enlarge_filter::sixtap) return sixtap_taps(i, n, window);
    // At most 4096 here: the fast path only enlarges.
    const int64_t step = lanczos_step(n, window);
    ok = lanczos_taps(i * step, kernel_table, taps) && ok;
    return taps;
}

size_t plan_bytes(int32_t count) {
    const size_t blocks = static_cast<size_t>(count / tap_block);
    return scratch_block(sizeof(int32_t) * count) + scratch_block(sizeof(int16_t) * 6 * count) +
           scratch_block(sizeof(int32_t) * blocks) + scratch_block(16 * blocks) +
           scratch_block(sizeof(int16_t) * 24 * blocks);
}

bool build_row_plan(const enlarge_sizes& z, enlarge_filter filter, const int32_t* kernel_table,
                    scratch_arena& scratch, tap_plan& plan) {
    const int32_t count = z.scaled_width;
    const int32_t blocks = count / tap_block;
    plan.count = count;
    plan.first = take_int32(scratch, count);
    plan.weight = take_int16(scratch, 6 * static_cast<size_t>(count));
    plan.base = take_int32(scratch, blocks);
    plan.pattern = take_bytes(scratch, 16 * static_cast<size_t>(blocks));
    plan.pair_weight = take_int16(scratch, 24 * static_cast<size_t>(blocks));
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        const output_taps taps = taps_of(filter, i, z.in_width, z.window_width, kernel_table, ok);
        plan.first[i] = taps.first;
        std::copy_n(taps.weight, 6, plan.weight + 6 * static_cast<size_t>(i));
    }
    finish_tap_plan(plan, filter == enlarge_filter::lanczos ? 1 : 2);
    return ok;
}

// The shape the pass serves, as far as the sizes alone tell.
bool common_sizes(const enlarge_sizes& z) {
    return z.in_width >= 1 && z.in_height >= 1 && z.in_width <= longest_line &&
           z.in_height <= longest_line && z.window_width >= z.in_width &&
           z.window_height >= z.in_height && z.scaled_width >= 1 && z.scaled_height >= 1;
}

bool common_shape(const enlarge_sizes& z, const plane_area& area) {
    return area.data != nullptr && common_sizes(z) && z.in_width <= area.stride &&
           z.in_height <= area.rows && z.stored_width <= area.stride &&
           z.stored_height <= area.rows;
}

uint8_t* plane_row(const plane_area& area, int32_t r) {
    return area.data + static_cast<ptrdiff_t>(r) * area.stride;
}

// Scratch bytes the pass takes besides its plan; the shape has been checked.
size_t pass_bytes(const enlarge_sizes& z) {
    return 8 * scratch_block(line_span(z.in_width)) +
           scratch_block(line_span(z.in_width) * sizeof(int16_t));
}

}  // namespace

bool prepare_enlarge_plan(const enlarge_sizes& z, enlarge_filter filter,
                          const int32_t* kernel_table, const doubling_row_kernels& doubling,
                          scratch_arena& scratch, enlarge_plan& plan) {
    plan = enlarge_plan{};
    const size_t column_bytes =
        scratch_block(sizeof(output_taps) * static_cast<size_t>(z.scaled_height));
    if (!common_sizes(z) || !scratch_fits(scratch, plan_bytes(z.scaled_width) + column_bytes)) {
        return false;
    }
    const size_t mark = scratch.used;
    bool ok = build_row_plan(z, filter, kernel_table, scratch, plan.row);
    plan.column = reinterpret_cast<output_taps*>(
        take_bytes(scratch, sizeof(output_taps) * static_cast<size_t>(z.scaled_height)));
    for (int32_t i = 0; i < z.scaled_height; ++i) {
        plan.column[i] = taps_of(filter, i, z.in_height, z.window_height, kernel_table, ok);
    }
    if (!ok) {
        give_back(scratch, mark);
        plan = enlarge_plan{};
        return false;
    }
    if (doubling.vectorized) plan.doubled = find_doubling_row(plan.row);
    plan.sizes = z;
    plan.ready = true;
    return true;
}

// Output row i lies at or above input row i (no step is longer than one
// sample), and its taps are input rows k - 2 ... k + 3 for the k at or
// before its position. Going from the bottom up, the ring takes each input
// row when the first output that needs it comes up, which is no later than
// the output of the same index: so no row is copied after the plane row
// holding it has been replaced. The rows the ring holds at once span at most
// six, and k moves up by at most one per output, so eight slots suffice.
bool enlarge_plane_fast(const enlarge_sizes& z, const plane_area& area, enlarge_filter filter,
                        const enlarge_plan& plans, const tap_row_kernels& k,
                        const doubling_row_kernels& doubling, scratch_arena& scratch) {
    if (!plans.ready || !same_sizes(plans.sizes, z) || !common_shape(z, area) ||
        !scratch_fits(scratch, pass_bytes(z))) {
        return false;
    }
    const int32_t width = z.in_width;
    const int32_t height = z.in_height;
    const size_t mark = scratch.used;
    const tap_plan& plan = plans.row;
    const doubling_row& doubled = plans.doubled;
    uint8_t* ring[8];
    for (uint8_t*& slot : ring) slot = take_bytes(scratch, line_span(width)) + line_margin;
    // The column pass's output line: samples (Lanczos-3) or sums at scale 32
    // (six-tap).
    uint8_t* column_bytes = nullptr;
    int16_t* column_sums = nullptr;
    if (filter == enlarge_filter::lanczos) {
        column_bytes = take_bytes(scratch, line_span(width)) + line_margin;
    } else {
        column_sums = take_int16(scratch, line_span(width)) + line_margin;
    }
    int32_t lowest_loaded = height;
    for (int32_t i = z.scaled_height - 1; i >= 0; --i) {
        const output_taps& taps = plans.column[i];
        for (int32_t r = std::min(lowest_loaded - 1, taps.first + 5); r >= std::max(taps.first, 0);
             --r) {
            uint8_t* line = ring[r & 7];
            std::memcpy(line, plane_row(area, r), static_cast<size_t>(width));
            fill_line_margins(line, width);
            lowest_loaded = r;
        }
        const uint8_t* rows[6];
        for (int t = 0; t < 6; ++t) rows[t] = ring[std::clamp(taps.first + t, 0, height - 1) & 7];
        uint8_t* out = plane_row(area, i);
        if (filter == enlarge_filter::lanczos) {
            const uint8_t* line = rows[2];
            if (!taps.whole) {
                k.lanczos_rows(rows, taps.weight, width, column_bytes);
                fill_line_margins(column_bytes, width);
                line = column_bytes;
            }
            if (doubled.active) {
                doubling.lanczos_row(line, plan, doubled, out);
            } else {
                k.lanczos_row(line, plan, out);
            }
        } else {
            k.sixtap_rows(rows, taps.weight, width, column_sums);
            fill_line_margins(column_sums, width);
            if (doubled.active) {
                doubling.sixtap_row(column_sums, plan, doubled, out);
            } else {
                k.sixtap_row(column_sums, plan, out);
            }
        }
        // Stored samples past the window repeat the last one produced:
        // columns first, then whole rows below the last produced row. Such
        // rows exist only when the window ends inside the stored block, so
        // they lie below the window and thus below every input row.
        if (z.stored_width > z.scaled_width) {
            std::memset(out + z.scaled_width, out[z.scaled_width - 1],
                        static_cast<size_t>(z.stored_width - z.scaled_width));
        }
        if (i == z.scaled_height - 1) {
            for (int32_t r = z.scaled_height; r < z.stored_height; ++r) {
                std::memcpy(plane_row(area, r), out, static_cast<size_t>(z.stored_width));
            }
        }
    }
    give_back(scratch, mark);
    return true;
}

}  // namespace dsp_internal
