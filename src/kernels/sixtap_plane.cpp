#include "kernels/sixtap_plane.h"

#include <cstddef>

#include "kernels/dyadic_taps.h"
#include "kernels/kernel_math.h"

namespace dsp_internal {

// Value ranges for 8-bit input: the column pass gives -2550 ... 10710 (scale
// 32), the row pass below 2^19 in magnitude (scale 1024); the averages add
// at most one bit before their shift.
void sixtap_scale_line(work_buffers& work, int32_t n, int32_t m, int32_t count) {
    const int32_t* in = work.line;
    int32_t* half = work.aux1;
    int32_t* quarter = work.aux2;
    int32_t* three_quarter = work.aux3;
    int32_t* out = work.line_out;
    auto at = [in, n](int64_t k) { return in[clamp_to_extent(k, n)]; };
    for (int32_t k = 0; k < n; ++k) {
        int32_t sum = 0;
        for (int t = 0; t < 6; ++t) sum += half_sample_taps[t] * at(k - 2 + t);
        half[k] = sum;
    }
    // Arithmetic shifts: the averages of negative half values are floored.
    for (int32_t k = 0; k < n; ++k) quarter[k] = (32 * in[k] + half[k] + 1) >> 1;
    for (int32_t k = 0; k + 1 < n; ++k) three_quarter[k] = (32 * in[k + 1] + half[k] + 1) >> 1;
    three_quarter[n - 1] = half[n - 1];

    // Output i lies at q / 8 input samples, q = floor(8 * i * n / m), kept as
    // an exact quotient and remainder that advance by 8n / m per output, so
    // no product can overflow and no rounding of a floating-point position
    // can move a sample into the neighbouring eighth. q < 8n since i < m.
    const int64_t advance = int64_t{8} * n / m;
    const int64_t advance_rest = int64_t{8} * n % m;
    int64_t q = 0;
    int64_t rest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t k = q >> 3;
        switch (q & 7) {
            case 0:
                out[i] = 32 * in[k];
                break;
            case 1:
            case 2:
                out[i] = quarter[k];
                break;
            case 3:
            case 4:
                out[i] = half[k];
                break;
            case 5:
            case 6:
                out[i] = three_quarter[k];
                break;
            default:
                out[i] = 32 * at(k + 1);
                break;
        }
        q += advance;
        rest += advance_rest;
        if (rest >= m) {
            rest -= m;
            ++q;
        }
    }
}

void sixtap_scale_plane(const enlarge_sizes& z, work_buffers& work) {
    const ptrdiff_t stride = work.stride;
    int32_t* picture = work.picture;
    for (int32_t c = 0; c < z.in_width; ++c) {
        for (int32_t r = 0; r < z.in_height; ++r) work.line[r] = picture[r * stride + c];
        sixtap_scale_line(work, z.in_height, z.window_height, z.scaled_height);
        for (int32_t r = 0; r < z.scaled_height; ++r) picture[r * stride + c] = work.line_out[r];
    }
    for (int32_t r = 0; r < z.scaled_height; ++r) {
        int32_t* row = picture + r * stride;
        for (int32_t c = 0; c < z.in_width; ++c) work.line[c] = row[c];
        sixtap_scale_line(work, z.in_width, z.window_width, z.scaled_width);
        for (int32_t c = 0; c < z.scaled_width; ++c) row[c] = round_to_sample(work.line_out[c], 10);
    }
}

}  // namespace dsp_internal
