// The resampling call: sizes of the call, the work set, the pass logic and
// the dispatch to one picture routine.
#include <algorithm>
#include <cstdint>

#include "core/alignment.h"
#include "core/cpu_features.h"
#include "core/resample_call.h"
#include "core/routines.h"
#include "core/work_buffers.h"
#include "dsp_resample.h"

namespace dsp_internal {

namespace {

enum class routine_kind {
    crop,
    layered_down,
    layered_up,
    layered_up_two_frames,
    dyadic_down,
    dyadic_up,
    lanczos_up,
    sixtap_up,
};

// One routine call of the plan, with the geometry it receives.
struct planned_call {
    routine_kind kind;
    resample_geometry g;
    uint8_t needs_scaling;
    bool second_pass;  // the second frame of a two-frame reduction
};

struct call_plan {
    planned_call calls[2];
    int count = 0;
    resample_geometry final_g;  // the geometry whose output size is reported
};

bool is_two_frame_mode(int32_t field_mode) { return field_mode >= 4; }

bool has_positive_extents(const resample_geometry& g) {
    for (int32_t v :
         {g.in_width, g.in_height, g.out_width, g.out_height, g.window_width, g.window_height}) {
        if (v < 1) return false;
    }
    return true;
}

// The pass logic, without side effects: which routines run, on which
// geometry, and which output size is reported. Returns false when the sizes
// of the smaller side cannot be aligned.
bool plan_call(const resample_ctx& ctx, call_plan& plan) {
    resample_geometry g = ctx.geometry;
    const bool enlarging = ctx.enlarging != 0;
    const int passes = (is_two_frame_mode(ctx.field_mode) && !enlarging) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool window_is_smaller_picture =
            g.window_width == std::min(g.in_width, g.out_width) &&
            g.window_height == std::min(g.in_height, g.out_height);
        const uint8_t needs_scaling =
            (ctx.method != RESAMPLE_GENERIC && window_is_smaller_picture) ? 0 : 1;
        planned_call& call = plan.calls[plan.count++];
        call.needs_scaling = needs_scaling;
        call.second_pass = pass == 1;
        if (needs_scaling == 0 && !enlarging) {
            call.kind = routine_kind::crop;
            call.g = g;
            break;
        }
        // The dyadic method scales the sizes the context asked for: its stage
        // count is the factor the context was accepted with, and aligned
        // sizes would change it or reach past the buffers.
        if (ctx.method != RESAMPLE_DYADIC && !align_smaller_side(g, enlarging)) return false;
        if (enlarging) {
            switch (ctx.method) {
                case RESAMPLE_DYADIC: call.kind = routine_kind::dyadic_up; break;
                case RESAMPLE_LANCZOS: call.kind = routine_kind::lanczos_up; break;
                case RESAMPLE_SIXTAP: call.kind = routine_kind::sixtap_up; break;
                default:
                    call.kind = is_two_frame_mode(ctx.field_mode)
                                    ? routine_kind::layered_up_two_frames
                                    : routine_kind::layered_up;
            }
            call.g = g;
            break;
        }
        if (ctx.method == RESAMPLE_DYADIC) {
            call.kind = routine_kind::dyadic_down;
            call.g = g;
            break;
        }
        call.kind = routine_kind::layered_down;
        if (is_two_frame_mode(ctx.field_mode)) {
            g.lo_bottom_field = (pass == 0) == (ctx.field_mode == 5) ? 1 : 0;
        }
        call.g = g;
    }
    plan.final_g = g;
    return true;
}

bool call_extent(const planned_call& call, const picture_planes& planes, work_extent& need) {
    switch (call.kind) {
        case routine_kind::crop: return crop_extent(call.g, planes, need);
        case routine_kind::layered_down: return layered_downsample_extent(call.g, planes, need);
        case routine_kind::layered_up: return layered_upsample_extent(call.g, planes, need);
        case routine_kind::layered_up_two_frames: {
            // Both frames are made with the same sizes; only the field differs.
            resample_geometry g = call.g;
            work_extent other{};
            g.lo_bottom_field = 0;
            if (!layered_upsample_extent(g, planes, need)) return false;
            g.lo_bottom_field = 1;
            if (!layered_upsample_extent(g, planes, other)) return false;
            need.width = std::max(need.width, other.width);
            need.height = std::max(need.height, other.height);
            return true;
        }
        case routine_kind::dyadic_down: return dyadic_extent(call.g, planes, false, need);
        case routine_kind::dyadic_up: return dyadic_extent(call.g, planes, true, need);
        case routine_kind::lanczos_up: return lanczos_extent(call.g, planes, need);
        case routine_kind::sixtap_up: return sixtap_extent(call.g, planes, need);
    }
    return false;
}

// How a call's routines may filter its planes.
struct plane_choice {
    uint32_t cpu_flags;
    plane_passes passes;
};

picture_planes planes_of(const yuv_picture& p, bool secondary, plane_choice choice) {
    auto area = [secondary](const yuv_plane& plane) {
        return plane_area{secondary ? plane.secondary : plane.primary, plane.stride, plane.rows};
    };
    return {area(p.y), area(p.u), area(p.v), choice.cpu_flags,
            choice.passes == plane_passes::whole_plane_reference};
}

// The largest work set a call may ask for, per dimension: a few times the
// larger of the aligned pictures. Anything beyond comes from context values
// that no picture of these sizes can need.
int64_t proportional_limit(int64_t a, int64_t b, int64_t c) {
    return 4 * std::max({a, b, c, int64_t{1}}) + 64;
}

bool needs_secondary(const call_plan& plan) {
    for (int i = 0; i < plan.count; ++i) {
        const planned_call& call = plan.calls[i];
        if (call.kind == routine_kind::layered_up_two_frames ||
            (call.second_pass && call.kind == routine_kind::layered_down)) {
            return true;
        }
    }
    return false;
}

bool has_planes(const yuv_picture& p, bool secondary) {
    for (const yuv_plane* plane : {&p.y, &p.u, &p.v}) {
        if (plane->primary == nullptr) return false;
        if (secondary && plane->secondary == nullptr) return false;
    }
    return true;
}

void run_call(resample_ctx& ctx, const planned_call& call, work_buffers& work, const yuv_picture& p,
              plane_choice choice) {
    ctx.needs_scaling = call.needs_scaling;
    const picture_planes primary = planes_of(p, false, choice);
    const picture_planes secondary = planes_of(p, true, choice);
    const uint8_t bottom_field = ctx.field_mode == 3 ? 1 : 0;
    switch (call.kind) {
        case routine_kind::crop: crop_picture(call.g, work, primary); break;
        case routine_kind::layered_down:
            if (!is_two_frame_mode(ctx.field_mode)) {
                layered_downsample_picture(call.g, work, primary, bottom_field);
            } else if (!call.second_pass) {
                layered_downsample_picture(call.g, work, primary, 0);
            } else {
                layered_downsample_picture(call.g, work, secondary, 0);
                const int32_t parity = ctx.field_mode == 4 ? 1 : 0;
                interleave_fields(p.y, parity);
                interleave_fields(p.u, parity);
                interleave_fields(p.v, parity);
            }
            break;
        case routine_kind::layered_up: layered_upsample_picture(call.g, work, primary, bottom_field); break;
        case routine_kind::layered_up_two_frames: {
            duplicate_planes(p);
            resample_geometry g = call.g;
            g.lo_bottom_field = ctx.field_mode == 5 ? 1 : 0;
            layered_upsample_picture(g, work, primary, 0);
            g.lo_bottom_field = ctx.field_mode != 5 ? 1 : 0;
            layered_upsample_picture(g, work, secondary, 0);
            break;
        }
        case routine_kind::dyadic_down: dyadic_downsample_picture(call.g, work, primary); break;
        case routine_kind::dyadic_up: dyadic_upsample_picture(call.g, work, primary); break;
        case routine_kind::lanczos_up: lanczos_upsample_picture(call.g, work, primary); break;
        case routine_kind::sixtap_up: sixtap_upsample_picture(call.g, work, primary); break;
    }
}

}  // namespace

