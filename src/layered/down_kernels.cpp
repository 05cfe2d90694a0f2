/*
 * Reduces pictures in two passes: a column pass weights whole rows into 16-bit sums or directly
 * into bytes, and a row pass turns 16-bit samples into bytes with a shift of 14. The scalar
 * functions define the results. Two preparation functions turn the start and phase of each output
 * into records for 8 or 16 outputs, and return false where a plan does not fit them. The chooser
 * fills the function table from the CPU flags, starting with the scalar set and overwriting it
 * with later ones.
 */
#include "layered/down_kernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/cpu_features.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "layered/x86/down_column_round_held_x86.h"
#include "layered/x86/down_groups_two_rows_x86.h"
#include "layered/x86/down_kernels_x86.h"
#include "layered/x86/down_wide_groups_x86.h"
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
#include "layered/arm/down_kernels_arm.h"
#endif

namespace dsp_internal {

namespace {

uint8_t clip_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// The column sum modulo 2^16, as the 16-bit lanes of a vector compute it.
uint16_t column_sum(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, uint16_t bias,
                    int32_t c) {
    // Unsigned accumulation makes wrapping well defined; negative products enter as their value
    // modulo 2^32, and the low 16 bits still come out right.
    uint32_t sum = bias;
    for (int32_t j = 0; j < 2 * pairs; ++j) {
        sum += static_cast<uint32_t>(int32_t{taps[j]} * rows[j][c]);
    }
    return static_cast<uint16_t>(sum);
}

// Arithmetic shift of the 32-bit sum: halves up, negative sums floored.
uint8_t rounded_row_output(uint32_t sum) { return clip_byte(static_cast<int32_t>(sum) >> 14); }

}  // namespace

// The result is exact only if the sum plus bias fits int16_t, otherwise it wraps. A negative bias
// moves large sums into range: with -8192 a sum of 10000 is added to 57344, giving 67336, which is
// stored as 1800.
void down_column_sums_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, int16_t bias,
                        int32_t count, int16_t* out) {
    for (int32_t c = 0; c < count; ++c) {
        out[c] =
            static_cast<int16_t>(column_sum(rows, taps, pairs, static_cast<uint16_t>(bias), c));
    }
}

void down_column_round_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                         int32_t count, uint8_t* out) {
    for (int32_t c = 0; c < count; ++c) {
        // Reading the 16 bits as signed restores undershoots: a sum of -100 plus 32 is held as
        // 65468, reads back as -68, shifts to -2 and clips to 0. Taps that sum to 64 map a flat
        // 255 to (16320 + 32) >> 6 = 255.
        const int16_t sum = static_cast<int16_t>(column_sum(rows, taps, pairs, 32, c));
        out[c] = clip_byte(sum >> 6);
    }
}

// The window advances two samples per output, so src must hold 2 * (count - 1) + 2 * pairs
// samples; 4 outputs with 3 pairs read samples 0 to 11.
void down_halve_row_c(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                      int32_t count, uint8_t* out) {
    for (int32_t n = 0; n < count; ++n) {
        // The final shift adds no rounding of its own, so bias has to bring it: 8192 is one half
        // at a shift of 14.
        uint32_t sum = static_cast<uint32_t>(bias);
        const int16_t* at = src + 2 * n;
        for (int32_t j = 0; j < 2 * pairs; ++j) {
            sum += static_cast<uint32_t>(int32_t{taps[j]} * at[j]);
        }
        out[n] = rounded_row_output(sum);
    }
}

void down_filter_row_c(const int16_t* src, const int32_t* first, const int32_t* phase,
                       const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                       uint8_t* out) {
    for (int32_t n = 0; n < count; ++n) {
        uint32_t sum = static_cast<uint32_t>(bias);
        const int16_t* kernel = taps[phase[n]];
        const int16_t* at = src + first[n];
        // All down_row_taps samples from the start are read, even under zero taps, so they must be
        // readable.
        for (int32_t j = 0; j < down_row_taps; ++j) {
            sum += static_cast<uint32_t>(int32_t{kernel[j]} * at[j]);
        }
        out[n] = rounded_row_output(sum);
    }
}

