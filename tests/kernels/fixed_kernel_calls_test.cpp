// Methods 1, 3 and 4 through dsp_resample on plane buffers of exactly the
// contract size (each its own heap block, so the sanitizer build reports any
// byte touched outside them), over sizes that the alignment of the smaller
// picture makes awkward.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "kernels/dyadic_plane.h"
#include "kernels/work_fixture.h"

using namespace dsp_internal;

namespace {

using kernels_test::block;

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

struct call_case {
    int32_t method;
    int32_t in_w, in_h, out_w, out_h;
    bool interlaced;  // host-written flags: heights align to 32, windows to 4
};

void PrintTo(const call_case& c, std::ostream* os) {
    *os << "method " << c.method << " " << c.in_w << "x" << c.in_h << " -> " << c.out_w << "x"
        << c.out_h << (c.interlaced ? " interlaced" : "");
}

ctx_ptr make_context(const call_case& c) {
    ctx_ptr ctx(dsp_resample_init(c.in_w, c.in_h, c.out_w, c.out_h));
    if (!ctx) return ctx;
    ctx->method = c.method;
    if (dsp_resample_set_param(ctx.get(), c.in_w, c.in_h, c.out_w, c.out_h) != 0) return nullptr;
    if (c.interlaced) ctx->geometry.hi_progressive = ctx->geometry.lo_progressive = 0;
    return ctx;
}

class FixedKernelCall : public ::testing::TestWithParam<call_case> {};

TEST_P(FixedKernelCall, StaysInsideExactBuffersAndReportsTheRequestedSize) {
    const call_case& c = GetParam();
    ctx_ptr ctx = make_context(c);
    ASSERT_TRUE(ctx);
    test::test_picture picture = test::make_test_picture(c.in_w, c.in_h, c.out_w, c.out_h);
    test::rng gen(static_cast<uint64_t>(c.in_w * 131 + c.out_h));
    test::fill_random(picture, gen);
    yuv_picture d = picture.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(ctx.get(), &d, &w, &h), 0);
    EXPECT_EQ(w, c.out_w);
    EXPECT_EQ(h, c.out_h);
}

