// The strip-wise reduction of one plane pass against the reference (load the
// rows into the work picture, reduce there, store the rows back), on caller
// areas with guard bytes around them: random geometry from real contexts,
// host-written values, every row pattern of the field modes, with and without
// the field prefilter, areas that fit and areas that do not.
#include "layered/down_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/alignment.h"
#include "core/work_buffers.h"
#include "layered/downsample_plane.h"
#include "simd/checkasm.h"

namespace {

// The row patterns of the field modes: frames, each field of a field pair,
// one field to a frame, a frame to one field.
const down_pass_rows row_patterns[] = {
    {0, 1, 0, 1}, {0, 2, 0, 2}, {1, 2, 1, 2}, {0, 2, 0, 1},
    {1, 2, 0, 1}, {0, 1, 0, 2}, {0, 1, 1, 2},
};

// One plane pass: its geometry, its rows and the caller area it works on.
struct pass_case {
    resample_geometry g;
    bool is_chroma, bottom_field, prefilter;
    down_pass_rows rows;
    int32_t area_stride, area_rows;
    downsample_2d_params p;
    std::string text;
};

// The driver's geometry for a context made the way a host makes it, then
// aligned as the driver aligns it. False when set_param or the alignment
// refuses.
bool aligned_geometry(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h, int32_t field_mode,
                      test::rng& gen, resample_geometry& g) {
    resample_ctx* ctx = dsp_resample_init(in_w, in_h, out_w, out_h);
    if (ctx == nullptr) return false;
    ctx->field_mode = field_mode;
    ctx->geometry.level = gen.uniform(0, 3) == 0 ? gen.uniform(31, 40) : 0;
    ctx->geometry.in_chroma_phase_x = gen.uniform(-2, 3);
    ctx->geometry.in_chroma_phase_y = gen.uniform(-2, 3);
    ctx->geometry.out_chroma_phase_x = gen.uniform(-2, 3);
    ctx->geometry.out_chroma_phase_y = gen.uniform(-2, 3);
    if (gen.uniform(0, 2) == 0) {
        // A host window, kept as written: inside, past the edges, or before.
        ctx->window_override = 1;
        ctx->geometry.window_mode = 2;
        ctx->geometry.window_left = gen.uniform(-70, in_w / 2);
        ctx->geometry.window_top = gen.uniform(-10, in_h / 2);
        ctx->geometry.window_width = gen.uniform(out_w, in_w + 40);
        ctx->geometry.window_height = gen.uniform(out_h, in_h + 20);
    }
    const bool ok = dsp_resample_set_param(ctx, in_w, in_h, out_w, out_h) == 0;
    g = ctx->geometry;
    dsp_resample_destroy(ctx);
    return ok && align_smaller_side(g, false);
}

bool random_case(test::rng& gen, pass_case& c) {
    const int32_t in_w = gen.uniform(1, 180);
    const int32_t in_h = gen.uniform(2, 90);
    const int32_t out_w = gen.uniform(1, in_w);
    const int32_t out_h = gen.uniform(1, in_h);
    const int32_t mode = gen.uniform(0, 5);
    if (!aligned_geometry(in_w, in_h, out_w, out_h, mode, gen, c.g)) return false;
    c.is_chroma = gen.uniform(0, 1) != 0;
    c.bottom_field = gen.uniform(0, 1) != 0;
    c.prefilter = gen.uniform(0, 1) != 0;
    c.rows = row_patterns[gen.uniform(0, 6)];
    if (!derive_down_plane_parameters(c.g, c.is_chroma, c.bottom_field, c.p)) return false;
    const int64_t loaded = down_plane_input_rows(c.p, c.prefilter);
    const int64_t rows_read = c.rows.in_first_row + (loaded - 1) * c.rows.in_row_step + 1;
    const int64_t rows_written =
        c.rows.out_first_row + int64_t{c.p.out_rows - 1} * c.rows.out_row_step + 1;
    // Mostly areas that hold everything, sometimes a little less.
    const int32_t shrink = gen.uniform(0, 3) == 0 ? gen.uniform(1, 3) : 0;
    c.area_stride =
        std::max<int32_t>(1, std::max(c.p.in_cols, c.p.out_cols) - shrink + gen.uniform(0, 2));
    c.area_rows = static_cast<int32_t>(
        std::max<int64_t>(1, std::max(rows_read, rows_written) - shrink + gen.uniform(0, 2)));
    c.text = std::to_string(in_w) + "x" + std::to_string(in_h) + " -> " + std::to_string(out_w) +
             "x" + std::to_string(out_h) + " mode " + std::to_string(mode) +
             (c.is_chroma ? " chroma" : " luma") + (c.prefilter ? " prefilter" : "") + " rows " +
             std::to_string(c.rows.in_first_row) + "+" + std::to_string(c.rows.in_row_step) +
             " -> " + std::to_string(c.rows.out_first_row) + "+" +
             std::to_string(c.rows.out_row_step) + ", area " + std::to_string(c.area_stride) + "x" +
             std::to_string(c.area_rows);
    return true;
}

// A work set as layered_downsample_extent sizes it for the pass.
void allocate_for(work_buffers_owner& work, const pass_case& c) {
    const int64_t loaded = down_plane_input_rows(c.p, c.prefilter);
    allocate_work_buffers(work.set, std::max(c.p.in_cols, c.p.out_cols),
                          static_cast<int32_t>(std::max<int64_t>(loaded, c.p.out_rows)));
}

void reference_pass(const pass_case& c, const plane_area& area) {
    work_buffers_owner work;
    allocate_for(work, c);
    const int32_t loaded = static_cast<int32_t>(down_plane_input_rows(c.p, c.prefilter));
    load_block(work.set, area, c.rows.in_first_row, c.rows.in_row_step, 0, loaded, c.p.in_cols);
    layered_downsample_plane(c.g, c.is_chroma, work.set, c.bottom_field, c.prefilter);
    store_block(work.set, area, c.rows.out_first_row, c.rows.out_row_step, c.p.out_rows,
                c.p.out_cols);
}

checkasm::guarded_buffer<uint8_t> random_area(const pass_case& c, uint64_t seed) {
    test::rng gen(seed);
    checkasm::guarded_buffer<uint8_t> b(size_t(c.area_stride) * size_t(c.area_rows),
                                        static_cast<uint8_t>(seed));
    // Mostly random bytes, sometimes only the extremes.
    const bool extremes = gen.uniform(0, 3) == 0;
    for (size_t i = 0; i < b.count; ++i) {
        b.data()[i] = extremes ? (gen.uniform(0, 1) != 0 ? 255 : 0) : uint8_t(gen.next());
    }
    return b;
}

TEST(FastDownStrip, PlanePassesMatchTheReferenceOrDeclineUntouched) {
    const std::vector<cpu_level> levels = checkasm::all_levels();
    test::rng gen = checkasm::generator(0x3001);
    for (int i = 0; i < 700; ++i) {
        pass_case c{};
        if (!random_case(gen, c)) continue;
        const uint64_t seed = gen.next();
        checkasm::guarded_buffer<uint8_t> reference = random_area(c, seed);
        reference_pass(c, {reference.data(), c.area_stride, c.area_rows});
        for (const cpu_level& level : levels) {
            checkasm::guarded_buffer<uint8_t> fast = random_area(c, seed);
            const checkasm::guarded_buffer<uint8_t> input = fast;
            work_buffers_owner work;
            allocate_for(work, c);
            const plane_area area{fast.data(), c.area_stride, c.area_rows};
            if (down_strip_pass(c.p, c.rows, c.prefilter, c.bottom_field, area, work.set,
                                level.flags)) {
                ASSERT_EQ(checkasm::difference(reference, fast), "")
                    << checkasm::context(level, i) << c.text;
            } else {
                ASSERT_EQ(checkasm::difference(input, fast), "")
                    << checkasm::context(level, i) << "declined but wrote, " << c.text;
            }
        }
    }
}

// The shapes of real pictures take the fast path, also with fields, the
// prefilter and ratios off 2:1.
TEST(FastDownStrip, CommonShapesAreServed) {
    const std::vector<cpu_level> levels = checkasm::all_levels();
    struct shape {
        int32_t in_w, in_h, out_w, out_h, mode;
        bool prefilter;
        down_pass_rows rows;
    };
    const shape shapes[] = {
        {192, 108, 96, 54, 0, false, {0, 1, 0, 1}}, {192, 108, 128, 72, 0, false, {0, 1, 0, 1}},
        {192, 108, 96, 54, 1, false, {1, 2, 1, 2}}, {192, 108, 96, 54, 2, false, {0, 2, 0, 1}},
        {192, 108, 96, 54, 4, true, {0, 1, 1, 2}},  {100, 60, 24, 14, 0, false, {0, 1, 0, 1}},
    };
    test::rng gen = checkasm::generator(0x3002);
    for (const shape& s : shapes) {
        for (const bool is_chroma : {false, true}) {
            pass_case c{};
            resample_ctx* ctx = dsp_resample_init(s.in_w, s.in_h, s.out_w, s.out_h);
            ASSERT_NE(ctx, nullptr);
            ctx->field_mode = s.mode;
            ASSERT_EQ(dsp_resample_set_param(ctx, s.in_w, s.in_h, s.out_w, s.out_h), 0);
            c.g = ctx->geometry;
            dsp_resample_destroy(ctx);
            ASSERT_TRUE(align_smaller_side(c.g, false));
            c.is_chroma = is_chroma;
            c.prefilter = s.prefilter;
            c.bottom_field = s.rows.in_first_row == 1 || s.rows.out_first_row == 1;
            c.rows = s.rows;
            ASSERT_TRUE(derive_down_plane_parameters(c.g, is_chroma, c.bottom_field, c.p));
            c.area_stride = is_chroma ? s.in_w / 2 : s.in_w;
            c.area_rows = is_chroma ? s.in_h / 2 : s.in_h;
            const checkasm::guarded_buffer<uint8_t> input = random_area(c, gen.next());
            checkasm::guarded_buffer<uint8_t> reference = input;
            reference_pass(c, {reference.data(), c.area_stride, c.area_rows});
            for (const cpu_level& level : levels) {
                checkasm::guarded_buffer<uint8_t> fast = input;
                work_buffers_owner work;
                allocate_for(work, c);
                EXPECT_TRUE(down_strip_pass(c.p, c.rows, c.prefilter, c.bottom_field,
                                            {fast.data(), c.area_stride, c.area_rows}, work.set,
                                            level.flags))
                    << level.name << " " << s.in_w << "x" << s.in_h << " mode " << s.mode;
                EXPECT_EQ(checkasm::difference(reference, fast), "")
                    << level.name << " " << s.in_w << "x" << s.in_h << " mode " << s.mode;
            }
        }
    }
}

}  // namespace