int32_t dsp_resample_with_cpu(resample_ctx* ctx, yuv_picture* picture, int32_t* out_width,
                              int32_t* out_height, uint32_t cpu_flags, plane_passes passes) {
    const plane_choice choice{cpu_flags & detect_cpu_features(), passes};
    if (ctx == nullptr || picture == nullptr || out_width == nullptr || out_height == nullptr) {
        return -1;
    }
    const resample_geometry& cg = ctx->geometry;
    // A host may write the sizes or the window after set_param; no method can
    // produce, or report, a picture or window with an extent below 1.
    if (!has_positive_extents(cg)) return -2;
    // The caller's buffers, as the sizes of the context describe them.
    const int32_t wm = std::max(cg.in_width, cg.out_width);
    const int32_t hm = std::max(cg.in_height, cg.out_height);
    yuv_picture p = *picture;
    p.y.stride = wm;
    p.y.rows = hm;
    p.u.stride = p.v.stride = wm >> 1;
    p.u.rows = p.v.rows = hm >> 1;

    call_plan plan;
    if (!plan_call(*ctx, plan)) return -2;
    if (!has_planes(p, needs_secondary(plan))) return -1;

    // Size the work set for what the routines compute, refusing what no
    // picture of these sizes could need.
    const resample_geometry& fg = plan.final_g;
    const int64_t limit_w = proportional_limit(wm, fg.in_width, fg.out_width);
    const int64_t limit_h = proportional_limit(hm, fg.in_height, fg.out_height);
    int64_t width = wm;
    int64_t height = hm;
    const picture_planes primary = planes_of(p, false, choice);
    for (int i = 0; i < plan.count; ++i) {
        work_extent need{0, 0};
        if (!call_extent(plan.calls[i], primary, need)) return -2;
        if (need.width > limit_w || need.height > limit_h) return -2;
        width = std::max(width, need.width);
        height = std::max(height, need.height);
    }

    work_buffers_owner work;
    allocate_work_buffers(work.set, static_cast<int32_t>(width), static_cast<int32_t>(height));
    for (int i = 0; i < plan.count; ++i) run_call(*ctx, plan.calls[i], work.set, p, choice);

    *out_width = fg.out_width;
    *out_height = fg.out_height;
    return 0;
}

}  // namespace dsp_internal

// The exported functions stay at global scope, where the public header
// declares them.
using namespace dsp_internal;

extern "C" int32_t dsp_resample(resample_ctx* ctx, yuv_picture* picture, int32_t* out_width,
                                int32_t* out_height) {
    return dsp_resample_with_cpu(ctx, picture, out_width, out_height, detect_cpu_features());
}
