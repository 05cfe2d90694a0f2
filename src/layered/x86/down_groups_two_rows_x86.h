// The grouped row kernel of the reduction for two rows at once
// (down_groups_two_rows_avx2.cpp).
#pragma once

#include <cstdint>

#include "layered/down_kernels.h"

namespace dsp_internal {

// down_filter_groups_c on src0 into out0 and on src1 into out1, with the
// same groups, starts, phases and taps.
void down_filter_groups_two_rows_avx2(const int16_t* src0, const int16_t* src1,
                                      const down_row_group* groups, const int32_t* first,
                                      const int32_t* phase, const int16_t (*taps)[down_row_taps],
                                      int32_t bias, int32_t count, uint8_t* out0, uint8_t* out1);

}  // namespace dsp_internal