// Covers the count / 8 full groups; the last count % 8 outputs get no record. On false the groups
// may be partly written and must not be used.
bool prepare_down_row_groups(const int32_t* first, const int32_t* phase,
                             const int16_t (*taps)[down_row_taps], int32_t count,
                             down_row_group* groups) {
    // A group stores six tap pairs, so a nonzero tap from 12 on would be lost. All 16 phases are
    // checked, used or not.
    for (int32_t k = 0; k < 16; ++k) {
        for (int32_t j = 12; j < down_row_taps; ++j) {
            if (taps[k][j] != 0) return false;
        }
    }
    for (int32_t g = 0; g < count / 8; ++g) {
        down_row_group& group = groups[g];
        // The lowest and highest start of each half.
        int64_t low[2];
        int64_t high[2];
        for (int32_t h = 0; h < 2; ++h) {
            const int32_t* starts = first + 8 * g + 4 * h;
            low[h] = starts[0];
            high[h] = starts[0];
            for (int32_t i = 1; i < 4; ++i) {
                low[h] = std::min<int64_t>(low[h], starts[i]);
                high[h] = std::max<int64_t>(high[h], starts[i]);
            }
        }
        // One base w for both halves, the second half's window 8 samples
        // later, where every start fits: then one 16-sample load per tap
        // pair serves the whole group. Else each half starts at its lowest.
        const int64_t shared_low =
            std::max(high[0] - down_group_spread, high[1] - down_group_spread - 8);
        // The highest base that passes no start: lowest starts of 100 and 107 give min(100, 99) =
        // 99, with the second half's window at 107. The 64-bit type keeps the subtractions from
        // overflowing.
        const int64_t shared_high = std::min(low[0], low[1] - 8);
        const bool shared = shared_low <= shared_high && shared_high >= INT32_MIN;
        for (int32_t h = 0; h < 2; ++h) {
            const int32_t* starts = first + 8 * g + 4 * h;
            const int64_t base = shared ? shared_high + 8 * h : low[h];
            group.base[h] = static_cast<int32_t>(base);
            for (int32_t i = 0; i < 4; ++i) {
                const int64_t offset = int64_t{starts[i]} - base;
                // The base never exceeds a start of its half, so offsets are not negative and only
                // the upper end needs a check.
                if (offset > down_group_spread) return false;
                for (int32_t b = 0; b < 4; ++b) {
                    // Byte positions of two neighbouring 16-bit samples: offset 3 selects bytes 6,
                    // 7, 8 and 9.
                    group.select[16 * h + 4 * i + b] = static_cast<uint8_t>(2 * offset + b);
                }
            }
        }
        for (int32_t i = 0; i < 3; ++i) group.unused[i] = 0;
        for (int32_t i = 0; i < 8; ++i) {
            const int16_t* kernel = taps[phase[8 * g + i]];
            for (int32_t q = 0; q < 6; ++q) {
                const auto low = static_cast<uint16_t>(kernel[2 * q]);
                const auto high = static_cast<uint16_t>(kernel[2 * q + 1]);
                // The even tap fills the low 16 bits. The unsigned casts keep its sign from
                // spilling into the odd tap: 3 and -1 give 0xFFFF0003.
                group.taps[q][i] = static_cast<int32_t>(low | (uint32_t{high} << 16));
            }
        }
        group.pattern = g;
        if (g > 0) {
            // The pattern is the index of the first group in an unbroken stretch of equal shapes.
            // Bases are not compared, as equal shapes may lie at different places.
            const down_row_group& before = groups[groups[g - 1].pattern];
            if (std::memcmp(before.select, group.select, sizeof group.select) == 0 &&
                std::memcmp(before.taps, group.taps, sizeof group.taps) == 0) {
                group.pattern = groups[g - 1].pattern;
            }
        }
    }
    // Backwards, because each run extends that of the next group. For one shared pattern and bases
    // 0, 16, 32, 50, group 2 gets run 2 with step 18; group 1 has step 16 and stays at run 1;
    // group 0 then gets run 2 with step 16.
    for (int32_t g = count / 8 - 1; g >= 0; --g) {
        down_row_group& group = groups[g];
        group.run = down_group_shares_window(group) ? 1 : 0;
        group.run_step = 0;
        if (group.run == 0 || g + 1 == count / 8) continue;
        const down_row_group& next = groups[g + 1];
        const int64_t step = int64_t{next.base[0]} - group.base[0];
        // A run of one continues with a step of its own choosing.
        const bool same_step = next.run == 1 || step == next.run_step;
        if (next.pattern == group.pattern && next.run > 0 && same_step && step >= INT32_MIN &&
            step <= INT32_MAX) {
            group.run = next.run + 1;
            group.run_step = static_cast<int32_t>(step);
        }
    }
    return true;
}

