// x86 variants of the doubling row kernels (tap_doubling.h); each has the
// contract of its scalar reference.
#pragma once

#include <cstdint>

#include "kernels/tap_doubling.h"

namespace dsp_internal {

void lanczos_doubling_avx2(const uint8_t* p, const tap_plan& plan, const doubling_row& d,
                           uint8_t* out);
void sixtap_doubling_avx2(const int16_t* p, const tap_plan& plan, const doubling_row& d,
                          uint8_t* out);

}  // namespace dsp_internal
