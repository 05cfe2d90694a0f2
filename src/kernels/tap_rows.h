// Row kernels of the any-ratio enlargers' fast path (enlarge_fast.h), with
// the scalar reference of each and the chooser of a fast variant.
//
// Both enlargers form every output of a pass as a weighted sum of six
// consecutive input samples, tap 0 at k - 2 for the input sample k at or
// before the output's position:
//   - Lanczos-3: the weights of kernel_table, the sum shifted right by 12 and
//     clipped, in both passes (a whole position copies its sample, which the
//     weights 0, 0, 4096, 0, 0, 0 do exactly);
//   - six-tap: one of five weight sets (the whole sample, the quarter, half
//     and three-quarter positions, the next whole sample) that fold the
//     averages of the half value into one sum; the column pass keeps
//     (sum + 1) >> 1 at scale 32, the row pass rounds (sum + 1025) >> 11 to a
//     sample (enlarge_fast.cpp shows why both equal the reference).
#pragma once

#include <cstdint>

namespace dsp_internal {

constexpr int32_t tap_count = 6;
// Outputs per block of the shuffle layout below.
constexpr int32_t tap_block = 4;
// A row kernel may read the input elements first[i] ... first[i] +
// tap_reach - 1 of every output i, past the six it weighs (the widest
// variants load 32 elements from the first output of sixteen).
constexpr int32_t tap_reach = 32;

// Where the outputs of one line take their taps, and with which weights.
// The scalar kernels read `first` and `weight`; the vector kernels read the
// same taps in a layout of blocks of four outputs, which finish_tap_plan
// derives from them.
struct tap_plan {
    int32_t count = 0;               // outputs
    int32_t* first = nullptr;        // [count] input index of tap 0
    int16_t* weight = nullptr;       // [count * tap_count]
    int32_t blocks = 0;              // count / tap_block whole blocks
    int32_t* base = nullptr;         // [blocks] first[] of the block's first output
    uint8_t* pattern = nullptr;      // [blocks * 16] byte shuffle, see below
    int16_t* pair_weight = nullptr;  // [3 * blocks * 8]
};

// Fills the block layout of `plan` from first and weight for input lines of
// `element_bytes` (1 or 2) per sample. Within each block the four outputs'
// first[] may exceed the block's base by 0 ... 6, so the 16 bytes loaded at
// base + 2p (p = 0, 1, 2) hold the tap pair (2p, 2p + 1) of every output of
// the block: pattern[16b + 4l ...] picks that pair for output 4b + l as two
// 16-bit samples (bytes with a zero high byte for 8-bit lines), and
// pair_weight[(p * blocks + b) * 8 + 2l ...] holds its two weights.
void finish_tap_plan(tap_plan& plan, int32_t element_bytes);

// Column passes: out[c] for c < n from the six rows' samples at column c.
// Lanczos-3: clip((sum of w[t] * rows[t][c]) >> 12), any int16 weights.
void lanczos_rows_c(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out);
// Six-tap: (sum of w[t] * rows[t][c] + 1) >> 1, for weights with
// |w[0]| + ... + |w[5]| <= 128 (so every partial sum fits 16 bits).
void sixtap_rows_c(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out);

// Row passes over a line p, for the outputs i < plan.count, with the sum
// over t of weight[6i + t] * p[first[i] + t]:
// Lanczos-3 on 8-bit samples: out[i] = clip(sum >> 12), |weights| <= 4096.
void lanczos_row_c(const uint8_t* p, const tap_plan& plan, uint8_t* out);
// Six-tap on any int16 values: out[i] = clip((sum + 1025) >> 11),
// |weights| <= 4096.
void sixtap_row_c(const int16_t* p, const tap_plan& plan, uint8_t* out);
// The same for the outputs begin ... plan.count - 1 only: the tails of the
// vector variants.
void lanczos_row_from_c(const uint8_t* p, const tap_plan& plan, int32_t begin, uint8_t* out);
void sixtap_row_from_c(const int16_t* p, const tap_plan& plan, int32_t begin, uint8_t* out);

// The variants one call uses; every entry computes exactly what its scalar
// reference computes for every input its contract allows. The row kernels
// need the plan's block layout finished for their element size.
struct tap_row_kernels {
    void (*lanczos_rows)(const uint8_t* const rows[6], const int16_t w[6], int32_t n, uint8_t* out);
    void (*sixtap_rows)(const uint8_t* const rows[6], const int16_t w[6], int32_t n, int16_t* out);
    void (*lanczos_row)(const uint8_t* p, const tap_plan& plan, uint8_t* out);
    void (*sixtap_row)(const int16_t* p, const tap_plan& plan, uint8_t* out);
};

tap_row_kernels choose_tap_row_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
