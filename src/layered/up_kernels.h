// Row kernels of the enlarger's strip-wise path (upsample_strips.h), with
// the scalar reference of each and the chooser of the fastest variant.
//
// The strip-wise path filters a source row horizontally into 16-bit sums,
// combines four (luma) or two (chroma) of those rows vertically into output
// bytes, and, for field output, interpolates between filtered rows. The
// contracts below state exactly what each kernel computes; the value ranges
// they require are those of the enlarger's taps on 8-bit samples.
#pragma once

#include <cstdint>

namespace dsp_internal {

// Outputs are produced in groups of 8. Group g reads the 16 bytes
// row[base[g]] ... row[base[g] + 15] of a source row and picks its samples
// by byte offsets into that window.
constexpr int32_t up_group_outputs = 8;
constexpr int32_t up_group_window = 16;

struct up_h_table {
    const int32_t* base;  // per group: where its window starts in the row
    // Per group: 32 (luma, 4 per output) or 16 (chroma, 2 per output) offsets
    // into the window, each below 16, and the matching taps.
    const uint8_t* ctrl;
    const int8_t* taps;
    int32_t groups;
};

// Horizontal filters: out[8g + q] = bias + sum over the output's taps of
// tap * row[base[g] + offset]. Luma output q of group g uses entries
// 32g + 4q ... 32g + 4q + 3, chroma output q entries 16g + 2q, 16g + 2q + 1.
// Every output's taps must have absolute values summing to at most 127, and
// |bias| <= 128, so every partial and final sum fits 16 bits (the filters'
// rows sum to at most 44 in absolute value).
void up_h_luma_c(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
void up_h_chroma_c(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);

// Vertical filters: out[c] = clip to 0 ... 255 of
// (taps[0] * r0[c] + taps[1] * r1[c] (+ taps[2] * r2[c] + taps[3] * r3[c]))
// shifted right arithmetically by 10, for c = 0 ... count - 1. Any 16-bit
// inputs; taps within -1024 ... 1024, so the sum fits 32 bits. There is no
// rounding term: the caller folds it into the rows (see upsample_strips.cpp).
void up_v_luma_c(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                 const int16_t* taps, uint8_t* out, int32_t count);
void up_v_chroma_c(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                   int32_t count);

// Midway rows of the field postfilter, for i = 0 ... count - 1: luma
// out[i] = clip to 0 ... 255 of (16 + 19 * (b[i] + c[i]) - 3 * (a[i] + d[i])) >> 5
// (arithmetic shift), chroma out[i] = (a[i] + b[i] + 1) >> 1.
void up_mid_luma_c(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                   uint8_t* out, int32_t count);
void up_mid_chroma_c(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count);

// The variants one call uses; every entry computes exactly what its scalar
// reference computes, for every input its contract allows.
struct up_kernels {
    void (*h_luma)(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
    void (*h_chroma)(const uint8_t* row, const up_h_table& table, int16_t bias, int16_t* out);
    void (*v_luma)(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                   const int16_t* taps, uint8_t* out, int32_t count);
    void (*v_chroma)(const int16_t* r0, const int16_t* r1, const int16_t* taps, uint8_t* out,
                     int32_t count);
    void (*mid_luma)(const uint8_t* a, const uint8_t* b, const uint8_t* c, const uint8_t* d,
                     uint8_t* out, int32_t count);
    void (*mid_chroma)(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t count);
};

// The scalar references, replaced by the fastest variant that `cpu_flags`
// (cpu_features.h) allows.
up_kernels choose_up_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
