// Rounding the smaller picture up to whole macroblocks, with the window grown
// in proportion.
#pragma once

#include "dsp_resample.h"

namespace dsp_internal {

// Aligns the smaller side of `g` (the input when enlarging, the output when
// reducing): widths to multiples of 16, heights to 16 (progressive smaller
// picture) or 32, and rescales the window to match. Returns false, leaving
// `g` as it was, when that side has a size below 1 or a value would leave the
// 32-bit range.
bool align_smaller_side(resample_geometry& g, bool enlarging);

}  // namespace dsp_internal
