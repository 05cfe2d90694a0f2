/*
 * Pads lines with their edge samples on both sides, so the buffer must extend line_margin elements
 * before line and after its n samples.
 */
#include "kernels/fast_lines.h"

#include <algorithm>
#include <cstring>

namespace dsp_internal {

void fill_line_margins(uint8_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void fill_line_margins(int16_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void copy_line_with_margins(uint8_t* line, const uint8_t* src, int32_t n) {
    // memset counts bytes, which matches line_margin elements only for 8-bit samples.
    std::memset(line - line_margin, src[0], line_margin);
    std::memcpy(line, src, static_cast<size_t>(n));
    std::memset(line + n, src[n - 1], line_margin);
}

}  // namespace dsp_internal
