// Method 3: enlargement by any ratio with the Lanczos-3 kernel.
#include "core/routines.h"
#include "core/work_buffers.h"
#include "kernels/block_edges.h"
#include "kernels/enlarge_fast.h"
#include "kernels/enlarge_sizes.h"
#include "kernels/lanczos_plane.h"

namespace {

// The reference: the whole plane through the work picture.
void lanczos_plane(const enlarge_sizes& z, work_buffers& work, const plane_area& area) {
    load_block(work, area, 0, 1, 0, z.in_height, z.in_width);
    lanczos_scale_plane(z, work);
    extend_block(work, z.scaled_height, z.scaled_width, z.stored_height, z.stored_width);
    store_block(work, area, 0, 1, z.stored_height, z.stored_width);
}

}  // namespace

bool lanczos_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    return enlarge_extent(g, planes, need);
}

// With fast paths each plane runs strip-wise on the caller's plane
// (enlarge_fast.h), its scratch lines in the work picture, or through the
// reference where its shape is not the common one; both give the same bytes.
// The work picture holds at least the rows the extent asked for.
void lanczos_upsample_picture(const resample_geometry& g, work_buffers& work,
                              const picture_planes& planes) {
    const plane_area* areas[3] = {&planes.y, &planes.u, &planes.v};
    const tap_row_kernels k = choose_tap_row_kernels(planes.cpu_flags);
    work_extent need{};
    enlarge_extent(g, planes, need);
    scratch_arena scratch = picture_scratch(work, need.height);
    for (int p = 0; p < 3; ++p) {
        const enlarge_sizes z = plane_enlarge_sizes(g, p > 0, *areas[p]);
        if (z.stored_width < 1 || z.stored_height < 1) continue;
        if (planes.cpu_flags != 0 && enlarge_plane_fast(z, *areas[p], enlarge_filter::lanczos,
                                                        work.kernel_table, k, scratch)) {
            continue;
        }
        lanczos_plane(z, work, *areas[p]);
    }
}
