// The rounding column kernel of the field prefilter with its rows and
// weights held in registers (down_column_round_held_avx2.cpp).
#pragma once

#include <cstdint>

namespace dsp_internal {

// The contract of down_column_round_c. Four to six pairs, the counts the
// prefilter plans to, run a loop with every row pointer and weight in a
// register of its own; other counts and the last columns go through
// down_column_round_avx2.
void down_column_round_held_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                                 int32_t count, uint8_t* out);

}  // namespace dsp_internal
