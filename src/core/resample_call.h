// The resampling call with the fast paths it may use given explicitly.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

namespace dsp_internal {

// How the planes of a call are filtered (picture_planes in plane_area.h):
// strip-wise where a plane's shape allows, or every plane through the
// whole-plane reference passes.
enum class plane_passes { strips_where_possible, whole_plane_reference };

// dsp_resample with the CPU features (cpu_features.h) its kernels may use:
// `cpu_flags` is limited to what detect_cpu_features reports, so any value is
// safe; 0 chooses the scalar kernels. dsp_resample itself passes the detected
// features and strips_where_possible; tests and the fuzzer take the scalar
// whole-plane reference (0, whole_plane_reference) as the result every other
// choice must give. Every result byte, the reported sizes, the effect on the
// context and the return code are the same for every choice.
int32_t dsp_resample_with_cpu(resample_ctx* ctx, yuv_picture* picture, int32_t* out_width,
                              int32_t* out_height, uint32_t cpu_flags,
                              plane_passes passes = plane_passes::strips_where_possible);

}  // namespace dsp_internal
