/*
 * Turns integer filter kernels into the paired taps the row kernels multiply by. Column planning
 * drops zero taps and pairs the rest greedily, each pair passing the 16-bit check before it is
 * appended; a separate check bounds the whole column sum. Row planning keeps taps adjacent and
 * only trims zero ends. A failed column plan leaves its output partly filled.
 */
#include "layered/down_pair_plan.h"

#include <algorithm>

namespace dsp_internal {

namespace {

bool fits_int8(int32_t t) { return t >= -128 && t <= 127; }

// The pair contract: both products of 8-bit samples sum within 16 bits.
bool pair_fits(int32_t a, int32_t b) {
    const int32_t positive = std::max(a, 0) + std::max(b, 0);
    const int32_t negative = std::min(a, 0) + std::min(b, 0);
    // Taps of one sign may total at most 128 in magnitude: 255 * 128 = 32640 fits, 255 * 129 =
    // 32895 does not.
    return 255 * positive <= 32767 && 255 * negative >= -32768;
}

bool add_pair(column_pairs& out, int32_t index_a, int32_t weight_a, int32_t index_b,
              int32_t weight_b) {
    if (out.pairs == down_max_pairs) return false;
    const int32_t at = 2 * out.pairs;
    out.index[at] = static_cast<int8_t>(index_a);
    out.weight[at] = static_cast<int8_t>(weight_a);
    out.index[at + 1] = static_cast<int8_t>(index_b);
    out.weight[at + 1] = static_cast<int8_t>(weight_b);
    ++out.pairs;
    return true;
}

}  // namespace

bool plan_column_pairs(const int32_t* kernel, int32_t length, column_pairs& out) {
    out.pairs = 0;
    if (length > 2 * down_max_pairs) return false;
    int32_t waiting = -1;  // a tap without a partner yet
    for (int32_t j = 0; j < length; ++j) {
        const int32_t t = kernel[j];
        if (t == 0) continue;
        if (!fits_int8(t)) {
            // The identity tap 128: 64 and 64 on the same row.
            const int32_t half = t / 2;
            const int32_t rest = t - half;
            // Of taps above 127 only 128 passes, since the halves of 129 already exceed the pair
            // bound.
            if (!fits_int8(half) || !fits_int8(rest) || !pair_fits(half, rest)) return false;
            if (!add_pair(out, j, half, j, rest)) return false;
            continue;
        }
        if (waiting < 0) {
            waiting = j;
            continue;
        }
        if (pair_fits(kernel[waiting], t)) {
            if (!add_pair(out, waiting, kernel[waiting], j, t)) return false;
            waiting = -1;
            continue;
        }
        // The zero partner repeats the waiting row's index, so its pointer stays valid.
        if (!add_pair(out, waiting, kernel[waiting], waiting, 0)) return false;
        waiting = j;
    }
    return waiting < 0 || add_pair(out, waiting, kernel[waiting], waiting, 0);
}

bool column_sum_fits(const int32_t* kernel, int32_t length, int32_t bias) {
    int64_t positive = 0;
    int64_t negative = 0;
    for (int32_t j = 0; j < length; ++j) {
        (kernel[j] > 0 ? positive : negative) += kernel[j];
    }
    // Worst cases put 255 under one sign and 0 under the other; bias -16384 allows positive taps
    // totalling 192 and negative ones -64.
    return bias + 255 * positive <= 32767 && bias + 255 * negative >= -32768;
}

void plan_row_pairs(const int32_t* kernel, int32_t length, row_pairs& out) {
    int32_t first = 0;
    while (first < length && kernel[first] == 0) ++first;
    int32_t last = length - 1;
    while (last > first && kernel[last] == 0) --last;
    out.start = first < length ? first : 0;
    // Rounds an odd span up: taps 3 to 11 give 5 pairs, whose tenth tap, index 12, becomes 0 below
    // when length is 12.
    out.pairs = first < length ? std::min((last - first + 2) / 2, down_max_pairs) : 0;
    for (int32_t j = 0; j < 2 * out.pairs; ++j) {
        const int32_t tap = out.start + j;
        out.taps[j] = static_cast<int16_t>(tap < length ? kernel[tap] : 0);
    }
}

}  // namespace dsp_internal
