// The strip-wise enlargement of one plane against the reference sequence
// load_block + layered_upsample_plane + store_block, on seeded random
// planes: every margin sign, border rows, postfilter with and without
// doubling, fields (row steps of 2), areas narrower or shorter than the
// block, accumulators near the wrap and rows above the origin. The area sits
// in a guarded buffer, so a byte written outside it, or a byte the reference
// writes and the strips do not, shows up. It runs with the scalar kernels
// (the row logic alone) and with every CPU level of the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/work_buffers.h"
#include "layered/upsample_plane.h"
#include "layered/upsample_strips.h"
#include "simd/checkasm.h"

namespace {

struct plane_case {
    up_plane_setup setup;
    up_plane_rows rows;
    int32_t area_stride, area_rows;
};

std::string describe(const plane_case& c) {
    const upsample_2d_params& f = c.setup.filter;
    std::ostringstream s;
    s << (f.is_chroma ? "chroma" : "luma") << " " << f.in_cols << "x" << f.in_rows << " -> "
      << f.out_cols << "x" << f.out_rows << ", margins " << f.left_margin << " " << f.top_margin
      << " " << f.right_margin << " " << f.bottom_margin << ", shifts " << f.shift_x << " "
      << f.shift_y << ", steps " << f.step_x << " " << f.step_y << ", origins " << f.origin_x << " "
      << f.origin_y << ", starts " << f.start_x << " " << f.start_y << ", offsets " << f.offset_x
      << " " << f.offset_y << ", border " << f.border_rows << ", post " << int(c.setup.postfilter)
      << " double " << int(c.setup.post.double_rows) << " bottom " << int(c.setup.post.bottom_field)
      << " last " << int(c.setup.post.last_row) << "/" << int(c.setup.post.last_row_in_window)
      << ", area " << c.area_stride << "x" << c.area_rows << ", load " << c.rows.load_offset << "+"
      << c.rows.load_step << "n, store " << c.rows.store_offset << "+" << c.rows.store_step
      << "n x " << c.rows.store_rows;
    return s.str();
}

// The accumulator step and start the plane parameters give for a window of
// `window` samples over `source` samples, or now and then any value.
void axis(test::rng& gen, int32_t source, int32_t window, int32_t shift, uint32_t& step,
          uint32_t& start) {
    window = std::max(window, 1);
    step = ((static_cast<uint32_t>(source) << shift) + static_cast<uint32_t>(window >> 1)) /
           static_cast<uint32_t>(window);
    start = step / 2 + (uint32_t{1} << (shift - 5)) + static_cast<uint32_t>(gen.uniform(-8, 8));
    if (gen.uniform(0, 9) == 0) step = gen.next() ^ (gen.next() << 16);
    if (gen.uniform(0, 9) == 0) start = gen.next() ^ (gen.next() << 16);
    // Sometimes a reducing step: groups may then spread too far to be served.
    if (gen.uniform(0, 15) == 0) step *= static_cast<uint32_t>(gen.uniform(2, 3));
}

plane_case random_case(test::rng& gen) {
    plane_case c{};
    upsample_2d_params& f = c.setup.filter;
    const bool chroma = gen.uniform(0, 1) == 1;
    const bool post = gen.uniform(0, 2) == 0;
    f.is_chroma = chroma ? 1 : 0;
    f.in_cols = gen.uniform(0, 2) ? gen.uniform(1, 70) : checkasm::interesting_length(gen, 70) + 1;
    f.in_rows = gen.uniform(1, 30);
    f.out_cols = gen.uniform(0, 3) ? gen.uniform(f.in_cols, 3 * f.in_cols + 40)
                                   : checkasm::interesting_length(gen, 140) + 1;
    f.out_rows = gen.uniform(1, 3 * f.in_rows + 4);
    auto margin = [&gen](int32_t size) {
        switch (gen.uniform(0, 3)) {
            case 0:
                return 0;
            case 1:
                return gen.uniform(-30, -1);
            default:
                return gen.uniform(0, std::max(size / 3, 1));
        }
    };
    f.left_margin = margin(f.out_cols);
    f.right_margin = margin(f.out_cols);
    f.top_margin = margin(f.out_rows);
    f.bottom_margin = margin(f.out_rows);
    f.shift_x = gen.uniform(0, 2) ? 16 : gen.uniform(5, 31);
    f.shift_y = gen.uniform(0, 2) ? 16 : gen.uniform(5, 31);
    axis(gen, f.in_cols, f.out_cols - f.left_margin - f.right_margin, f.shift_x, f.step_x,
         f.start_x);
    axis(gen, f.in_rows, f.out_rows - f.top_margin - f.bottom_margin, f.shift_y, f.step_y,
         f.start_y);
    f.origin_x = gen.uniform(0, 3) ? f.left_margin : gen.uniform(-20, 40);
    f.origin_y = gen.uniform(0, 3) ? f.top_margin : gen.uniform(-20, 40);
    f.offset_x = gen.uniform(-8, 24);
    f.offset_y = gen.uniform(-8, 24);
    f.border_rows = post ? (chroma ? 1 : 2) : 0;

    postfilter_params& p = c.setup.post;
    c.setup.postfilter = post ? 1 : 0;
    p.out_cols = f.out_cols;
    p.out_rows = f.out_rows;
    p.left_margin = f.left_margin;
    p.top_margin = f.top_margin;
    p.right_margin = f.right_margin;
    p.bottom_margin = f.bottom_margin;
    p.border_rows = f.border_rows;
    p.bottom_field = static_cast<uint8_t>(gen.uniform(0, 1));
    p.double_rows = static_cast<uint8_t>(gen.uniform(0, 3) != 0);
    p.is_chroma = f.is_chroma;
    if (p.double_rows != 0 && gen.uniform(0, 2) == 0) {
        p.last_row = 1;
        p.last_row_in_window = static_cast<uint8_t>(gen.uniform(0, 1));
    }
    const int32_t border = f.border_rows;
    c.setup.result_rows = post ? postfilter_rows(p) : f.out_rows;
    c.setup.picture_cols = std::max({f.in_cols, f.out_cols, 1});
    c.setup.picture_rows = std::max({f.in_rows, f.out_rows + 2 * border, c.setup.result_rows});

    // Fields are read and written every second row; areas are sometimes
    // narrower than the source (columns replicate) or shorter than either.
    const bool fields = gen.uniform(0, 2) == 0;
    c.rows.load_step = fields ? 2 : 1;
    c.rows.load_offset = fields ? gen.uniform(0, 1) : 0;
    c.rows.store_step = fields && gen.uniform(0, 1) ? 2 : 1;
    c.rows.store_offset = c.rows.store_step == 2 ? gen.uniform(0, 1) : 0;
    c.rows.store_rows = gen.uniform(0, 4) ? c.setup.result_rows : gen.uniform(0, 100);
    const int32_t wide = std::max(f.in_cols, f.out_cols);
    c.area_stride = gen.uniform(0, 4) ? wide : gen.uniform(1, wide + 8);
    const int32_t tall =
        std::max(f.in_rows * c.rows.load_step, c.setup.result_rows * c.rows.store_step);
    c.area_rows = gen.uniform(0, 4) ? tall : gen.uniform(1, tall + 3);
    return c;
}

// A work set for one plane, its picture full of leftovers.
struct plane_work {
    work_buffers_owner owner;
    plane_work(const up_plane_setup& s, test::rng& gen) {
        allocate_work_buffers(owner.set, static_cast<int32_t>(s.picture_cols),
                              static_cast<int32_t>(s.picture_rows));
        const int64_t n = s.picture_cols * s.picture_rows;
        for (int64_t i = 0; i < n; ++i) owner.set.picture[i] = static_cast<int32_t>(gen.next());
    }
};

void run_reference(const plane_case& c, uint8_t* area_bytes, test::rng& gen) {
    plane_work w(c.setup, gen);
    const plane_area area{area_bytes, c.area_stride, c.area_rows};
    const upsample_2d_params& f = c.setup.filter;
    load_block(w.owner.set, area, c.rows.load_offset, c.rows.load_step, 0, f.in_rows, f.in_cols);
    layered_upsample_plane(w.owner.set, c.setup);
    store_block(w.owner.set, area, c.rows.store_offset, c.rows.store_step,
                std::min(c.rows.store_rows, c.setup.result_rows), f.out_cols);
}

TEST(UpStrips, EveryPlaneShapeMatchesTheReferenceSequence) {
    test::rng gen = checkasm::generator(0x8101);
    const std::vector<cpu_level> levels = checkasm::all_levels();
    const int cases = 3000;
    int served = 0;
    for (int i = 0; i < cases; ++i) {
        const plane_case c = random_case(gen);
        const size_t area_size = static_cast<size_t>(c.area_stride) * c.area_rows;
        const auto sentinel = static_cast<uint8_t>(gen.next());
        checkasm::guarded_buffer<uint8_t> input(area_size, sentinel);
        for (size_t b = 0; b < area_size; ++b) input.data()[b] = static_cast<uint8_t>(gen.next());
        checkasm::guarded_buffer<uint8_t> reference = input;
        run_reference(c, reference.data(), gen);
        for (const cpu_level& level : levels) {
            checkasm::guarded_buffer<uint8_t> got = input;
            plane_work w(c.setup, gen);
            const plane_area area{got.data(), c.area_stride, c.area_rows};
            if (!upsample_plane_strips(w.owner.set, area, c.setup, c.rows,
                                       choose_up_kernels(level.flags))) {
                // Declined before touching anything.
                ASSERT_EQ(checkasm::difference(input, got), "") << describe(c);
                continue;
            }
            served += level.flags == 0;
            ASSERT_EQ(checkasm::difference(reference, got), "")
                << checkasm::context(level, i) << describe(c);
        }
    }
    // Declined are only the cases with a random or reducing horizontal step
    // (about one in six).
    EXPECT_GT(served, cases * 3 / 4);
}

}  // namespace
