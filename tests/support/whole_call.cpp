#include "support/whole_call.h"

#include <cstring>

#include "core/resample_call.h"

namespace test {

whole_call_result run_whole_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                                 int32_t out_width, int32_t out_height, uint64_t seed,
                                 uint32_t cpu_flags) {
    whole_call_result r;
    std::memcpy(&r.ctx, &ctx, sizeof ctx);
    r.picture = make_test_picture(in_width, in_height, out_width, out_height);
    rng gen(seed);
    fill_random(r.picture, gen);
    yuv_picture descriptor = r.picture.descriptor();
    r.rc = dsp_resample_with_cpu(&r.ctx, &descriptor, &r.out_width, &r.out_height, cpu_flags);
    return r;
}

std::string first_difference(const exact_buffer& scalar, const exact_buffer& fast) {
    for (size_t i = 0; i < scalar.size; ++i) {
        if (scalar.bytes[i] == fast.bytes[i]) continue;
        return "row " + std::to_string(i / scalar.stride) + " column " +
               std::to_string(i % scalar.stride) + ": scalar " + std::to_string(scalar.bytes[i]) +
               ", fast " + std::to_string(fast.bytes[i]);
    }
    return {};
}

}  // namespace test