bool prepare_down_wide_groups(const int32_t* first, const int32_t* phase,
                              const int16_t (*taps)[down_row_taps], int32_t count,
                              down_wide_group* groups) {
    for (int32_t k = 0; k < 16; ++k) {
        for (int32_t j = 12; j < down_row_taps; ++j) {
            if (taps[k][j] != 0) return false;
        }
    }
    // Shapes repeat with the period of the ratio's phases; looking a few
    // groups back finds the short periods of common ratios (4:3, 6:5).
    constexpr int32_t lookback = 6;
    const int32_t group_count = down_wide_group_count(count);
    for (int32_t g = 0; g < group_count; ++g) {
        down_wide_group& group = groups[g];
        // The last group may be partial: a count of 40 leaves 8 outputs for group 2.
        const int32_t outputs = std::min<int32_t>(16, count - 16 * g);
        const int32_t* starts = first + 16 * g;
        int64_t low = starts[0];
        int64_t high = starts[0];
        for (int32_t i = 1; i < outputs; ++i) {
            low = std::min<int64_t>(low, starts[i]);
            high = std::max<int64_t>(high, starts[i]);
        }
        // One window serves the whole group, so a single group spread too widely rejects the plan.
        if (high - low > down_wide_spread) return false;
        group.base = static_cast<int32_t>(low);
        for (int32_t i = 0; i < 14; ++i) group.unused[i] = 0;
        for (int32_t i = 0; i < 16; ++i) {
            // Idle lanes point at the group's base and get zero taps, so they add nothing and
            // neither starts nor phase is read past count.
            const auto offset = i < outputs ? static_cast<uint16_t>(starts[i] - low) : uint16_t{0};
            group.index[2 * i] = offset;
            group.index[2 * i + 1] = static_cast<uint16_t>(offset + 1);
            for (int32_t q = 0; q < 6; ++q) {
                uint32_t pair = 0;
                if (i < outputs) {
                    const int16_t* kernel = taps[phase[16 * g + i]];
                    pair = static_cast<uint16_t>(kernel[2 * q]) |
                           (uint32_t{static_cast<uint16_t>(kernel[2 * q + 1])} << 16);
                }
                group.taps[q][i] = static_cast<int32_t>(pair);
            }
        }
        group.pattern = g;
        // The nearest match wins and passes on its own pattern, so chained repeats name the same
        // early group. A phase period of 3 outputs repeats after 48, three groups back.
        for (int32_t back = 1; back <= lookback && back <= g; ++back) {
            const down_wide_group& before = groups[groups[g - back].pattern];
            if (std::memcmp(before.index, group.index, sizeof group.index) == 0 &&
                std::memcmp(before.taps, group.taps, sizeof group.taps) == 0) {
                group.pattern = groups[g - back].pattern;
                break;
            }
        }
    }
    return true;
}

void down_filter_groups_c(const int16_t* src, const down_row_group* groups, const int32_t* first,
                          const int32_t* phase, const int16_t (*taps)[down_row_taps], int32_t bias,
                          int32_t count, uint8_t* out) {
    (void)groups;
    // The groups are ignored, so the result rests on first and phase alone, which must be valid
    // here too.
    down_filter_row_c(src, first, phase, taps, bias, count, out);
}

down_kernels choose_down_kernels(uint32_t cpu_flags) {
    down_kernels k{down_column_sums_c, down_column_round_c,  down_halve_row_c,
                   down_filter_row_c,  down_filter_groups_c};
#ifdef DSP_RESAMPLE_X86_KERNELS
    if (cpu_flags & cpu_flag_sse41) {
        k = {down_column_sums_sse41, down_column_round_sse41,  down_halve_row_sse41,
             down_filter_row_sse41,  down_filter_groups_sse41};
    }
    if (cpu_flags & cpu_flag_avx2) {
        k = {down_column_sums_avx2, down_column_round_avx2,  down_halve_row_avx2,
             down_filter_row_avx2,  down_filter_groups_avx2};
        // Replaces the column_round entry just assigned; this has to follow the assignment of the
        // whole table.
        k.column_round = down_column_round_held_avx2;
        k.filter_groups_two_rows = down_filter_groups_two_rows_avx2;
    }
    if (cpu_flags & cpu_flag_avx512) {
        // Only these five entries change. The others, such as filter_row and filter_groups, stay
        // as the steps above left them, so this step must come last.
        k.column_sums = down_column_sums_avx512;
        k.column_round = down_column_round_avx512;
        k.halve_row = down_halve_row_avx512;
        k.filter_wide = down_filter_wide_avx512;
        k.filter_wide_two_rows = down_filter_wide_two_rows_avx512;
    }
#endif
#ifdef DSP_RESAMPLE_NEON_KERNELS
    if (cpu_flags & cpu_flag_neon) {
        k = {down_column_sums_neon, down_column_round_neon,  down_halve_row_neon,
             down_filter_row_neon,  down_filter_groups_neon};
    }
#endif
#if !defined(DSP_RESAMPLE_X86_KERNELS) && !defined(DSP_RESAMPLE_NEON_KERNELS)
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal
