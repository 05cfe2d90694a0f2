#include "host/axis_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/host_sizes.h"

namespace dsp_host {

namespace {

int32_t bit_length(int64_t v) {
    int32_t n = 0;
    while (v > 0) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The accumulator step of one plane: the input extent per output sample in
// units of 2^-shift, formed as the library forms it (unsigned 32 bits).
double effective_ratio(int64_t numerator, int64_t denominator, int32_t shift) {
    if (denominator <= 0) return 0;
    const uint32_t scaled = static_cast<uint32_t>(static_cast<uint64_t>(numerator) << shift);
    const uint32_t step =
        (scaled + static_cast<uint32_t>(denominator >> 1)) / static_cast<uint32_t>(denominator);
    return std::ldexp(static_cast<double>(step), -shift);
}

int32_t round_to_multiple(double v, int32_t multiple) {
    return static_cast<int32_t>(std::llround(v / multiple)) * multiple;
}

}  // namespace

int32_t aligned_small_side(int32_t size, int32_t multiple) {
    return (size + multiple - 1) / multiple * multiple;
}

int32_t rescaled_window(int32_t small, int32_t small_aligned, int32_t window, int32_t shift) {
    const int64_t divisor = int64_t{small} << shift;
    return static_cast<int32_t>(((int64_t{small_aligned} * window + (divisor >> 1)) / divisor)
                                << shift);
}

double axis_drift(const axis_request& r, int32_t lib_in, int32_t lib_out) {
    double worst = 0;
    for (int32_t t = 1; t <= 2; ++t) {
        // Sizes of this plane after the library's alignment.
        int32_t window = 0, small = 0;
        if (r.enlarging) {
            small = aligned_small_side(lib_in, r.small_multiple);
            window = rescaled_window(lib_in, small, lib_out, r.window_shift);
        } else {
            small = aligned_small_side(lib_out, r.small_multiple);
            window = rescaled_window(lib_out, small, lib_in, r.window_shift);
        }
        const int32_t plane_small = small / t;
        int32_t plane_window = window / t;
        if (r.field_of_frame) plane_window /= 2;
        const int32_t outputs = (r.out + t - 1) / t;
        double ideal = static_cast<double>(r.in) / r.out;
        // One field of the larger frame: a reduction reads field rows, an
        // enlargement writes them.
        if (r.field_of_frame) ideal = r.enlarging ? ideal * 2 : ideal / 2;
        double used = 0;
        double scale = 1;
        if (r.enlarging) {
            const int32_t shift = r.level > 30 ? 31 - bit_length(plane_small - 1) : 16;
            used = effective_ratio(plane_small, plane_window, shift);
        } else {
            const int32_t shift = r.level > 30 ? 31 - bit_length(plane_window - 1) : 16;
            used = effective_ratio(plane_window, plane_small, shift);
            scale = 1 / ideal;  // input samples to output samples
        }
        const double drift = std::fabs(used - ideal) * std::max(outputs - 1, 0) * scale;
        worst = std::max(worst, drift);
    }
    return worst;
}

axis_fit fit_axis(const axis_request& r) {
    axis_fit best;
    best.lib_in = even_up(r.in);
    best.lib_out = even_up(r.out);
    best.direct = true;
    best.drift = axis_drift(r, best.lib_in, best.lib_out);
    if (best.drift <= exact_drift) return best;

    const int32_t large_multiple = 1 << r.window_shift;
    // Padded pairs: the smaller side already aligned (so the library leaves it
    // and the window alone), the larger side the nearest allowed multiple of
    // the exact ratio. Cheapest first; a pair far below the tolerance wins
    // over a cheaper one just inside it only when both are close in cost.
    const int32_t small_real = r.enlarging ? r.in : r.out;
    const int32_t large_real = r.enlarging ? r.out : r.in;
    const int32_t first = aligned_small_side(std::max(small_real, 1), r.small_multiple);
    const int32_t last = std::min(2 * first + 64, max_library_extent);
    const double ratio = static_cast<double>(large_real) / small_real;
    axis_fit inside{};
    int32_t inside_small = 0;
    for (int32_t small = first; small <= last; small += r.small_multiple) {
        // A pair well inside the tolerance is worth a little more padding
        // than one just inside it, but not much.
        if (inside_small != 0 && small > inside_small + inside_small / 4) break;
        int32_t large = round_to_multiple(small * ratio, large_multiple);
        large = std::max(large, even_up(large_real));
        if (large > max_library_extent) break;
        const int32_t lib_in = r.enlarging ? small : large;
        const int32_t lib_out = r.enlarging ? large : small;
        const double drift = axis_drift(r, lib_in, lib_out);
        if (drift <= exact_drift / 2) return axis_fit{lib_in, lib_out, false, drift};
        if (drift <= exact_drift && inside_small == 0) {
            inside = axis_fit{lib_in, lib_out, false, drift};
            inside_small = small;
        }
        if (drift < best.drift) best = axis_fit{lib_in, lib_out, false, drift};
    }
    if (inside_small != 0) return inside;
    // No pair near the real sizes: scale both by the least factor that makes
    // the smaller side aligned and the larger side a whole window, which is
    // exact, when the picture stays small enough for it to be affordable.
    const int32_t m = std::lcm(r.small_multiple / std::gcd(r.small_multiple, small_real),
                               large_multiple / std::gcd(large_multiple, large_real));
    if (int64_t{m} * large_real <= oversampled_extent) {
        const axis_fit scaled{m * r.in, m * r.out, false, axis_drift(r, m * r.in, m * r.out)};
        if (scaled.drift < best.drift) best = scaled;
    }
    return best;
}

}  // namespace dsp_host
