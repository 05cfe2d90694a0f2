// The resampling call with the fast paths it may use given explicitly.
#pragma once

#include <cstdint>

#include "dsp_resample.h"

// dsp_resample with the CPU features (cpu_features.h) its kernels may use:
// `cpu_flags` is limited to what detect_cpu_features reports, so any value is
// safe; 0 runs the scalar reference everywhere. dsp_resample itself passes
// the detected features. Every result byte, the reported sizes, the effect on
// the context and the return code are the same for every value.
int32_t dsp_resample_with_cpu(resample_ctx* ctx, yuv_picture* picture, int32_t* out_width,
                              int32_t* out_height, uint32_t cpu_flags);
