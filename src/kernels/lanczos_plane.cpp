#include "kernels/lanczos_plane.h"

#include <cstddef>

#include "core/work_buffers.h"
#include "kernels/kernel_math.h"

namespace dsp_internal {

int64_t lanczos_step(int32_t n, int32_t window) { return int64_t{4096} * n / window; }

// Positions are formed in 64 bits: i * step reaches 4096 * n, past 32 bits for
// lines longer than 2^19. Sums stay below 2^23 in magnitude (six weights of at
// most 4096 on samples 0 ... 255).
void lanczos_scale_line(work_buffers& work, int32_t n, int32_t m, int64_t step) {
    const int32_t* in = work.line;
    const int32_t* kernel = work.kernel_table;
    int32_t* out = work.line_out;
    for (int32_t i = 0; i < m; ++i) {
        const int64_t p = i * step;
        const int64_t k = p >> 12;
        if ((p & 4095) == 0) {
            out[i] = in[clamp_to_extent(k, n)];
            continue;
        }
        // Of the seven taps k-3 ... k+3, the one at k-3 lies more than three
        // samples away and always weighs 0.
        int32_t sum = 0;
        for (int64_t j = k - 2; j <= k + 3; ++j) {
            const int64_t t = lanczos_table_index(j, p);
            if (t < kernel_table_size) sum += kernel[t] * in[clamp_to_extent(j, n)];
        }
        // Arithmetic shift: truncates toward minus infinity.
        out[i] = clip_sample(sum >> 12);
    }
}

void lanczos_scale_plane(const enlarge_sizes& z, work_buffers& work) {
    const ptrdiff_t stride = work.stride;
    int32_t* picture = work.picture;
    const int64_t vertical_step = lanczos_step(z.in_height, z.window_height);
    for (int32_t c = 0; c < z.in_width; ++c) {
        for (int32_t r = 0; r < z.in_height; ++r) work.line[r] = picture[r * stride + c];
        lanczos_scale_line(work, z.in_height, z.scaled_height, vertical_step);
        for (int32_t r = 0; r < z.scaled_height; ++r) picture[r * stride + c] = work.line_out[r];
    }
    const int64_t horizontal_step = lanczos_step(z.in_width, z.window_width);
    for (int32_t r = 0; r < z.scaled_height; ++r) {
        int32_t* row = picture + r * stride;
        for (int32_t c = 0; c < z.in_width; ++c) work.line[c] = row[c];
        lanczos_scale_line(work, z.in_width, z.scaled_width, horizontal_step);
        for (int32_t c = 0; c < z.scaled_width; ++c) row[c] = work.line_out[c];
    }
}

}  // namespace dsp_internal
