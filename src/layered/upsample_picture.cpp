// The layered enlarger over a whole picture: which rows of each plane are
// read and written, one plane or field at a time.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/routines.h"
#include "core/work_buffers.h"
#include "layered/up_kernels.h"
#include "layered/upsample_plane.h"
#include "layered/upsample_strips.h"

namespace dsp_internal {

namespace {

// The row layout of a call, from the picture flags of both pictures.
struct up_layout {
    bool field_pair;  // both pictures interlaced frames: each field on its own
    uint8_t postfilter;
    uint8_t double_rows;
    uint8_t bottom;
    int32_t load_offset;
    int32_t load_step;
    int32_t store_offset;
    int32_t store_step;
};

up_layout derive_layout(const resample_geometry& g, uint8_t bottom_field) {
    const bool lp = g.lo_progressive != 0;
    const bool lf = g.lo_is_field != 0;
    const bool lb = g.lo_bottom_field != 0;
    const bool hp = g.hi_progressive != 0;
    const bool hf = g.hi_is_field != 0;
    const bool hb = g.hi_bottom_field != 0;
    // A progressive source that becomes a single bottom field.
    const bool bottom_of_progressive = lp && hf && hb;
    up_layout l{};
    l.field_pair = !lp && !lf && !hp && !hf;
    l.postfilter = bottom_of_progressive ? 1 : (hp && lp) ? 0 : (!hf ? 1 : 0);
    l.double_rows = bottom_of_progressive ? 0 : 1;
    l.store_offset = hf && hb ? 1 : 0;
    l.load_offset = lp ? 0 : hf ? (hb ? 1 : 0) : lf ? (lb ? 1 : 0) : 0;
    l.bottom = lp && !hp ? (bottom_field != 0 ? 1 : 0) : (l.load_offset != 0 ? 1 : 0);
    l.load_step = lp ? 1 : 2;
    l.store_step = hf ? 2 : 1;
    return l;
}

// One plane, or one field of a plane: its filter flags, the rows it reads
// and the rows it writes.
struct up_pass {
    int32_t plane;  // 0 Y, 1 U, 2 V
    up_plane_flags flags;
    int32_t load_offset;
    int32_t load_step;
    int32_t store_offset;
    int32_t store_step;
    int32_t store_rows;
};

// Calls visit(pass) for every plane and field in the order the routine runs
// them: Y, U, V, and within a field pair the top field first.
template <typename Visit>
void for_each_pass(const resample_geometry& g, uint8_t bottom_field, Visit visit) {
    const up_layout l = derive_layout(g, bottom_field);
    for (int32_t plane = 0; plane < 3; ++plane) {
        const uint8_t chroma = plane != 0 ? 1 : 0;
        const int32_t out_rows = chroma ? g.out_height >> 1 : g.out_height;
        up_pass pass{};
        pass.plane = plane;
        if (l.field_pair) {
            for (uint8_t b = 0; b < 2; ++b) {
                // Each field reads and writes every second row from row b. An
                // odd plane height leaves its last row to the top field.
                pass.flags = {chroma, b, 0, 1, static_cast<uint8_t>(b == 0 ? 1 : 0)};
                pass.load_offset = pass.store_offset = b;
                pass.load_step = pass.store_step = 2;
                pass.store_rows = b == 0 ? out_rows - (out_rows >> 1) : out_rows >> 1;
                visit(pass);
            }
            continue;
        }
        const uint8_t last_row = l.postfilter != 0 && l.double_rows != 0 ? 1 : 0;
        pass.flags = {chroma, l.bottom, l.postfilter, l.double_rows, last_row};
        pass.load_offset = l.load_offset;
        pass.load_step = l.load_step;
        pass.store_offset = l.store_offset;
        pass.store_step = l.store_step;
        pass.store_rows = out_rows / l.store_step;
        visit(pass);
    }
}

const plane_area& area_of(const picture_planes& planes, int32_t plane) {
    return plane == 0 ? planes.y : plane == 1 ? planes.u : planes.v;
}

}  // namespace

bool layered_upsample_extent(const resample_geometry& g, const picture_planes&, work_extent& need) {
    // The sizes do not depend on which field a call takes.
    bool ok = true;
    int64_t cols = 1;
    int64_t rows = 1;
    for_each_pass(g, 0, [&](const up_pass& pass) {
        up_plane_setup setup;
        if (!derive_up_plane(g, pass.flags, setup)) {
            ok = false;
            return;
        }
        cols = std::max(cols, setup.picture_cols);
        rows = std::max(rows, setup.picture_rows);
    });
    constexpr int64_t largest = std::numeric_limits<int32_t>::max();
    if (!ok || cols > largest || rows > largest) return false;
    need.width = cols;
    need.height = rows;
    return true;
}

void layered_upsample_picture(const resample_geometry& g, work_buffers& work,
                              const picture_planes& planes, uint8_t bottom_field) {
    const uint32_t cpu_flags = planes.cpu_flags;
    const up_kernels kernels = choose_up_kernels(cpu_flags);
    for_each_pass(g, bottom_field, [&](const up_pass& pass) {
        const plane_area& area = area_of(planes, pass.plane);
        // Nothing of an empty area could be stored.
        if (area.data == nullptr || area.stride <= 0 || area.rows <= 0) return;
        up_plane_setup setup;
        if (!derive_up_plane(g, pass.flags, setup)) return;
        // The plane goes row by row from the area back into it; shapes that
        // way does not serve, and calls that ask for it, take the reference
        // below.
        const up_plane_rows rows{pass.load_offset, pass.load_step, pass.store_offset,
                                 pass.store_step, pass.store_rows};
        if (!planes.whole_plane_reference && upsample_plane_strips(work, area, setup, rows, kernels)) return;
        // Rows and columns past the caller's area (the aligned source reaches
        // beyond it) are read as the nearest ones inside, of the same field.
        load_block(work, area, pass.load_offset, pass.load_step, 0, setup.filter.in_rows,
                   setup.filter.in_cols, cpu_flags);
        layered_upsample_plane(work, setup);
        store_block(work, area, pass.store_offset, pass.store_step,
                    std::min(pass.store_rows, setup.result_rows), setup.filter.out_cols, cpu_flags);
    });
}

}  // namespace dsp_internal
