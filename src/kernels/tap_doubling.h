// Row plans of an enlargement by exactly 2: outputs 2j and 2j + 1 both take
// their six taps from input j + first, output 2j with one weight set and
// output 2j + 1 with another, the same for every j. Such a line needs no
// per-output pattern or weights: a row kernel can form both outputs of each
// input from the same six loaded vectors.
#pragma once

#include <cstdint>

#include "kernels/tap_rows.h"

namespace dsp_internal {

struct doubling_row {
    bool active = false;
    int32_t first = 0;  // first[2j] = first[2j + 1] = first + j
    int16_t even[tap_count] = {};
    int16_t odd[tap_count] = {};
};

// The doubling shape of `plan`, read from its first[] and weight[]: active
// only when every output follows it.
doubling_row find_doubling_row(const tap_plan& plan);

// Row passes with the contracts of lanczos_row_c and sixtap_row_c, for a
// plan whose doubling shape `d` is active.
struct doubling_row_kernels {
    void (*lanczos_row)(const uint8_t* p, const tap_plan& plan, const doubling_row& d,
                        uint8_t* out);
    void (*sixtap_row)(const int16_t* p, const tap_plan& plan, const doubling_row& d, uint8_t* out);
    // False when the entries are the scalar references, which gain nothing
    // over the plan's own kernels.
    bool vectorized;
};

doubling_row_kernels choose_doubling_row_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