// Whole buffers of one value: every output sample must come from filtered
// samples of that value, not from leftovers or bytes outside the planes. The
// Lanczos-3 weights do not sum to exactly 4096, so its levels may move by a
// step per pass.
TEST_P(FixedKernelCall, FlatPicturesComeOutFlat) {
    const call_case& c = GetParam();
    ctx_ptr ctx = make_context(c);
    ASSERT_TRUE(ctx);
    test::test_picture picture = test::make_test_picture(c.in_w, c.in_h, c.out_w, c.out_h);
    const uint8_t value[3] = {90, 200, 31};
    for (int p = 0; p < 3; ++p) {
        std::memset(picture.primary[p].data(), value[p], picture.primary[p].size);
    }
    yuv_picture d = picture.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(ctx.get(), &d, &w, &h), 0);
    const int tolerance = c.method == RESAMPLE_LANCZOS ? 2 : 0;
    for (int p = 0; p < 3; ++p) {
        const int s = p > 0 ? 1 : 0;
        // A dyadic input of one row or column has no chroma; what the stages
        // make of nothing is grey.
        const bool no_chroma = c.method == RESAMPLE_DYADIC && (c.in_w < 2 || c.in_h < 2);
        const int expected = p > 0 && no_chroma ? 128 : value[p];
        for (int32_t r = 0; r < (h >> s); ++r) {
            for (int32_t col = 0; col < (w >> s); ++col) {
                ASSERT_LE(std::abs(picture.primary[p].at(r, col) - expected), tolerance)
                    << "plane " << p << " at " << r << "," << col;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dyadic, FixedKernelCall,
                         ::testing::Values(call_case{RESAMPLE_DYADIC, 2, 2, 4, 4, false},
                                           call_case{RESAMPLE_DYADIC, 2, 2, 16, 16, false},
                                           call_case{RESAMPLE_DYADIC, 1, 1, 8, 8, false},
                                           call_case{RESAMPLE_DYADIC, 3, 5, 24, 40, false},
                                           call_case{RESAMPLE_DYADIC, 45, 37, 90, 74, false},
                                           call_case{RESAMPLE_DYADIC, 17, 1, 136, 8, false},
                                           call_case{RESAMPLE_DYADIC, 90, 74, 45, 37, false},
                                           call_case{RESAMPLE_DYADIC, 136, 8, 17, 1, false},
                                           call_case{RESAMPLE_DYADIC, 16, 16, 2, 2, false},
                                           call_case{RESAMPLE_DYADIC, 45, 37, 180, 148, true}));

const call_case enlargements[] = {
    {0, 2, 2, 4, 4, false},       {0, 2, 2, 3, 2, false},     {0, 2, 3, 2, 7, false},
    {0, 1, 1, 3, 3, false},       {0, 17, 9, 35, 9, false},   {0, 17, 9, 35, 9, true},
    {0, 100, 50, 150, 75, false}, {0, 31, 17, 33, 47, false}, {0, 16, 16, 33, 17, false},
    {0, 15, 15, 120, 120, false}, {0, 5, 30, 9, 33, true},    {0, 100, 4, 104, 4, false},
};

std::vector<call_case> with_method(int32_t method) {
    std::vector<call_case> cases(std::begin(enlargements), std::end(enlargements));
    for (call_case& c : cases) c.method = method;
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lanczos, FixedKernelCall,
                         ::testing::ValuesIn(with_method(RESAMPLE_LANCZOS)));
INSTANTIATE_TEST_SUITE_P(Sixtap, FixedKernelCall,
                         ::testing::ValuesIn(with_method(RESAMPLE_SIXTAP)));

// The dyadic routines scale the sizes the context asked for. With aligned
// sizes a 720 x 576 -> 360 x 288 reduction would see widths 720 and 368 and
// run no stage, and an input height of 120 would align to 128 and double to
// 256 rows against 240 in the buffers.
TEST(DyadicCall, ScalesTheRequestedSizesNotTheAlignedOnes) {
    struct sizes {
        int32_t in_w, in_h, out_w, out_h;
    };
    for (const sizes& s : {sizes{720, 576, 360, 288}, sizes{176, 120, 352, 240}}) {
        const bool enlarging = s.out_w > s.in_w;
        ctx_ptr ctx = make_context({RESAMPLE_DYADIC, s.in_w, s.in_h, s.out_w, s.out_h, false});
        ASSERT_TRUE(ctx);
        test::test_picture picture = test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
        test::rng gen(9);
        test::fill_random(picture, gen);

        // One stage of the plane filter on each input plane.
        block expected[3];
        for (int p = 0; p < 3; ++p) {
            const int sh = p > 0 ? 1 : 0;
            const int32_t w = s.in_w >> sh, h = s.in_h >> sh;
            kernels_test::work_set work(std::max(s.in_w, s.out_w), std::max(s.in_h, s.out_h));
            kernels_test::put_block(work.get(),
                                    kernels_test::plane_block(picture.primary[p], h, w));
            if (enlarging) {
                dyadic_double_plane(work.get(), w, h, p > 0);
                expected[p] = kernels_test::get_block(work.get(), 2 * h, 2 * w);
            } else {
                dyadic_halve_plane(work.get(), w, h);
                expected[p] = kernels_test::get_block(work.get(), h >> 1, w >> 1);
            }
        }

        yuv_picture d = picture.descriptor();
        int32_t w = 0, h = 0;
        ASSERT_EQ(dsp_resample(ctx.get(), &d, &w, &h), 0);
        EXPECT_EQ(w, s.out_w);
        EXPECT_EQ(h, s.out_h);
        for (int p = 0; p < 3; ++p) {
            const int sh = p > 0 ? 1 : 0;
            EXPECT_EQ(kernels_test::plane_block(picture.primary[p], s.out_h >> sh, s.out_w >> sh),
                      expected[p])
                << s.in_w << "x" << s.in_h << " plane " << p;
        }
    }
}

// Doubling luma with six taps is the dyadic luma doubling, also through the
// whole call (the input is already aligned here).
TEST(SixtapCall, LumaDoublingMatchesTheDyadicMethod) {
    test::test_picture pictures[2] = {test::make_test_picture(32, 16, 64, 32),
                                      test::make_test_picture(32, 16, 64, 32)};
    test::rng gen(13);
    test::fill_random(pictures[0], gen);
    std::memcpy(pictures[1].primary[0].data(), pictures[0].primary[0].data(),
                pictures[0].primary[0].size);
    const int32_t methods[2] = {RESAMPLE_SIXTAP, RESAMPLE_DYADIC};
    for (int i = 0; i < 2; ++i) {
        ctx_ptr ctx = make_context({methods[i], 32, 16, 64, 32, false});
        ASSERT_TRUE(ctx);
        yuv_picture d = pictures[i].descriptor();
        int32_t w = 0, h = 0;
        ASSERT_EQ(dsp_resample(ctx.get(), &d, &w, &h), 0);
    }
    EXPECT_EQ(kernels_test::plane_block(pictures[0].primary[0], 32, 64),
              kernels_test::plane_block(pictures[1].primary[0], 32, 64));
}

// Contexts written by a host without set_param: a dyadic pair that is no
// factor of 2, 4 or 8, and enlarger windows that cannot divide.
TEST(FixedKernelCall, RefusesUnusableContextsAndTouchesNothing) {
    struct bad {
        int32_t method;
        int32_t out_w, out_h, window_w, window_h;
    };
    for (const bad& b :
         {bad{RESAMPLE_DYADIC, 48, 32, 48, 32}, bad{RESAMPLE_DYADIC, 32, 48, 32, 48},
          bad{RESAMPLE_LANCZOS, 32, 32, 0, 32}, bad{RESAMPLE_SIXTAP, 32, 32, 32, -6}}) {
        ctx_ptr ctx(dsp_resample_init(16, 16, 32, 32));
        ASSERT_TRUE(ctx);
        ctx->method = b.method;
        ctx->geometry.out_width = b.out_w;
        ctx->geometry.out_height = b.out_h;
        ctx->geometry.window_width = b.window_w;
        ctx->geometry.window_height = b.window_h;
        test::test_picture picture = test::make_test_picture(16, 16, b.out_w, b.out_h);
        test::rng gen(17);
        test::fill_random(picture, gen);
        const uint64_t before = test::hash_block(picture.primary[0], picture.primary[0].rows,
                                                 picture.primary[0].stride);
        yuv_picture d = picture.descriptor();
        int32_t w = -7, h = -7;
        EXPECT_EQ(dsp_resample(ctx.get(), &d, &w, &h), -2) << "method " << b.method;
        EXPECT_EQ(w, -7);
        EXPECT_EQ(before, test::hash_block(picture.primary[0], picture.primary[0].rows,
                                           picture.primary[0].stride));
    }
}

}  // namespace
