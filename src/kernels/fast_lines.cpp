#include "kernels/fast_lines.h"

#include <algorithm>

namespace dsp_internal {

void fill_line_margins(uint8_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

void fill_line_margins(int16_t* line, int32_t n) {
    std::fill(line - line_margin, line, line[0]);
    std::fill(line + n, line + n + line_margin, line[n - 1]);
}

}  // namespace dsp_internal
