// The block layout of a tap_plan (tap_rows.h) as the vector row passes read
// it. Internal linkage: files compiled for different instruction sets include
// it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/tap_rows.h"

namespace dsp_internal {

namespace {

// The plan's block layout in locals: the stores to the output bytes could
// alias the plan itself as far as the compiler knows, which would make it
// reload every pointer after each store.
struct block_layout {
    const int32_t* base;
    const uint8_t* pattern;
    const int16_t* pair_weight[3];
};

inline block_layout layout_of(const tap_plan& plan) {
    const int16_t* w = plan.pair_weight;
    const ptrdiff_t pair_stride = ptrdiff_t{plan.blocks} * 8;
    return {plan.base, plan.pattern, {w, w + pair_stride, w + 2 * pair_stride}};
}

}  // namespace

}  // namespace dsp_internal
