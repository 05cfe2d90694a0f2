// Crop and pad: the window moved to the top-left of each plane, the rest of
// the output grey. No filtering.
#include <algorithm>
#include <cstring>

#include "core/routines.h"
#include "core/work_buffers.h"

namespace dsp_internal {

namespace {

struct crop_plane_values {
    int32_t left, top, window_width, window_height, out_width, out_height;
};

crop_plane_values crop_values(const resample_geometry& g, int shift) {
    return {g.window_left >> shift,  g.window_top >> shift, g.window_width >> shift,
            g.window_height >> shift, g.out_width >> shift,  g.out_height >> shift};
}

// The window must be read from inside the caller's buffer; an empty window
// reads nothing.
bool window_inside(const crop_plane_values& v, const plane_area& area) {
    if (v.window_width <= 0 || v.window_height <= 0) return true;
    return v.left >= 0 && v.top >= 0 &&
           int64_t{v.left} + v.window_width <= area.stride &&
           int64_t{v.top} + v.window_height <= area.rows;
}

void crop_plane(const crop_plane_values& v, work_buffers& work, const plane_area& area,
                uint32_t cpu_flags) {
    if (v.window_width > 0 && v.window_height > 0) {
        load_rows(work, area.data + static_cast<ptrdiff_t>(v.top) * area.stride + v.left,
                  area.stride, v.window_height, v.window_width, cpu_flags);
    }
    // Grey fill of the output area; the part of it outside the buffer is
    // dropped like every other write there.
    const int32_t fill_rows = std::min(v.out_height, area.rows);
    const int32_t fill_cols = std::min(v.out_width, area.stride);
    for (int32_t r = 0; r < fill_rows && fill_cols > 0; ++r) {
        std::memset(area.data + static_cast<ptrdiff_t>(r) * area.stride, 128,
                    static_cast<size_t>(fill_cols));
    }
    store_block(work, area, 0, 1, v.window_height, v.window_width, cpu_flags);
}

}  // namespace

bool crop_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need) {
    const plane_area* areas[] = {&planes.y, &planes.u, &planes.v};
    for (int i = 0; i < 3; ++i) {
        if (!window_inside(crop_values(g, i == 0 ? 0 : 1), *areas[i])) return false;
    }
    need.width = std::max(g.window_width, 1);
    need.height = std::max(g.window_height, 1);
    return true;
}

void crop_picture(const resample_geometry& g, work_buffers& work, const picture_planes& planes) {
    crop_plane(crop_values(g, 0), work, planes.y, planes.cpu_flags);
    crop_plane(crop_values(g, 1), work, planes.u, planes.cpu_flags);
    crop_plane(crop_values(g, 1), work, planes.v, planes.cpu_flags);
}

}  // namespace dsp_internal
