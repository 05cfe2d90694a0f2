// Row kernels of the dyadic fast path (dyadic_fast.h), with the scalar
// reference of each and the chooser of a fast variant.
//
// Lines marked "with margins" follow fast_lines.h: line_margin elements
// repeat the edge sample on either side, and a kernel may read anywhere in
// them. Every other pointer is read or written exactly over the elements the
// contract names.
#pragma once

#include <cstdint>

namespace dsp_internal {

// The even output row of a luma doubling: out[2c] = p[c] and
// out[2c + 1] = clip((half(p, c) + 16) >> 5) for c < n, where half(p, c) is
// half_sample_taps on p[c - 2 ... c + 3]. p is a line with margins; out gets
// 2n bytes.
void double_luma_row_c(const uint8_t* p, int32_t n, uint8_t* out);

// The vertical half-sample sums between two rows: v[c] = half_sample_taps on
// rows[0 ... 5] at column c, for c < n (-2550 ... 10710, scale 32).
void half_sample_rows_c(const uint8_t* const rows[6], int32_t n, int16_t* v);

// The odd output row of a luma doubling from the vertical sums:
// out[2c] = clip((v[c] + 16) >> 5) and out[2c + 1] = clip((half(v, c) + 512)
// >> 10) for c < n. v is a line with margins whose values lie within
// -2550 ... 10710, as half_sample_rows gives them; out gets 2n bytes.
void double_luma_sums_c(const int16_t* v, int32_t n, uint8_t* out);

// A chroma output row of a doubling between the rows a and b (the same row
// for an even output row): out[2c] = (a[c] + b[c] + 1) >> 1 and
// out[2c + 1] = (a[c] + a[c + 1] + b[c] + b[c + 1] + 2) >> 2 for c < n. a and
// b are lines with margins; out gets 2n bytes.
void double_chroma_rows_c(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out);

// The horizontal half-band sums of a halving are kept offset by
// halving_sum_offset: the sums (-3570 ... 19890 at scale 64) become
// -11730 ... 11730, so that two of them still add up within 16 bits and the
// vertical pass can add the rows that share a tap before it multiplies. The
// offset is 32 - 64 * 128: over the vertical taps' total of 64 it makes up
// 2048 - 128 * 4096, so rounding the offset sum takes no add before the
// shift, only 128 after it.
constexpr int32_t halving_sum_offset = 32 - 64 * 128;
// The sample the vertical sum of offset values comes short of once shifted.
constexpr int32_t halving_offset_samples = 128;

// h[j] = halving_taps on p[2j - 6 ... 2j + 6] + halving_sum_offset, for
// j < n. p is a line with margins of at least 2n samples.
void halve_row_c(const uint8_t* p, int32_t n, int16_t* h);

// halve_row over a row of the plane itself: h[i] = halving_taps on
// row[2j - 6 ... 2j + 6] + halving_sum_offset for j = j0 + i and i < n, each
// index clamped into 0 ... w - 1. Only row[0 ... w - 1] is read, so no copy
// with margins is needed; j0 + n <= (w + 1) / 2. ahead, when not null, is
// a row of w samples the kernel may ask the caches for as it goes (a hint,
// never read).
void halve_row_in_place_c(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                          const uint8_t* ahead);

// The vertical half-band filter over the offset horizontal sums of 13 rows:
// out[c] = clip((halving_taps on (rows[0 ... 12][c] - halving_sum_offset)
// + 2048) >> 12) for c < n. Values lie within -11730 ... 11730, as halve_row
// gives them; all 13 pointers address n values, though rows[1] and
// rows[11], whose taps are 0, are not read.
void halve_rows_c(const int16_t* const rows[13], int32_t n, uint8_t* out);

// The variants one call uses; every entry computes exactly what its scalar
// reference computes for every input its contract allows.
struct dyadic_row_kernels {
    void (*double_luma_row)(const uint8_t* p, int32_t n, uint8_t* out);
    void (*half_sample_rows)(const uint8_t* const rows[6], int32_t n, int16_t* v);
    void (*double_luma_sums)(const int16_t* v, int32_t n, uint8_t* out);
    void (*double_chroma_rows)(const uint8_t* a, const uint8_t* b, int32_t n, uint8_t* out);
    void (*halve_row)(const uint8_t* p, int32_t n, int16_t* h);
    void (*halve_rows)(const int16_t* const rows[13], int32_t n, uint8_t* out);
    // Null where copying each row into a line with margins for halve_row
    // is the variant's way (its vector steps need the margins).
    void (*halve_row_in_place)(const uint8_t* row, int32_t w, int32_t j0, int32_t n, int16_t* h,
                               const uint8_t* ahead);
};

// The scalar references, replaced by the fastest variant that `cpu_flags`
// (cpu_features.h) allows.
dyadic_row_kernels choose_dyadic_row_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
