#include "kernels/dyadic_plane.h"

#include <cstddef>

#include "kernels/dyadic_taps.h"
#include "kernels/kernel_math.h"

namespace dsp_internal {

namespace {

// The doubled line of n samples read at `in` every `step` elements: 2n values
// at 32 times the input scale into `out`. Indices are clamped into the line.
void double_line(const int32_t* in, ptrdiff_t step, int32_t n, bool chroma, int32_t* out) {
    auto at = [in, step, n](int64_t k) { return in[clamp_to_extent(k, n) * step]; };
    for (int32_t k = 0; k < n; ++k) {
        out[2 * k] = half_sample_taps_sum * at(k);
        if (chroma) {
            out[2 * k + 1] = 16 * at(k) + 16 * at(k + 1);
        } else {
            int32_t sum = 0;
            for (int t = 0; t < 6; ++t) sum += half_sample_taps[t] * at(k - 2 + t);
            out[2 * k + 1] = sum;
        }
    }
}

// Output j of the half-band filter on a line of n values read at `in` every
// `step` elements, at 64 times the input scale.
int32_t halve_at(const int32_t* in, ptrdiff_t step, int32_t n, int32_t j) {
    int32_t sum = 0;
    for (int t = 0; t < 13; ++t) {
        sum += halving_taps[t] * in[clamp_to_extent(int64_t{2} * j + t - 6, n) * step];
    }
    return sum;
}

}  // namespace

// Value ranges for 8-bit input: after the vertical pass -2550 ... 10710 (scale
// 32); after the horizontal pass below 2^19 in magnitude (scale 1024).
void dyadic_double_plane(work_buffers& work, int32_t width, int32_t height, bool chroma) {
    if (width < 1 || height < 1) return;
    const ptrdiff_t stride = work.stride;
    int32_t* picture = work.picture;
    int32_t* line = work.line;
    for (int32_t c = 0; c < width; ++c) {
        // The column is rebuilt in `line` first: its lower rows are
        // overwritten while upper samples are still needed.
        double_line(picture + c, stride, height, chroma, line);
        for (int32_t r = 0; r < 2 * height; ++r) picture[r * stride + c] = line[r];
    }
    for (int32_t r = 0; r < 2 * height; ++r) {
        int32_t* row = picture + r * stride;
        double_line(row, 1, width, chroma, line);
        for (int32_t c = 0; c < 2 * width; ++c) row[c] = round_to_sample(line[c], 10);
    }
}

// Value ranges for 8-bit input: after the horizontal pass -3570 ... 19890
// (scale 64); after the vertical pass below 2^21 in magnitude (scale 4096).
void dyadic_halve_plane(work_buffers& work, int32_t width, int32_t height) {
    const int32_t out_width = width >> 1;
    const int32_t out_height = height >> 1;
    if (out_width < 1 || out_height < 1) return;
    const ptrdiff_t stride = work.stride;
    int32_t* picture = work.picture;
    int32_t* line = work.line;
    for (int32_t r = 0; r < height; ++r) {
        int32_t* row = picture + r * stride;
        for (int32_t j = 0; j < out_width; ++j) line[j] = halve_at(row, 1, width, j);
        for (int32_t j = 0; j < out_width; ++j) row[j] = line[j];
    }
    for (int32_t c = 0; c < out_width; ++c) {
        for (int32_t r = 0; r < height; ++r) line[r] = picture[r * stride + c];
        for (int32_t j = 0; j < out_height; ++j) {
            picture[j * stride + c] = round_to_sample(halve_at(line, 1, height, j), 12);
        }
    }
}

}  // namespace dsp_internal
