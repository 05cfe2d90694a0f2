// One whole dsp_resample call on copies, for comparing the fast paths with
// the scalar reference.
#pragma once

#include <cstdint>
#include <string>

#include "dsp_resample.h"
#include "support/test_picture.h"

namespace test {

struct whole_call_result {
    int32_t rc = 0;
    int32_t out_width = -7, out_height = -7;
    resample_ctx ctx;
    test_picture picture;
};

// Runs one call with the given CPU features (strip-wise where the planes
// allow) on its own copy of `ctx` and on a picture of seeded random bytes
// sized by the buffer contract from the sizes.
whole_call_result run_whole_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                                 int32_t out_width, int32_t out_height, uint64_t seed,
                                 uint32_t cpu_flags);

// The same call on the scalar whole-plane reference, which every other path
// must match.
whole_call_result run_reference_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                                     int32_t out_width, int32_t out_height, uint64_t seed);

// Empty when the buffers agree; else where the first byte differs.
std::string first_difference(const exact_buffer& reference, const exact_buffer& tested);

// Empty when two calls agree in every respect (return code, reported sizes,
// every byte of the context and of the six buffers); else the first
// difference.
std::string call_difference(const whole_call_result& reference, const whole_call_result& tested);

}  // namespace test
