// The layered reduction of a whole picture: which rows of each plane take
// part, in which passes, and where the results go.
#include <algorithm>
#include <limits>

#include "core/routines.h"
#include "core/work_buffers.h"
#include "layered/down_strip.h"
#include "layered/downsample_plane.h"

namespace dsp_internal {

namespace {

// How one plane pass moves rows between a caller plane and the work picture.
struct plane_pass {
    int32_t in_first_row;
    int32_t in_row_step;
    int32_t out_first_row;
    int32_t out_row_step;
    bool bottom_field;  // the plane's field flag
    bool prefilter;
};

struct pass_plan {
    plane_pass passes[2];
    int32_t count;
};

// Both pictures interlaced frames: each field of each plane is reduced on its
// own, top before bottom. Otherwise one pass per plane, reading one field or
// the whole frame and writing a frame or one field of it.
pass_plan plan_passes(const resample_geometry& g, bool call_bottom_field) {
    pass_plan plan{};
    const bool two_fields =
        g.lo_progressive == 0 && g.lo_is_field == 0 && g.hi_progressive == 0 && g.hi_is_field == 0;
    if (two_fields) {
        plan.count = 2;
        plan.passes[0] = {0, 2, 0, 2, false, false};
        plan.passes[1] = {1, 2, 1, 2, true, false};
        return plan;
    }
    // The field an interlaced output receives: the input's own field, else
    // the one the driver names for this frame.
    uint8_t output_field = 0;
    if (g.lo_progressive == 0) {
        if (g.hi_is_field != 0) {
            output_field = g.hi_bottom_field;
        } else if (g.lo_is_field != 0) {
            output_field = g.lo_bottom_field;
        }
    }
    plane_pass& pass = plan.passes[0];
    pass.in_first_row = g.hi_is_field == 1 && g.hi_bottom_field == 1 ? 1 : 0;
    pass.in_row_step = g.hi_is_field != 0 ? 2 : 1;
    pass.out_first_row = output_field != 0 ? 1 : 0;
    pass.out_row_step = g.lo_progressive != 0 ? 1 : 2;
    pass.bottom_field =
        g.lo_progressive != 0 && g.hi_progressive == 0 ? call_bottom_field : output_field != 0;
    pass.prefilter = g.hi_progressive == 1 && g.lo_is_field == 1;
    plan.count = 1;
    return plan;
}

}  // namespace

bool layered_downsample_extent(const resample_geometry& g, const picture_planes& planes,
                               work_extent& need) {
    for (const plane_area* area : {&planes.y, &planes.u, &planes.v}) {
        if (area->rows < 1 || area->stride < 1) return false;
    }
    // The plan's shape does not depend on the call's field flag, only the
    // plane flag of a progressive output does; both values are sized.
    int64_t width = 1;
    int64_t height = 1;
    for (const bool call_bottom_field : {false, true}) {
        const pass_plan plan = plan_passes(g, call_bottom_field);
        for (int32_t i = 0; i < plan.count; ++i) {
            for (const bool is_chroma : {false, true}) {
                downsample_2d_params p{};
                const plane_pass& pass = plan.passes[i];
                if (!derive_down_plane_parameters(g, is_chroma, pass.bottom_field, p)) {
                    return false;
                }
                const int64_t rows = down_plane_input_rows(p, pass.prefilter);
                // Block moves count rows in 32 bits.
                if (rows > std::numeric_limits<int32_t>::max()) return false;
                width = std::max({width, int64_t{p.in_cols}, int64_t{p.out_cols}});
                height = std::max({height, rows, int64_t{p.out_rows}});
            }
        }
    }
    need.width = width;
    need.height = height;
    return true;
}

void layered_downsample_picture(const resample_geometry& g, work_buffers& work,
                                const picture_planes& planes, uint8_t bottom_field) {
    const pass_plan plan = plan_passes(g, bottom_field != 0);
    const plane_area* areas[] = {&planes.y, &planes.u, &planes.v};
    for (int32_t plane = 0; plane < 3; ++plane) {
        const plane_area& area = *areas[plane];
        const bool is_chroma = plane != 0;
        for (int32_t i = 0; i < plan.count; ++i) {
            const plane_pass& pass = plan.passes[i];
            downsample_2d_params p{};
            if (!derive_down_plane_parameters(g, is_chroma, pass.bottom_field, p)) continue;
            const down_pass_rows moves{pass.in_first_row, pass.in_row_step, pass.out_first_row,
                                       pass.out_row_step};
            if (!planes.whole_plane_reference &&
                down_strip_pass(p, moves, pass.prefilter, pass.bottom_field, area, work,
                                planes.cpu_flags)) {
                continue;
            }
            // The reference. Exactly the rows the pass reads; rows past the
            // caller's plane repeat the nearest row of the same field.
            const int32_t rows = static_cast<int32_t>(down_plane_input_rows(p, pass.prefilter));
            load_block(work, area, pass.in_first_row, pass.in_row_step, 0, rows, p.in_cols,
                       planes.cpu_flags);
            layered_downsample_plane(g, is_chroma, work, pass.bottom_field, pass.prefilter);
            store_block(work, area, pass.out_first_row, pass.out_row_step, p.out_rows, p.out_cols,
                        planes.cpu_flags);
        }
    }
}

}  // namespace dsp_internal
