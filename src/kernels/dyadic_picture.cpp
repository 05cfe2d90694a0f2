// Method 1: enlargement or reduction by exactly 2, 4 or 8 as a cascade of
// doubling or halving stages. The sizes are the ones the context asked for
// (not aligned), so the stage count is the factor the context was accepted
// with and every stage fits the caller's buffers.
#include <algorithm>

#include "core/routines.h"
#include "core/work_buffers.h"
#include "kernels/block_edges.h"
#include "kernels/dyadic_fast.h"
#include "kernels/dyadic_plane.h"

namespace dsp_internal {

namespace {

// The number of stages (0 ... 3) for a factor of 1, 2, 4 or 8 that relates
// the two sizes exactly in both dimensions, or -1 when there is none. The
// direction decides which side is the smaller picture.
int dyadic_stages(const resample_geometry& g, bool enlarging) {
    if (g.in_width < 1 || g.in_height < 1 || g.out_width < 1 || g.out_height < 1) return -1;
    const int64_t small_w = enlarging ? g.in_width : g.out_width;
    const int64_t small_h = enlarging ? g.in_height : g.out_height;
    const int64_t large_w = enlarging ? g.out_width : g.in_width;
    const int64_t large_h = enlarging ? g.out_height : g.in_height;
    const int64_t q = large_w / small_w;
    if (q * small_w != large_w || q * small_h != large_h) return -1;
    switch (q) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 4:
            return 2;
        case 8:
            return 3;
        default:
            return -1;
    }
}

// One doubling stage of a luma block w x h.
void double_luma(work_buffers& work, const plane_area& area, int32_t w, int32_t h) {
    load_block(work, area, 0, 1, 0, h, w);
    dyadic_double_plane(work, w, h, false);
    store_block(work, area, 0, 1, 2 * h, 2 * w);
}

// One doubling stage of the chroma plane of a luma block w x h: the
// (w >> 1) x (h >> 1) chroma block doubles to the chroma size of the doubled
// luma, w x h. For an odd luma size the doubled block is one column or row
// short; that sample repeats its neighbour.
void double_chroma(work_buffers& work, const plane_area& area, int32_t w, int32_t h) {
    const int32_t cw = w >> 1;
    const int32_t ch = h >> 1;
    load_block(work, area, 0, 1, 0, ch, cw);
    dyadic_double_plane(work, cw, ch, true);
    extend_block(work, 2 * ch, 2 * cw, h, w);
    store_block(work, area, 0, 1, h, w);
}

// One halving stage of a block w x h of any plane.
void halve_block(work_buffers& work, const plane_area& area, int32_t w, int32_t h) {
    load_block(work, area, 0, 1, 0, h, w);
    dyadic_halve_plane(work, w, h);
    store_block(work, area, 0, 1, h >> 1, w >> 1);
}

}  // namespace

// The largest block is the larger picture: the last stage's output when
// enlarging, the first stage's input when reducing. A column of it fits the
// lines, which hold max(width, height) values.
bool dyadic_extent(const resample_geometry& g, const picture_planes&, bool enlarging,
                   work_extent& need) {
    if (dyadic_stages(g, enlarging) < 0) return false;
    need.width = std::max(g.in_width, g.out_width);
    need.height = std::max(g.in_height, g.out_height);
    return true;
}

// Each stage of each plane runs strip-wise on the caller's plane
// (dyadic_fast.h), its scratch lines in the work picture, and falls back to
// the reference stage where the plane's shape is not the common one or the
// call asks for the reference; both give the same bytes. The work picture holds at least the rows the
// extent asked for.
void dyadic_upsample_picture(const resample_geometry& g, work_buffers& work,
                             const picture_planes& planes) {
    const int stages = dyadic_stages(g, true);
    if (stages < 1) return;
    const bool fast = !planes.whole_plane_reference;
    const dyadic_row_kernels k = choose_dyadic_row_kernels(planes.cpu_flags);
    work_extent need{};
    dyadic_extent(g, planes, true, need);
    scratch_arena scratch = picture_scratch(work, need.height);
    int32_t w = g.in_width;
    int32_t h = g.in_height;
    // Every stage reads back the 8-bit planes the stage before it stored.
    for (int stage = 0; stage < stages; ++stage) {
        if (!fast || !dyadic_double_luma_fast(planes.y, w, h, k, scratch)) {
            double_luma(work, planes.y, w, h);
        }
        for (const plane_area* chroma : {&planes.u, &planes.v}) {
            if (!fast || !dyadic_double_chroma_fast(*chroma, w, h, k, scratch)) {
                double_chroma(work, *chroma, w, h);
            }
        }
        w *= 2;
        h *= 2;
    }
}

void dyadic_downsample_picture(const resample_geometry& g, work_buffers& work,
                               const picture_planes& planes) {
    const int stages = dyadic_stages(g, false);
    if (stages < 1) return;
    const bool fast = !planes.whole_plane_reference;
    const dyadic_row_kernels k = choose_dyadic_row_kernels(planes.cpu_flags);
    work_extent need{};
    dyadic_extent(g, planes, false, need);
    scratch_arena scratch = picture_scratch(work, need.height);
    int32_t w = g.in_width;
    int32_t h = g.in_height;
    for (int stage = 0; stage < stages; ++stage) {
        const plane_area* areas[3] = {&planes.y, &planes.u, &planes.v};
        for (int p = 0; p < 3; ++p) {
            const int32_t pw = p == 0 ? w : w >> 1;
            const int32_t ph = p == 0 ? h : h >> 1;
            if (!fast || !dyadic_halve_fast(*areas[p], pw, ph, k, scratch)) {
                halve_block(work, *areas[p], pw, ph);
            }
        }
        w >>= 1;
        h >>= 1;
    }
}

}  // namespace dsp_internal
