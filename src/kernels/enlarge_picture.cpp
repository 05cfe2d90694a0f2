// Methods 3 and 4: enlargement by any ratio with the Lanczos-3 kernel, or with
// six-tap half samples and averaged quarter samples. Both share the sizes,
// the window handling and the plane loop; only the line filter differs.
#include "core/routines.h"
#include "core/work_buffers.h"
#include "kernels/block_edges.h"
#include "kernels/enlarge_fast.h"
#include "kernels/enlarge_sizes.h"
#include "kernels/lanczos_plane.h"
#include "kernels/sixtap_plane.h"

namespace dsp_internal {

namespace {

// The reference: the whole plane through the work picture.
void enlarge_plane_reference(const enlarge_sizes& z, work_buffers& work, const plane_area& area,
                             enlarge_filter filter, uint32_t cpu_flags) {
    load_block(work, area, 0, 1, 0, z.in_height, z.in_width, cpu_flags);
    if (filter == enlarge_filter::lanczos) {
        lanczos_scale_plane(z, work);
    } else {
        sixtap_scale_plane(z, work);
    }
    extend_block(work, z.scaled_height, z.scaled_width, z.stored_height, z.stored_width);
    store_block(work, area, 0, 1, z.stored_height, z.stored_width, cpu_flags);
}

// Each plane runs strip-wise on the caller's plane (enlarge_fast.h), its
// scratch lines in the work picture, or through the reference where its
// shape is not the common one or the call asks for the reference; both give
// the same bytes.
// The work picture holds at least the rows the extent asked for.
void enlarge_picture(const resample_geometry& g, work_buffers& work,
                     const picture_planes& planes, enlarge_filter filter) {
    const plane_area* areas[3] = {&planes.y, &planes.u, &planes.v};
    const tap_row_kernels k = choose_tap_row_kernels(planes.cpu_flags);
    const doubling_row_kernels doubling = choose_doubling_row_kernels(planes.cpu_flags);
    work_extent need{};
    enlarge_extent(g, planes, need);
    scratch_arena scratch = picture_scratch(work, need.height);
    // One plan per plane size: the chroma planes share theirs.
    enlarge_plan plan;
    const size_t plan_mark = scratch.used;
    for (int p = 0; p < 3; ++p) {
        const enlarge_sizes z = plane_enlarge_sizes(g, p > 0, *areas[p]);
        if (z.stored_width < 1 || z.stored_height < 1) continue;
        if (!planes.whole_plane_reference) {
            if (!plan.ready || !same_sizes(plan.sizes, z)) {
                give_back(scratch, plan_mark);
                prepare_enlarge_plan(z, filter, work.kernel_table, doubling, scratch, plan);
            }
            if (enlarge_plane_fast(z, *areas[p], filter, plan, k, doubling, scratch)) continue;
        }
        enlarge_plane_reference(z, work, *areas[p], filter, planes.cpu_flags);
    }
}

}  // namespace

bool lanczos_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    return enlarge_extent(g, planes, need);
}

bool sixtap_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    return enlarge_extent(g, planes, need);
}

void lanczos_upsample_picture(const resample_geometry& g, work_buffers& work,
                              const picture_planes& planes) {
    enlarge_picture(g, work, planes, enlarge_filter::lanczos);
}

void sixtap_upsample_picture(const resample_geometry& g, work_buffers& work,
                             const picture_planes& planes) {
    enlarge_picture(g, work, planes, enlarge_filter::sixtap);
}

}  // namespace dsp_internal
