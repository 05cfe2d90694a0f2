// Geometry at the edges of the 32-bit arithmetic, with pictures larger than
// the fuzz targets use: very wide windows with and without the fitted shifts
// of level above 30, windows far outside the picture, wrapping accumulators.
// Every call must keep the promise of dsp_resample (0, or -2 with nothing
// touched; exactly sized planes, which the sanitizer build checks byte by
// byte), and level 31 must keep sample positions right where 16 fractional
// bits would overflow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dsp_resample.h"
#include "support/test_picture.h"

namespace {

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

constexpr int32_t int_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();

struct edge_case {
    const char* name;
    int32_t in_w, in_h, out_w, out_h;
    int32_t method, field_mode, level;
    // With window_override: the window as the host writes it (mode 2).
    bool own_window;
    int32_t window_left, window_top, window_width, window_height;
};

void PrintTo(const edge_case& c, std::ostream* os) { *os << c.name; }

std::vector<std::vector<uint8_t>> contents(const test::test_picture& p) {
    std::vector<std::vector<uint8_t>> bytes;
    for (int i = 0; i < 3; ++i) {
        bytes.emplace_back(p.primary[i].data(), p.primary[i].data() + p.primary[i].size);
        bytes.emplace_back(p.secondary[i].data(), p.secondary[i].data() + p.secondary[i].size);
    }
    return bytes;
}

class ExtremeGeometry : public ::testing::TestWithParam<edge_case> {};

TEST_P(ExtremeGeometry, ResamplesOrRefusesWithoutTouchingAnything) {
    const edge_case& c = GetParam();
    ctx_ptr ctx(dsp_resample_init(c.in_w, c.in_h, c.out_w, c.out_h));
    ASSERT_TRUE(ctx);
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ctx->geometry.level = c.level;
    if (c.own_window) {
        ctx->window_override = 1;
        ctx->geometry.window_mode = 2;
        ctx->geometry.window_left = c.window_left;
        ctx->geometry.window_top = c.window_top;
        ctx->geometry.window_width = c.window_width;
        ctx->geometry.window_height = c.window_height;
    }
    // A refused set_param leaves the fields in place; the call must cope.
    dsp_resample_set_param(ctx.get(), c.in_w, c.in_h, c.out_w, c.out_h);

    test::test_picture picture = test::make_test_picture(c.in_w, c.in_h, c.out_w, c.out_h);
    test::rng gen(static_cast<uint64_t>(c.in_w) * 31 + static_cast<uint64_t>(c.level));
    test::fill_random(picture, gen);
    yuv_picture descriptor = picture.descriptor();
    const auto before = contents(picture);
    std::vector<uint8_t> ctx_before(sizeof(resample_ctx));
    std::memcpy(ctx_before.data(), ctx.get(), sizeof(resample_ctx));
    const int32_t requested_w = ctx->geometry.out_width;
    const int32_t requested_h = ctx->geometry.out_height;

    int32_t out_w = -1, out_h = -1;
    const int32_t rc = dsp_resample(ctx.get(), &descriptor, &out_w, &out_h);
    ASSERT_TRUE(rc == 0 || rc == -2) << rc;
    if (rc == -2) {
        EXPECT_TRUE(contents(picture) == before);
        EXPECT_EQ(0, std::memcmp(ctx_before.data(), ctx.get(), sizeof(resample_ctx)));
        return;
    }
    ctx->needs_scaling = ctx_before[offsetof(resample_ctx, needs_scaling)];
    EXPECT_EQ(0, std::memcmp(ctx_before.data(), ctx.get(), sizeof(resample_ctx)));
    EXPECT_GE(out_w, requested_w);
    EXPECT_LE(out_w, requested_w + 15);
    EXPECT_GE(out_h, requested_h);
    EXPECT_LE(out_h, requested_h + 31);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExtremeGeometry,
    ::testing::Values(
        // 100000 << 16 leaves 32 bits: level 0 wraps as the fixed point does,
        // level 31 fits the shift to the window. (The aligned smaller width
        // times the window width must stay within 32 bits, or the call is
        // refused: 2:1 at these widths would be.)
        edge_case{"wide_reduce_level_0", 100000, 16, 20000, 16, 0, 0, 0, false, 0, 0, 0, 0},
        edge_case{"wide_reduce_level_31", 100000, 16, 20000, 16, 0, 0, 31, false, 0, 0, 0, 0},
        edge_case{"wide_reduce_refused_alignment", 100000, 16, 50000, 16, 0, 0, 31, false, 0, 0,
                  0, 0},
        edge_case{"wide_enlarge_level_0", 20000, 8, 100000, 16, 0, 0, 0, false, 0, 0, 0, 0},
        edge_case{"wide_enlarge_level_31", 20000, 8, 100000, 16, 0, 0, 31, false, 0, 0, 0, 0},
        edge_case{"wide_enlarge_interlaced_level_40", 20000, 8, 100000, 32, 0, 1, 40, false, 0,
                  0, 0, 0},
        edge_case{"tall_reduce_two_frames_level_31", 4, 100000, 2, 20000, 0, 4, 31, false, 0, 0,
                  0, 0},
        edge_case{"wide_dyadic_down_8", 131072, 8, 16384, 1, 1, 0, 0, false, 0, 0, 0, 0},
        edge_case{"wide_lanczos", 20000, 4, 100000, 20, 3, 0, 0, false, 0, 0, 0, 0},
        edge_case{"wide_sixtap", 20000, 4, 100000, 20, 4, 0, 0, false, 0, 0, 0, 0},
        // Windows the host placed far outside the picture or made huge.
        edge_case{"window_at_int_max", 64, 64, 32, 32, 0, 0, 0, true, int_max - 15, int_max - 15,
                  64, 64},
        edge_case{"window_at_int_min", 64, 64, 32, 32, 0, 0, 31, true, int_min, int_min, 64, 64},
        edge_case{"window_huge_level_31", 64, 64, 32, 32, 0, 0, 31, true, 0, 0, int_max / 2,
                  int_max / 2},
        edge_case{"window_huge_enlarging", 32, 32, 64, 64, 0, 0, 0, true, -1000, 1000, 1 << 30,
                  1 << 30},
        edge_case{"window_negative_enlarging", 32, 32, 64, 64, 0, 3, 31, true, 7, 9, -64, -64},
        edge_case{"window_one_sample", 300, 300, 16, 16, 0, 2, 0, true, 299, 299, 1, 1},
        edge_case{"crop_window_far_outside", 64, 64, 32, 32, 2, 0, 0, true, int_max - 31, 0, 32,
                  32}),
    [](const ::testing::TestParamInfo<edge_case>& info) { return std::string(info.param.name); });

// With 16 fractional bits a 100000-sample window overflows the position
// accumulator; level 31 fits the shift to the window. A 5:1 reduction of a
// linear ramp then samples the ramp at input position 5n + 2 across the
// whole width.
TEST(WideWindow, Level31KeepsPositionsAcrossIt) {
    const int32_t in_w = 100000, out_w = 20000, h = 16;
    ctx_ptr ctx(dsp_resample_init(in_w, h, out_w, h));
    ASSERT_TRUE(ctx);
    ctx->geometry.level = 31;
    ASSERT_EQ(dsp_resample_set_param(ctx.get(), in_w, h, out_w, h), 0);
    test::test_picture picture = test::make_test_picture(in_w, h, out_w, h);
    auto ramp = [](double x) { return x * 250.0 / (100000 - 1); };
    for (int32_t r = 0; r < h; ++r)
        for (int32_t x = 0; x < in_w; ++x)
            picture.primary[0].at(r, x) = static_cast<uint8_t>(ramp(x) + 0.5);
    yuv_picture descriptor = picture.descriptor();
    int32_t rw = 0, rh = 0;
    ASSERT_EQ(dsp_resample(ctx.get(), &descriptor, &rw, &rh), 0);
    ASSERT_EQ(rw, out_w);
    int worst = 0;
    int32_t worst_at = 0;
    for (int32_t n = 4; n < out_w - 4; ++n) {
        const int expected = static_cast<int>(ramp(5.0 * n + 2.0) + 0.5);
        const int error = std::abs(picture.primary[0].at(h / 2, n) - expected);
        if (error > worst) {
            worst = error;
            worst_at = n;
        }
    }
    EXPECT_LE(worst, 1) << "at output column " << worst_at;
}

}  // namespace
