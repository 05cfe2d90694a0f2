// Internal view of one caller buffer and of the three planes of a call.
#pragma once

#include <cstdint>

namespace dsp_internal {

// The bytes of one caller buffer that the library may touch: `rows` rows of
// `stride` bytes. A column at or past the stride lies outside the area; it is
// never the start of the next row.
struct plane_area {
    uint8_t* data;
    int32_t stride;
    int32_t rows;
};

// The three planes handed to a picture routine, in the order Y, U, V, and
// the CPU features (cpu_features.h) the routine's kernels may use for this
// call; 0 chooses the scalar kernels. See kernel_dispatch.h.
//
// A routine runs each plane strip-wise straight on the caller's plane where
// the plane's shape allows, with whichever kernels the flags choose, unless
// whole_plane_reference is set: then every plane goes through the work
// picture in whole-plane passes, the reference the strip-wise paths are
// proven against.
struct picture_planes {
    plane_area y;
    plane_area u;
    plane_area v;
    uint32_t cpu_flags = 0;
    bool whole_plane_reference = false;
};

}  // namespace dsp_internal
