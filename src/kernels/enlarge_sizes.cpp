/*
 * Works out how much of each plane an any-ratio enlarger loads, computes and stores, then merges
 * the three planes into one work set.
 */
#include "kernels/enlarge_sizes.h"

#include <algorithm>

namespace dsp_internal {

enlarge_sizes plane_enlarge_sizes(const resample_geometry& g, bool chroma, const plane_area& area) {
    const int s = chroma ? 1 : 0;
    enlarge_sizes z{};
    z.in_width = g.in_width >> s;
    z.in_height = g.in_height >> s;
    z.window_width = g.window_width >> s;
    z.window_height = g.window_height >> s;
    // Chroma of a 101-wide output is 101 >> 1 = 50, and a stride of 48 cuts it to 48.
    z.stored_width = std::max(0, std::min(g.out_width >> s, area.stride));
    z.stored_height = std::max(0, std::min(g.out_height >> s, area.rows));
    z.scaled_width = std::max(0, std::min(z.window_width, z.stored_width));
    z.scaled_height = std::max(0, std::min(z.window_height, z.stored_height));
    return z;
}

bool enlarge_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    // A length of 1 would shift to 0 for chroma, and lanczos_step divides by the window length.
    if (g.in_width < 2 || g.in_height < 2 || g.window_width < 2 || g.window_height < 2) {
        return false;
    }
    need.width = 0;
    need.height = 0;
    const plane_area* areas[3] = {&planes.y, &planes.u, &planes.v};
    for (int p = 0; p < 3; ++p) {
        const enlarge_sizes z = plane_enlarge_sizes(g, p > 0, *areas[p]);
        if (z.stored_width < 1 || z.stored_height < 1) continue;  // nothing is loaded
        // Input and stored sizes both count because lanczos_scale_plane overwrites the input block
        // with its result.
        need.width = std::max<int64_t>({need.width, z.in_width, z.stored_width});
        need.height = std::max<int64_t>({need.height, z.in_height, z.stored_height});
    }
    return true;
}

}  // namespace dsp_internal
