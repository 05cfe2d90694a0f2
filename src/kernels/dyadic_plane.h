// The two plane filters of the dyadic resampler. Both work in place on the
// block at the top-left of the work picture, in two separable passes through
// `line`, and leave 8-bit values (0 ... 255).
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// Replaces the width x height block (values 0 ... 255) by the doubled block of
// 2*width x 2*height. Output sample 2k lies on input sample k, 2k+1 midway
// between k and k+1. Luma interpolates with half_sample_taps, chroma
// (`chroma` set) averages the two neighbours. The work picture must hold the
// doubled block and `line` 2*height values.
void dyadic_double_plane(work_buffers& work, int32_t width, int32_t height, bool chroma);

// Replaces the width x height block by the halved block of
// (width >> 1) x (height >> 1), output sample j centred on input sample 2j.
// `line` must hold max(width, height) values.
void dyadic_halve_plane(work_buffers& work, int32_t width, int32_t height);

}  // namespace dsp_internal
