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

enum class enlarge_filter { lanczos, sixtap };

// `kernel_table` is the work set's Lanczos-3 table (unused for six-tap).
// Rows whose plan has the doubling shape (tap_doubling.h) go through
// `doubling` where it is vectorized.
bool enlarge_plane_fast(const enlarge_sizes& sizes, const plane_area& area, enlarge_filter filter,
                        const int32_t* kernel_table, const tap_row_kernels& k,
                        const doubling_row_kernels& doubling, scratch_arena& scratch);
