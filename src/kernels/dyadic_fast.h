// The dyadic stages as strip-wise passes over the caller's plane: each stage
// reads the 8-bit block at the top-left of the plane and writes its result
// there, in place, keeping only a few lines in scratch memory instead of the
// plane in the work picture. The bytes written are exactly those of the
// reference stage (load_block, dyadic_double_plane or dyadic_halve_plane,
// extend_block for chroma, store_block).
//
// Each stage serves the common shape, a block that lies inside the area with
// its result and lines that fit the scratch, and returns false without
// touching anything otherwise, so the caller runs the reference stage
// instead. The scratch it takes it gives back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/plane_area.h"
#include "kernels/dyadic_rows.h"
#include "kernels/fast_lines.h"

namespace dsp_internal {

// Doubles the w x h luma block into 2w x 2h.
bool dyadic_double_luma_fast(const plane_area& area, int32_t w, int32_t h,
                             const dyadic_row_kernels& k, scratch_arena& scratch);

// Doubles the (w >> 1) x (h >> 1) chroma block of a w x h luma block into
// the w x h chroma block of the doubled luma; for an odd w or h the doubled
// block is one column or row short, which repeats its neighbour.
bool dyadic_double_chroma_fast(const plane_area& area, int32_t w, int32_t h,
                               const dyadic_row_kernels& k, scratch_arena& scratch);

// Halves the w x h block of any plane into (w >> 1) x (h >> 1).
bool dyadic_halve_fast(const plane_area& area, int32_t w, int32_t h, const dyadic_row_kernels& k,
                       scratch_arena& scratch);

}  // namespace dsp_internal
