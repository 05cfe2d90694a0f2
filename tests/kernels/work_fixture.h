// Helpers for tests that run the kernels on a work set directly: blocks put
// into and read from the work picture, and a picture routine's view of a test
// picture.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plane_area.h"
#include "core/work_buffers.h"
#include "dsp_resample.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace kernels_test {

using block = std::vector<std::vector<int32_t>>;

// A work set of width x height picture ints, freed at the end of the scope.
struct work_set {
    work_buffers_owner owner;
    work_set(int32_t width, int32_t height) { allocate_work_buffers(owner.set, width, height); }
    work_buffers& get() { return owner.set; }
};

inline void put_block(work_buffers& work, const block& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) work.picture[r * work.stride + c] = rows[r][c];
}

inline block get_block(const work_buffers& work, int32_t rows, int32_t columns) {
    block b(rows, std::vector<int32_t>(columns));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) b[r][c] = work.picture[r * work.stride + c];
    return b;
}

// A rows x columns block of one plane buffer, widened to ints.
inline block plane_block(const test::exact_buffer& plane, int32_t rows, int32_t columns) {
    block b(rows, std::vector<int32_t>(columns));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) b[r][c] = plane.at(r, c);
    return b;
}

inline picture_planes primary_planes(const test::test_picture& p) {
    auto area = [](const test::exact_buffer& b) { return plane_area{b.data(), b.stride, b.rows}; };
    return {area(p.primary[0]), area(p.primary[1]), area(p.primary[2])};
}

// The geometry of a context from dsp_resample_init, before any alignment.
inline resample_geometry plain_geometry(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h) {
    resample_geometry g{};
    g.hi_progressive = g.lo_progressive = 1;
    g.in_width = in_w;
    g.in_height = in_h;
    g.out_width = out_w;
    g.out_height = out_h;
    g.window_width = in_w > out_w ? in_w : out_w;
    g.window_height = in_h > out_h ? in_h : out_h;
    return g;
}

}  // namespace kernels_test
