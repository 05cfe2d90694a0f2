// Turning a progressive frame into one of its fields before a reduction.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// Reads frame rows 0 ... 2 * field_rows - 1 of columns 0 ... columns - 1 of
// work.picture and overwrites rows 0 ... field_rows - 1 with one field: field
// row k is the 13-tap half-band filter centred on frame row 2k (top field) or
// 2k + 1 (bottom field), rows clamped into the frame, rounded and clipped to
// 0 ... 255. `line` (at least field_rows long) is scratch. Nothing happens
// when either count is below 1.
void field_prefilter(work_buffers& work, int32_t columns, int32_t field_rows, bool bottom_field);

}  // namespace dsp_internal
