/*
 * Runs a resampling call on private copies of its inputs and finds the first place where two such
 * results differ. Both public runners go through run_call and differ only in the CPU flags and the
 * plane pass mode they hand on. Given the same context, sizes and seed they start from identical
 * bytes, so a mismatch found by call_difference comes from the path taken.
 */
#include "support/whole_call.h"

#include <cstring>

#include "core/resample_call.h"

using namespace dsp_internal;

namespace test {

namespace {

whole_call_result run_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                           int32_t out_width, int32_t out_height, uint64_t seed, uint32_t cpu_flags,
                           plane_passes passes) {
    whole_call_result r;
    // A byte copy takes any padding along, which matters because call_difference compares contexts
    // with memcmp.
    std::memcpy(&r.ctx, &ctx, sizeof ctx);
    r.picture = make_test_picture(in_width, in_height, out_width, out_height);
    rng gen(seed);
    fill_random(r.picture, gen);
    yuv_picture descriptor = r.picture.descriptor();
    r.rc =
        dsp_resample_with_cpu(&r.ctx, &descriptor, &r.out_width, &r.out_height, cpu_flags, passes);
    return r;
}

}  // namespace

whole_call_result run_whole_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                                 int32_t out_width, int32_t out_height, uint64_t seed,
                                 uint32_t cpu_flags) {
    return run_call(ctx, in_width, in_height, out_width, out_height, seed, cpu_flags,
                    plane_passes::strips_where_possible);
}

whole_call_result run_reference_call(const resample_ctx& ctx, int32_t in_width, int32_t in_height,
                                     int32_t out_width, int32_t out_height, uint64_t seed) {
    return run_call(ctx, in_width, in_height, out_width, out_height, seed, 0,
                    plane_passes::whole_plane_reference);
}

// Only reference.size bounds the loop, so the tested buffer must be at least as large. With a
// stride of 64, a mismatch at index 130 is reported as row 2 column 2. The division is never by
// zero, since a stride of 0 makes the size 0.
std::string first_difference(const exact_buffer& reference, const exact_buffer& tested) {
    for (size_t i = 0; i < reference.size; ++i) {
        if (reference.bytes[i] == tested.bytes[i]) continue;
        return "row " + std::to_string(i / reference.stride) + " column " +
               std::to_string(i % reference.stride) + ": reference " +
               std::to_string(reference.bytes[i]) + ", tested " + std::to_string(tested.bytes[i]);
    }
    return {};
}

std::string call_difference(const whole_call_result& reference, const whole_call_result& tested) {
    // The return code and sizes come first, so a call that was refused on one side is reported as
    // that and not as a pixel mismatch.
    if (reference.rc != tested.rc) {
        return "return code " + std::to_string(reference.rc) + " vs " + std::to_string(tested.rc);
    }
    if (reference.out_width != tested.out_width || reference.out_height != tested.out_height) {
        return "reported size";
    }
    if (std::memcmp(&reference.ctx, &tested.ctx, sizeof reference.ctx) != 0) return "context";
    const char* names[] = {"Y", "U", "V"};
    for (int i = 0; i < 3; ++i) {
        std::string d = first_difference(reference.picture.primary[i], tested.picture.primary[i]);
        if (!d.empty()) return std::string(names[i]) + " primary " + d;
        d = first_difference(reference.picture.secondary[i], tested.picture.secondary[i]);
        if (!d.empty()) return std::string(names[i]) + " secondary " + d;
    }
    return {};
}

}  // namespace test
