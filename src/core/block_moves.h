// The row kernels of the block moves between caller bytes and work-picture
// ints, with the scalar reference of each and the chooser of a fast variant.
#pragma once

#include <cstdint>

namespace dsp_internal {

// dst[c] = src[c] for c = 0 ... count - 1, each byte widened without sign.
// Nothing happens when count is below 1.
void widen_row_c(const uint8_t* src, int32_t* dst, int32_t count);
// dst[c] = the low 8 bits of src[c]; no clipping (the filters clip before a
// store). Nothing happens when count is below 1.
void narrow_row_c(const int32_t* src, uint8_t* dst, int32_t count);

// The variants one call uses; every entry computes exactly what its scalar
// reference computes, for every count and every input value.
struct block_move_kernels {
    void (*widen_row)(const uint8_t* src, int32_t* dst, int32_t count);
    void (*narrow_row)(const int32_t* src, uint8_t* dst, int32_t count);
};

// The scalar references, replaced by the fastest variant that `cpu_flags`
// (cpu_features.h) allows.
block_move_kernels choose_block_move_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
