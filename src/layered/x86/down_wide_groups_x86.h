// The wide grouped row kernels of the reduction (down_wide_groups_avx512.cpp).
#pragma once

#include <cstdint>

#include "layered/down_kernels.h"

namespace dsp_internal {

// down_filter_row_c, with the outputs prepared as wide groups.
void down_filter_wide_avx512(const int16_t* src, const down_wide_group* groups, int32_t bias,
                             int32_t count, uint8_t* out);

// The same on src0 into out0 and on src1 into out1, with one set of groups.
void down_filter_wide_two_rows_avx512(const int16_t* src0, const int16_t* src1,
                                      const down_wide_group* groups, int32_t bias, int32_t count,
                                      uint8_t* out0, uint8_t* out1);

}  // namespace dsp_internal
