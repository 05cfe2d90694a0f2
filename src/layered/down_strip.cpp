#include "layered/down_strip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/scratch_arena.h"
#include "kernels/dyadic_taps.h"
#include "layered/down_filter_table.h"
#include "layered/down_kernels.h"
#include "layered/down_pair_plan.h"
#include "layered/down_positions.h"

namespace dsp_internal {

// Why the passes may be swapped and the intermediate narrowed
// --------------------------------------------------------------
// The reference filters rows, then columns, and keeps the unrounded sums in
// 32 bits between the passes: for 8-bit input (loaded samples, or prefiltered
// ones, which are clipped) a horizontal sum lies within -9,690 ... 42,330
// (the taps of a row sum to 128, their absolute values to at most 204) and
// the final sum S within +-10,612,080, so nothing wraps and S is the double
// sum over taps of ty * tx * sample, whatever the order. Clamping the indices
// of one direction does not depend on the other. So this path filters the
// columns first: V = the vertical sum of the 8-bit samples of one column, in
// the same range, kept as V - 16384, which fits 16 bits exactly. The
// horizontal pass then forms R = the sum of tx * (V - 16384) = S - 16384 *
// (sum of tx), and (R + 16384 * (sum of tx) + 8192) >> 14 is the reference's
// (S + 8192) >> 14, modulo 2^32 like the reference's sum.

namespace {

// How far horizontal taps may reach past either end of the input and still
// take this path; the 16-bit row is padded that far with its edge values.
constexpr int32_t reach_limit = 64;
// The most output rows that may wait for the input rows they overwrite.
constexpr int32_t delay_limit = 32;
// Prefiltered field rows kept at once: the 12 of one output and room ahead.
constexpr int32_t field_ring_rows = 16;
// The vertical sums are kept as V - 16384.
constexpr int32_t column_bias = -16384;
// How far past an output's first sample the row kernels read: 16 taps, the
// 8-sample windows of the grouped kernel or the 32-sample ones of the wide
// kernel past a group's base, which lies at or below its outputs' starts
// (down_kernels.h).
constexpr int32_t row_reach = std::max(24, down_wide_reach);
// How far before an output's first sample the grouped kernel's windows may
// start: a group's base lies at most the spread below its starts.
constexpr int32_t row_lead = down_group_spread;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }

// The horizontal direction: kernels per phase for the per-output and the
// grouped row kernels, or one pair plan when every output lies two samples
// after the previous one with the same phase.
struct row_plan {
    alignas(32) int16_t taps[down_filter_phases][down_row_taps];
    int32_t bias;
    int32_t first_min;
    int32_t first_max;
    bool halving;
    int32_t halving_start;  // 16-bit row index of output 0's first pair
    row_pairs pairs;
    down_row_group* groups;  // when the grouped kernel serves the outputs
    down_wide_group* wide;   // when the wide kernel does
};

bool plan_rows(const int16_t (*kernels)[down_filter_taps], const down_taps& taps, int32_t count,
               int32_t in_cols, row_plan& plan) {
    int32_t sum = 0;
    for (int32_t k = 0; k < down_filter_phases; ++k) {
        int32_t row_sum = 0;
        for (int32_t j = 0; j < down_row_taps; ++j) {
            plan.taps[k][j] = j < down_filter_taps ? kernels[k][j] : 0;
            row_sum += plan.taps[k][j];
        }
        // One bias serves every phase only when their sums agree.
        if (k == 0) sum = row_sum;
        if (row_sum != sum) return false;
    }
    plan.bias = 8192 - column_bias * sum;

    plan.first_min = taps.first[0];
    plan.first_max = taps.first[0];
    plan.halving = true;
    for (int32_t n = 0; n < count; ++n) {
        plan.first_min = std::min(plan.first_min, taps.first[n]);
        plan.first_max = std::max(plan.first_max, taps.first[n]);
        plan.halving = plan.halving && taps.phase[n] == taps.phase[0] &&
                       int64_t{taps.first[n]} == int64_t{taps.first[0]} + 2 * int64_t{n};
    }
    if (plan.first_min < -reach_limit || int64_t{plan.first_max} > int64_t{in_cols} + reach_limit) {
        return false;
    }
    if (plan.halving) {
        int32_t kernel[down_filter_taps];
        for (int32_t j = 0; j < down_filter_taps; ++j) kernel[j] = kernels[taps.phase[0]][j];
        plan_row_pairs(kernel, down_filter_taps, plan.pairs);
        plan.halving_start = taps.first[0] + plan.pairs.start;
    }
    return true;
}

// The vertical direction: one pair plan per phase.
bool plan_columns(const int16_t (*kernels)[down_filter_taps], column_pairs* plans) {
    for (int32_t k = 0; k < down_filter_phases; ++k) {
        int32_t kernel[down_filter_taps];
        for (int32_t j = 0; j < down_filter_taps; ++j) kernel[j] = kernels[k][j];
        if (!column_sum_fits(kernel, down_filter_taps, column_bias) ||
            !plan_column_pairs(kernel, down_filter_taps, plans[k])) {
            return false;
        }
    }
    return true;
}

// The frame rows field row k of the prefilter reads: 2k + parity - 6 ...
// 2k + parity + 6, clamped into the frame.
struct frame_span {
    int64_t first;
    int64_t last;
};
frame_span prefilter_span(int64_t k, int32_t parity, int64_t frame_rows) {
    return {clamp64(2 * k + parity - 6, 0, frame_rows - 1),
            clamp64(2 * k + parity + 6, 0, frame_rows - 1)};
}

// The filter input rows output n reads, clamped: a contiguous span.
frame_span output_span(const down_taps& ty, int32_t n, int64_t rows) {
    return {clamp64(ty.first[n], 0, rows - 1),
            clamp64(int64_t{ty.first[n]} + down_filter_taps - 1, 0, rows - 1)};
}

// For every loaded row, the last output row whose computation reads it
// (directly or through a prefiltered field row); -1 when none does. False
// when the prefilter would have to go back to field rows it has passed.
bool find_last_uses(const down_taps& ty, int32_t out_rows, int64_t field_rows, bool prefilter,
                    int32_t parity, int32_t* last_use, int64_t loaded) {
    for (int64_t r = 0; r < loaded; ++r) last_use[r] = -1;
    int64_t next_field = 0;
    for (int32_t n = 0; n < out_rows; ++n) {
        const frame_span span = output_span(ty, n, field_rows);
        if (!prefilter) {
            for (int64_t r = span.first; r <= span.last; ++r) last_use[r] = n;
            continue;
        }
        if (n > 0 && ty.first[n] < ty.first[n - 1]) return false;
        // Field rows are made once, when an output first needs them.
        for (int64_t k = std::max(next_field, span.first); k <= span.last; ++k) {
            const frame_span frame = prefilter_span(k, parity, loaded);
            for (int64_t r = frame.first; r <= frame.last; ++r) last_use[r] = n;
        }
        next_field = std::max(next_field, span.last + 1);
    }
    return true;
}

// The last output whose computation reads the loaded row that output m
// overwrites; -1 when it overwrites none.
int32_t last_reader_of_target(const down_pass_rows& rows, int32_t m, const int32_t* last_use,
                              int64_t loaded) {
    const int64_t row = rows.out_first_row + int64_t{m} * rows.out_row_step;
    const int64_t offset = row - rows.in_first_row;
    if (offset < 0 || offset % rows.in_row_step != 0) return -1;
    const int64_t r = offset / rows.in_row_step;
    return r < loaded ? last_use[r] : -1;
}

// How many output rows must wait before they are written: output m goes out
// once every output up to m + delay is computed. -1 beyond the limit.
int32_t output_delay(const down_pass_rows& rows, int32_t out_rows, const plane_area& area,
                     const int32_t* last_use, int64_t loaded) {
    int32_t delay = 0;
    for (int32_t m = 0; m < out_rows; ++m) {
        const int64_t row = rows.out_first_row + int64_t{m} * rows.out_row_step;
        if (row < 0 || row >= area.rows) continue;
        delay = std::max(delay, last_reader_of_target(rows, m, last_use, loaded) - m);
        if (delay > delay_limit) return -1;
    }
    return delay;
}

// The scratch of one pass, carved from the start of the work picture.
struct scratch {
    int16_t* mid;       // the 16-bit row, valid from index -reach_limit - row_lead
    int16_t* mid_next;  // a second one, for two rows at a time (grouped only)
    int32_t ring_slots;
    uint8_t* ring;
    size_t ring_pitch;
    uint8_t* fields;
    size_t field_pitch;
    down_row_group* groups;
    down_wide_group* wide;
};

// Which row kernel the scratch is carved for: the grouped and the wide ones
// make two rows at a time and need their groups.
enum class row_kernel { per_output, grouped, wide };

bool carve_scratch(work_buffers& work, int64_t picture_rows, int32_t in_cols, int32_t out_cols,
                   int32_t delay, bool prefilter, row_kernel kernel, scratch& s) {
    const bool grouped = kernel != row_kernel::per_output;
    const size_t mid_length = size_t(in_cols) + 2 * reach_limit + row_lead + 2 * row_reach;
    s.ring_pitch = round_up(size_t(out_cols), 64);
    s.field_pitch = round_up(size_t(in_cols), 64);
    const size_t mid_bytes = round_up(mid_length * sizeof(int16_t), 64);
    // Two rows at a time make output n + 1 before output n - delay leaves
    // the ring, so the ring holds one row more.
    s.ring_slots = grouped ? delay + 2 : delay + 1;
    const size_t mids_bytes = grouped ? 2 * mid_bytes : mid_bytes;
    const size_t ring_bytes = s.ring_pitch * size_t(s.ring_slots);
    const size_t field_bytes = prefilter ? s.field_pitch * field_ring_rows : 0;
    const size_t group_count = kernel == row_kernel::grouped ? size_t(out_cols / 8)
                               : kernel == row_kernel::wide ? size_t(down_wide_group_count(out_cols))
                                                            : 0;
    const size_t group_bytes =
        group_count * (kernel == row_kernel::wide ? sizeof(down_wide_group) : sizeof(down_row_group));
    scratch_arena arena = picture_scratch(work, picture_rows);
    if (!scratch_fits(arena, 64 + mids_bytes + ring_bytes + field_bytes + group_bytes))
        return false;
    // The blocks are whole 64-byte units but the last, so after the first
    // block's alignment they all fit.
    s.mid = take_array<int16_t>(arena, mid_bytes / sizeof(int16_t)) + reach_limit + row_lead;
    s.mid_next =
        grouped ? take_array<int16_t>(arena, mid_bytes / sizeof(int16_t)) + reach_limit + row_lead
                : nullptr;
    s.ring = take_array<uint8_t>(arena, ring_bytes);
    s.fields = take_array<uint8_t>(arena, field_bytes);
    s.groups = kernel == row_kernel::grouped ? take_array<down_row_group>(arena, group_count)
                                             : nullptr;
    s.wide = kernel == row_kernel::wide ? take_array<down_wide_group>(arena, group_count) : nullptr;
    return true;
}

}  // namespace

