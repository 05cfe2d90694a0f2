// Filling the part of a stored block that the filters did not produce.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// Widens the rows x columns block at the top-left of `picture` to
// out_rows x out_columns by repeating its last column and then its last row.
// This covers stored samples that lie past what a plane pass produced (a
// window smaller than the output, chroma of an odd luma size), so they hold
// the nearest produced sample instead of leftovers. A block without samples
// has nothing to repeat and becomes grey (128). Sizes below the block's leave
// it as it is; `picture` must hold out_rows x out_columns.
void extend_block(work_buffers& work, int32_t rows, int32_t columns, int32_t out_rows,
                  int32_t out_columns);

}  // namespace dsp_internal
