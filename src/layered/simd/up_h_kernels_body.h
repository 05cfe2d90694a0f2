// The enlarger's horizontal row kernels written once over a 128-bit vector
// vocabulary (src/simd/vec128_*.h), which the including file has included
// first for its instruction set: one group of 8 outputs per step, one
// 16-byte window per group. The wider variants are written by hand for their
// registers. The exactness argument is that of up_kernels_body.h.
#pragma once

#include <cstdint>

#include "layered/up_kernels.h"

namespace dsp_internal {

namespace {

inline void up_h_luma_body(const uint8_t* row, const up_h_table& table, int16_t bias,
                           int16_t* out) {
    const vec b = splat_s16(bias);
    for (int32_t g = 0; g < table.groups; ++g) {
        const vec window = load(row + table.base[g]);
        const uint8_t* ctrl = table.ctrl + 32 * g;
        const int8_t* taps = table.taps + 32 * g;
        // Outputs 0-3 and 4-7: four samples each, multiplied and added in pairs.
        const vec first = mul_add_u8_s8(shuffle_u8(window, load(ctrl)), load(taps));
        const vec second = mul_add_u8_s8(shuffle_u8(window, load(ctrl + 16)), load(taps + 16));
        store(out + up_group_outputs * g, add_s16(pair_add_s16(first, second), b));
    }
}

inline void up_h_chroma_body(const uint8_t* row, const up_h_table& table, int16_t bias,
                             int16_t* out) {
    const vec b = splat_s16(bias);
    for (int32_t g = 0; g < table.groups; ++g) {
        const vec window = load(row + table.base[g]);
        const vec sums =
            mul_add_u8_s8(shuffle_u8(window, load(table.ctrl + 16 * g)), load(table.taps + 16 * g));
        store(out + up_group_outputs * g, add_s16(sums, b));
    }
}

}  // namespace

}  // namespace dsp_internal
