// Method 4: enlargement by any ratio with six-tap half samples and averaged
// quarter samples.
#include "core/routines.h"
#include "core/work_buffers.h"
#include "kernels/block_edges.h"
#include "kernels/enlarge_sizes.h"
#include "kernels/sixtap_plane.h"

namespace {

// Takes one plane through the work buffers: the input block is loaded whole, scaled in place,
// extended to the stored size and stored.
void sixtap_plane(const resample_geometry& g, work_buffers& work, const plane_area& area,
                  bool chroma) {
    const enlarge_sizes z = plane_enlarge_sizes(g, chroma, area);
    if (z.stored_width < 1 || z.stored_height < 1) return;
    load_block(work, area, 0, 1, 0, z.in_height, z.in_width);
    sixtap_scale_plane(z, work);
    // The scaling fills only scaled_height rows of scaled_width samples, while the store writes
    // the stored size, so the extension must come between them.
    extend_block(work, z.scaled_height, z.scaled_width, z.stored_height, z.stored_width);
    store_block(work, area, 0, 1, z.stored_height, z.stored_width);
}

}  // namespace

bool sixtap_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    return enlarge_extent(g, planes, need);
}

void sixtap_upsample_picture(const resample_geometry& g, work_buffers& work,
                             const picture_planes& planes) {
    // The planes run one after another because they share the same work buffers.
    sixtap_plane(g, work, planes.y, false);
    sixtap_plane(g, work, planes.u, true);
    sixtap_plane(g, work, planes.v, true);
}
