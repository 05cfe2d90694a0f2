// The Lanczos-3 and six-tap enlargers as one strip-wise pass over the
// caller's plane: each output row is made from a few input rows kept in
// scratch memory (the column pass) and then widened along the row (the row
// pass) straight into the plane, in place. The bytes written are exactly
// those of the reference (load_block, lanczos_scale_plane or
// sixtap_scale_plane, extend_block, store_block).
//
// The pass serves the common shape: the loaded block inside the caller's
// area, a window at least as large as it in both directions (so that no
// output lies further along its line than its own index) and lines that fit
// the scratch. Otherwise it returns false without touching anything, and the
// caller runs the reference. The scratch it takes it gives back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/plane_area.h"
#include "kernels/enlarge_sizes.h"
#include "kernels/fast_lines.h"
#include "kernels/tap_doubling.h"
#include "kernels/tap_rows.h"

namespace dsp_internal {

enum class enlarge_filter { lanczos, sixtap };

// The six taps of one output: tap 0 at input index first, and whether the
// output lies on a whole sample that a column pass may copy.
struct output_taps {
    int32_t first;
    int16_t weight[6];
    bool whole;
};

// The taps of every output of a plane of these sizes, along its rows and
// down its columns: they depend on the sizes only, so planes of the same
// sizes (the two chroma planes) share one plan.
struct enlarge_plan {
    bool ready = false;
    enlarge_sizes sizes{};
    tap_plan row;
    output_taps* column = nullptr;  // [sizes.scaled_height]
    doubling_row doubled;           // the row plan's doubling shape, if any
};

inline bool same_sizes(const enlarge_sizes& a, const enlarge_sizes& b) {
    return a.in_width == b.in_width && a.in_height == b.in_height &&
           a.window_width == b.window_width && a.window_height == b.window_height &&
           a.scaled_width == b.scaled_width && a.scaled_height == b.scaled_height &&
           a.stored_width == b.stored_width && a.stored_height == b.stored_height;
}

// Builds the plan in `scratch` (which keeps it until given back) from the
// work set's Lanczos-3 table (unused for six-tap). False, with the scratch
// given back, for sizes the pass does not serve or taps it cannot hold; the
// shape is checked before any tap is computed.
bool prepare_enlarge_plan(const enlarge_sizes& sizes, enlarge_filter filter,
                          const int32_t* kernel_table, const doubling_row_kernels& doubling,
                          scratch_arena& scratch, enlarge_plan& plan);

// One plane with a plan prepared for its sizes. Rows whose plan has the
// doubling shape (tap_doubling.h) go through `doubling` where it is
// vectorized.
bool enlarge_plane_fast(const enlarge_sizes& sizes, const plane_area& area, enlarge_filter filter,
                        const enlarge_plan& plan, const tap_row_kernels& k,
                        const doubling_row_kernels& doubling, scratch_arena& scratch);

}  // namespace dsp_internal