bool down_strip_pass(const downsample_2d_params& p, const down_pass_rows& rows, bool prefilter,
                     bool bottom_field, const plane_area& area, work_buffers& work,
                     uint32_t cpu_flags) {
    const down_kernels k = choose_down_kernels(cpu_flags);
    const int32_t in_cols = p.in_cols;
    const int32_t out_cols = p.out_cols;
    const int32_t out_rows = p.out_rows;
    const int64_t field_rows = p.in_rows;  // the rows the filter sees
    const int64_t loaded = prefilter ? 2 * field_rows : field_rows;
    if (in_cols < 1 || out_cols < 1 || out_rows < 1 || field_rows < 1) return false;
    // Every loaded row and column lies inside the area, so the reference's
    // block move copies them unchanged.
    if (in_cols > area.stride || area.rows < 1 || rows.in_first_row < 0 || rows.in_row_step < 1 ||
        rows.out_row_step < 1 || rows.in_first_row + (loaded - 1) * rows.in_row_step >= area.rows) {
        return false;
    }

    const int32_t set_x =
        select_filter_set(out_cols, down_window_extent(in_cols, p.win_left, p.right_margin));
    const int32_t set_y =
        select_filter_set(out_rows, down_window_extent(p.in_rows, p.win_top, p.bottom_margin));
    const down_taps tx{work.aux1, work.aux2};
    const down_taps ty{work.aux3, work.line_out};
    place_down_taps(tx, out_cols, p.shift_x, p.step_x, p.init_x, p.offset_x);
    place_down_taps(ty, out_rows, p.shift_y, p.step_y, p.init_y, p.offset_y);

    row_plan h;
    column_pairs v[down_filter_phases];
    column_pairs field;
    if (!plan_rows(down_filter_table[set_x], tx, out_cols, in_cols, h) ||
        !plan_columns(down_filter_table[set_y], v) ||
        !column_sum_fits(halving_taps, 13, halving_taps_sum / 2) ||
        !plan_column_pairs(halving_taps, 13, field)) {
        return false;
    }

    const int32_t parity = bottom_field ? 1 : 0;
    int32_t* last_use = work.line;
    if (!find_last_uses(ty, out_rows, field_rows, prefilter, parity, last_use, loaded)) {
        return false;
    }
    const int32_t delay = output_delay(rows, out_rows, area, last_use, loaded);
    if (delay < 0) return false;
    // The wide row kernel where a variant has it, its scratch fits and the
    // starts allow it; else the grouped one on the same terms; else the
    // per-output one.
    scratch s{};
    const int64_t picture_rows = std::max<int64_t>(loaded, out_rows);
    h.groups = nullptr;
    h.wide = nullptr;
    if (!h.halving && k.filter_wide != nullptr &&
        carve_scratch(work, picture_rows, in_cols, out_cols, delay, prefilter, row_kernel::wide,
                      s) &&
        prepare_down_wide_groups(tx.first, tx.phase, h.taps, out_cols, s.wide)) {
        h.wide = s.wide;
    }
    if (h.wide == nullptr && !h.halving && out_cols >= 8 &&
        carve_scratch(work, picture_rows, in_cols, out_cols, delay, prefilter, row_kernel::grouped,
                      s) &&
        prepare_down_row_groups(tx.first, tx.phase, h.taps, out_cols, s.groups)) {
        h.groups = s.groups;
    }
    if (h.wide == nullptr && h.groups == nullptr &&
        !carve_scratch(work, picture_rows, in_cols, out_cols, delay, prefilter,
                       row_kernel::per_output, s)) {
        return false;
    }

    // The columns the horizontal pass reads, and the edge values it reads
    // past them.
    const int64_t read_begin = int64_t{h.first_min} - row_lead;
    const int64_t col_begin = clamp64(read_begin, 0, in_cols - 1);
    const int64_t read_end = int64_t{h.first_max} + row_reach;
    const int64_t col_end = clamp64(read_end, col_begin + 1, in_cols);
    const auto columns = static_cast<int32_t>(col_end - col_begin);

    // Taps of every phase end within the 12 samples from an output's first;
    // past that the row kernels read only samples they weigh by 0, which
    // need a defined value but not the edge's. Only the edge samples that
    // taps weigh are refreshed for each row; the rest of what the kernels
    // read past the input is set once.
    const int64_t weighed_begin = std::min<int64_t>(h.first_min, 0);
    const int64_t weighed_end =
        std::max<int64_t>(in_cols, int64_t{h.first_max} + down_filter_taps);
    for (int16_t* mid : {s.mid, s.mid_next}) {
        if (mid == nullptr) continue;
        for (int64_t c = read_begin; c < weighed_begin; ++c) mid[c] = 0;
        for (int64_t c = weighed_end; c < read_end; ++c) mid[c] = 0;
    }

    const ptrdiff_t stride = area.stride;
    const uint8_t* const first_loaded = area.data + rows.in_first_row * stride;
    const ptrdiff_t loaded_pitch = rows.in_row_step * stride;
    auto caller_row = [first_loaded, loaded_pitch](int64_t r) -> const uint8_t* {
        return first_loaded + r * loaded_pitch;
    };
    auto field_row = [&](int64_t f) {
        return s.fields + size_t(f % field_ring_rows) * s.field_pitch;
    };
    auto ring_row = [&](int32_t n) { return s.ring + size_t(n % s.ring_slots) * s.ring_pitch; };
    const int32_t stored_cols = std::min(out_cols, area.stride);
    auto flush = [&](int32_t m) {
        const int64_t row = rows.out_first_row + int64_t{m} * rows.out_row_step;
        if (row < 0 || row >= area.rows) return;
        std::memcpy(area.data + row * stride, ring_row(m), size_t(stored_cols));
    };

    // An output row that no later output reads the target of goes straight
    // into the caller's row as it is made; the others wait in the ring.
    auto direct_row = [&](int32_t m) -> uint8_t* {
        const int64_t row = rows.out_first_row + int64_t{m} * rows.out_row_step;
        if (out_cols > area.stride || row < 0 || row >= area.rows ||
            last_reader_of_target(rows, m, last_use, loaded) > m) {
            return nullptr;
        }
        return area.data + row * stride;
    };

    // The last caller row (in filter input rows) that output n reads, through
    // the prefilter or directly.
    auto last_loaded_row = [&](int32_t n) -> int64_t {
        const int64_t last = output_span(ty, n, field_rows).last;
        return prefilter ? prefilter_span(last, parity, loaded).last : last;
    };
    // Each output row starts a few new short row streams, which the hardware
    // prefetcher picks up late once the picture is larger than the caches:
    // the rows that output n + prefetch_ahead adds are asked for while
    // output n is made. Asked for as non-temporal, they made 4K and 8K
    // reductions faster again, and pictures that fit the caches no slower.
    constexpr int32_t prefetch_ahead = 2;
    int64_t prefetched = prefetch_ahead < out_rows ? last_loaded_row(prefetch_ahead - 1) : loaded;

    // Two output rows at a time share each group's shape loads, where the
    // grouped kernel serves the row without runs of one held shape (those
    // keep their shape in registers already).
    bool two_rows = h.wide != nullptr ||
                    (h.groups != nullptr && k.filter_groups_two_rows != nullptr);
    for (int32_t g = 0; h.groups != nullptr && two_rows && g < out_cols / 8; ++g) {
        if (h.groups[g].run >= 4) two_rows = false;
    }

    const uint8_t* sources[2 * down_max_pairs];
    int64_t next_field = 0;
    // The vertical sums of output n into `mid`, with the edge values the
    // horizontal pass reads past the input.
    auto make_column_sums = [&](int32_t n, int16_t* mid) {
        const frame_span span = output_span(ty, n, field_rows);
        if (n + prefetch_ahead < out_rows) {
            const int64_t last = last_loaded_row(n + prefetch_ahead);
            for (int64_t r = prefetched + 1; r <= last; ++r) {
                const uint8_t* row = caller_row(r);
                for (int64_t c = col_begin; c < col_end; c += 64) __builtin_prefetch(row + c, 0, 0);
                __builtin_prefetch(row + col_end - 1, 0, 0);
            }
            prefetched = std::max(prefetched, last);
        }
        if (prefilter) {
            for (int64_t f = std::max(next_field, span.first); f <= span.last; ++f) {
                for (int32_t j = 0; j < 2 * field.pairs; ++j) {
                    const int64_t r = clamp64(2 * f + parity - 6 + field.index[j], 0, loaded - 1);
                    sources[j] = caller_row(r) + col_begin;
                }
                k.column_round(sources, field.weight, field.pairs, columns,
                               field_row(f) + col_begin);
            }
            next_field = std::max(next_field, span.last + 1);
        }
        const column_pairs& plan = v[ty.phase[n]];
        const int64_t top = ty.first[n];
        for (int32_t j = 0; j < 2 * plan.pairs; ++j) {
            const int64_t r = clamp64(top + plan.index[j], 0, field_rows - 1);
            sources[j] = (prefilter ? field_row(r) : caller_row(r)) + col_begin;
        }
        k.column_sums(sources, plan.weight, plan.pairs, static_cast<int16_t>(column_bias), columns,
                      mid + col_begin);
        // Taps past the input read its edge columns.
        const int16_t left = mid[0];
        const int16_t right = mid[in_cols - 1];
        for (int64_t c = weighed_begin; c < 0; ++c) mid[c] = left;
        for (int64_t c = in_cols; c < weighed_end; ++c) mid[c] = right;
    };
    auto target_of = [&](int32_t n) {
        uint8_t* const direct = direct_row(n);
        return direct != nullptr ? direct : ring_row(n);
    };
    // Output m goes out once every output up to m + delay is made: with two
    // rows at a time, later (the ring has a slot more for that).
    auto flush_behind = [&](int32_t n) {
        if (n >= delay && direct_row(n - delay) == nullptr) flush(n - delay);
    };

    for (int32_t n = 0; n < out_rows;) {
        if (two_rows && n + 1 < out_rows) {
            make_column_sums(n, s.mid);
            make_column_sums(n + 1, s.mid_next);
            if (h.wide != nullptr) {
                k.filter_wide_two_rows(s.mid, s.mid_next, h.wide, h.bias, out_cols, target_of(n),
                                       target_of(n + 1));
            } else {
                k.filter_groups_two_rows(s.mid, s.mid_next, h.groups, tx.first, tx.phase, h.taps,
                                         h.bias, out_cols, target_of(n), target_of(n + 1));
            }
            flush_behind(n);
            flush_behind(n + 1);
            n += 2;
            continue;
        }
        make_column_sums(n, s.mid);
        uint8_t* out = target_of(n);
        if (h.halving) {
            k.halve_row(s.mid + h.halving_start, h.pairs.taps, h.pairs.pairs, h.bias, out_cols,
                        out);
        } else if (h.wide != nullptr) {
            k.filter_wide(s.mid, h.wide, h.bias, out_cols, out);
        } else if (h.groups != nullptr) {
            k.filter_groups(s.mid, h.groups, tx.first, tx.phase, h.taps, h.bias, out_cols, out);
        } else {
            k.filter_row(s.mid, tx.first, tx.phase, h.taps, h.bias, out_cols, out);
        }
        flush_behind(n);
        ++n;
    }
    for (int32_t m = std::max(0, out_rows - delay); m < out_rows; ++m) {
        if (direct_row(m) == nullptr) flush(m);
    }
    return true;
}

}  // namespace dsp_internal
