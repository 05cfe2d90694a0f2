// The reduction of one plane: from the call's geometry to the positions,
// steps and offsets of downsample_2d, for luma or chroma and for each field.
#pragma once

#include <cstdint>

#include "dsp_resample.h"
#include "layered/downsample_2d.h"

namespace dsp_internal {

// Derives the parameters of one plane pass. `bottom_field` is the plane's
// field flag: the field being produced when the output is interlaced, the
// input field a progressive output is made from otherwise.
//
// Wrapping: steps and offsets are formed modulo 2^32 like the accumulators
// they feed; start values are formed exactly in 64 bits and then taken modulo
// 2^32. With `level` above 30 the shifts follow the window extents but stay at
// least 5, the smallest the start values' rounding term allows; windows that
// would need less wrap their steps, as every window does whose extent shifted
// by 16 leaves 32 bits at lower levels.
//
// An interlaced output plane of odd height OH has (OH + 1) / 2 rows in the top
// field and OH / 2 in the bottom field, so its last row is produced too.
//
// Returns false when the geometry cannot be served for this plane: an output
// extent below 1 (steps and start values divide by it), an input extent below
// 1 (taps are clamped into it), or a start value beyond 64 bits (only with
// chroma phases and windows both far outside any picture).
bool derive_down_plane_parameters(const resample_geometry& g, bool is_chroma, bool bottom_field,
                                  downsample_2d_params& out);

// Rows of work.picture the plane pass reads: the field rows, or the frame
// rows they are filtered from when `prefilter` is set.
int64_t down_plane_input_rows(const downsample_2d_params& p, bool prefilter);

// Reduces the plane loaded at the top-left of work.picture (at least
// down_plane_input_rows rows of in_cols samples) and leaves out_rows x
// out_cols samples there. With `prefilter` the loaded progressive frame is
// first turned into the field `bottom_field` names. Does nothing for a
// geometry derive_down_plane_parameters refuses.
void layered_downsample_plane(const resample_geometry& g, bool is_chroma, work_buffers& work,
                              bool bottom_field, bool prefilter);

}  // namespace dsp_internal
