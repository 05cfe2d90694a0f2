// The call driver: alignment of the smaller picture, the crop and pad step,
// reported sizes, null arguments and contexts no routine can serve.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>

#include "core/alignment.h"
#include "dsp_resample.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace {

// Runs dsp_resample on pictures and checks both what it writes and what it leaves alone. The
// alignment tests call align_smaller_side directly on a geometry; the others configure a context,
// build a picture with test_picture helpers and pass its descriptor to the call. Resampling works
// in place, with the result at the top-left of the primary planes, so expected samples come from a
// second, identical picture or from hashes taken beforehand. Refusal tests write fields after
// set_param has accepted the context, because that is how a host can bring it into a state the
// driver must reject.
struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

// aligned_w and aligned_h are the smaller picture's size after rounding, and window_w and window_h
// the window rescaled by the same ratio.
struct align_case {
    int32_t in_w, in_h, out_w, out_h;
    int32_t field_mode;
    int32_t aligned_w, aligned_h, window_w, window_h;
};

class Alignment : public ::testing::TestWithParam<align_case> {};

TEST_P(Alignment, RoundsTheSmallerSideAndGrowsTheWindow) {
    const align_case& a = GetParam();
    ctx_ptr c(dsp_resample_init(a.in_w, a.in_h, a.out_w, a.out_h));
    ASSERT_TRUE(c);
    c->field_mode = a.field_mode;
    ASSERT_EQ(dsp_resample_set_param(c.get(), a.in_w, a.in_h, a.out_w, a.out_h), 0);
    // Works on a copy, so the context keeps the sizes that were requested.
    resample_geometry g = c->geometry;
    const bool enlarging = c->enlarging != 0;
    ASSERT_TRUE(align_smaller_side(g, enlarging));
    EXPECT_EQ(enlarging ? g.in_width : g.out_width, a.aligned_w);
    EXPECT_EQ(enlarging ? g.in_height : g.out_height, a.aligned_h);
    EXPECT_EQ(g.window_width, a.window_w);
    EXPECT_EQ(g.window_height, a.window_h);
    // A second alignment leaves everything as it is.
    resample_geometry again = g;
    ASSERT_TRUE(align_smaller_side(again, enlarging));
    EXPECT_EQ(0, std::memcmp(&again, &g, sizeof g));
}

// 540 rounds up to 544, a multiple of 16, and the window grows with it: 1080 * 544 / 540 = 1088.
// Field mode 1 rounds the height to a multiple of 32 instead, so 270 becomes 288 rather than 272,
// and the window height of 576 * 288 / 270 = 614.4 becomes 616. In the enlarging rows it is the
// input that is rounded, as in 100 to 112 with a window of 200 * 112 / 100 = 224.
INSTANTIATE_TEST_SUITE_P(
    Table, Alignment,
    ::testing::Values(align_case{1920, 1080, 960, 540, 0, 960, 544, 1920, 1088},
                      align_case{720, 576, 350, 270, 0, 352, 272, 724, 580},
                      align_case{720, 576, 350, 270, 1, 352, 288, 724, 616},
                      align_case{352, 288, 704, 576, 0, 352, 288, 704, 576},
                      align_case{100, 50, 200, 100, 0, 112, 64, 224, 128}));

TEST(Alignment, RefusesWhatCannotBeAligned) {
    resample_geometry g{};
    // The zeroed record would otherwise describe interlaced pictures, which are aligned
    // differently.
    g.hi_progressive = g.lo_progressive = 1;
    g.in_width = 64;
    g.in_height = 64;
    g.out_width = 0;
    g.out_height = 16;
    g.window_width = g.window_height = 64;
    EXPECT_FALSE(align_smaller_side(g, false));
    g.out_width = 16;
    g.window_width = 0x7fffffff;  // the rescaled window would leave 32 bits
    // A refusal must leave the geometry as it was, with no half-finished rounding.
    const resample_geometry before = g;
    EXPECT_FALSE(align_smaller_side(g, false));
    EXPECT_EQ(0, std::memcmp(&before, &g, sizeof g));
}

// A picture whose luma sample (r, c) is r * 16 + c and chroma (r, c) is
// 100 + r * 8 + c, at the top-left of buffers sized for the context.
test::test_picture numbered_picture(int32_t iw, int32_t ih, int32_t ow, int32_t oh) {
    test::test_picture p = test::make_test_picture(iw, ih, ow, oh);
    // Fills whole rows up to the stride, beyond the picture itself, so samples outside the output
    // have known values too. The values wrap at 256, so the pattern repeats every 16 rows.
    for (int32_t r = 0; r < p.primary[0].rows; ++r)
        for (int32_t c = 0; c < p.primary[0].stride; ++c)
            p.primary[0].at(r, c) = static_cast<uint8_t>(r * 16 + c);
    // The plane index is added so that a mix-up of the two chroma planes shows: sample (0, 0) is
    // 101 in plane 1 and 102 in plane 2.
    for (int i = 1; i < 3; ++i)
        for (int32_t r = 0; r < p.primary[i].rows; ++r)
            for (int32_t c = 0; c < p.primary[i].stride; ++c)
                p.primary[i].at(r, c) = static_cast<uint8_t>(100 + r * 8 + c + i);
    return p;
}

TEST(CropStep, CropsTheWindowAndReportsTheRequestedSize) {
    ctx_ptr c(dsp_resample_init(720, 576, 704, 576));
    c->method = RESAMPLE_CROP;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 720, 576, 704, 576), 0);
    c->geometry.window_left = 8;
    test::test_picture p = numbered_picture(720, 576, 704, 576);
    const test::test_picture original = numbered_picture(720, 576, 704, 576);
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(c.get(), &d, &w, &h), 0);
    EXPECT_EQ(w, 704);
    EXPECT_EQ(h, 576);
    // A picture that is only copied leaves needs_scaling at 0.
    EXPECT_EQ(c->needs_scaling, 0);
    // The window starts at column 8, so output column 703 comes from column 711, still inside the
    // 720 columns of the input. Chroma has half the width and shifts by 4.
    for (int32_t r : {0, 300, 575})
        for (int32_t col : {0, 1, 703}) EXPECT_EQ(p.primary[0].at(r, col), original.primary[0].at(r, col + 8));
    for (int32_t r : {0, 287})
        for (int32_t col : {0, 351}) EXPECT_EQ(p.primary[1].at(r, col), original.primary[1].at(r, col + 4));
    // Columns right of the output keep what they held.
    EXPECT_EQ(p.primary[0].at(10, 710), original.primary[0].at(10, 710));
}

// Luma moves by the full 7 columns and chroma by 7 / 2 = 3.
TEST(CropStep, OddWindowOffsetIsHalvedDownForChroma) {
    ctx_ptr c(dsp_resample_init(64, 32, 48, 32));
    c->method = RESAMPLE_CROP;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 32, 48, 32), 0);
    c->geometry.window_left = 7;
    test::test_picture p = numbered_picture(64, 32, 48, 32);
    const test::test_picture original = numbered_picture(64, 32, 48, 32);
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(c.get(), &d, &w, &h), 0);
    EXPECT_EQ(p.primary[0].at(0, 0), original.primary[0].at(0, 7));
    EXPECT_EQ(p.primary[2].at(5, 0), original.primary[2].at(5, 3));
}

// The context is created reducing and then given an output larger than its input. Crop keeps
// enlarging at 0, so the driver does not scale: the 352x288 picture stays at the top-left and the
// rest of the 704x576 output is filled.
TEST(CropStep, PadsIntoGreyWhenACropContextNowEnlarges) {
    ctx_ptr c(dsp_resample_init(704, 576, 352, 288));
    c->method = RESAMPLE_CROP;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 352, 288, 704, 576), 0);
    ASSERT_EQ(c->enlarging, 0);
    test::test_picture p = numbered_picture(352, 288, 704, 576);
    const test::test_picture original = numbered_picture(352, 288, 704, 576);
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(c.get(), &d, &w, &h), 0);
    EXPECT_EQ(w, 704);
    EXPECT_EQ(h, 576);
    for (int32_t r = 0; r < 576; ++r)
        for (int32_t col = 0; col < 704; ++col) {
            // The fill value is 128 in luma as well as in chroma.
            const uint8_t expected = (r < 288 && col < 352) ? original.primary[0].at(r, col) : 128;
            ASSERT_EQ(p.primary[0].at(r, col), expected) << r << "," << col;
        }
    // The chroma input is 176x144, so (143, 175) is its last copied sample, and row 144 and column
    // 176 are the first padded ones.
    EXPECT_EQ(p.primary[1].at(143, 175), original.primary[1].at(143, 175));
    EXPECT_EQ(p.primary[1].at(144, 0), 128);
    EXPECT_EQ(p.primary[1].at(0, 176), 128);
}

struct equal_size_case {
    int32_t method;
};

class EqualSizes : public ::testing::TestWithParam<int32_t> {};

// Methods other than the generic one at equal sizes copy the picture onto
// itself, whatever it holds.
TEST_P(EqualSizes, CopyThePictureOntoItself) {
    ctx_ptr c(dsp_resample_init(48, 32, 48, 32));
    c->method = GetParam();
    ASSERT_EQ(dsp_resample_set_param(c.get(), 48, 32, 48, 32), 0);
    test::test_picture p = test::make_test_picture(48, 32, 48, 32);
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    test::rng gen(3);
    test::fill_random(p, gen);
    const uint64_t before = test::hash_block(p.primary[0], 32, 48);
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    ASSERT_EQ(dsp_resample(c.get(), &d, &w, &h), 0);
    EXPECT_EQ(c->needs_scaling, 0);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(test::hash_block(p.primary[0], 32, 48), before);
}

INSTANTIATE_TEST_SUITE_P(Methods, EqualSizes,
                         ::testing::Values(RESAMPLE_DYADIC, RESAMPLE_CROP, RESAMPLE_LANCZOS,
                                           RESAMPLE_SIXTAP));

TEST(Driver, NullArguments) {
    ctx_ptr c(dsp_resample_init(32, 32, 16, 16));
    test::test_picture p = test::make_test_picture(32, 32, 16, 16);
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    EXPECT_EQ(dsp_resample(nullptr, &d, &w, &h), -1);
    EXPECT_EQ(dsp_resample(c.get(), nullptr, &w, &h), -1);
    EXPECT_EQ(dsp_resample(c.get(), &d, nullptr, &h), -1);
    EXPECT_EQ(dsp_resample(c.get(), &d, &w, nullptr), -1);
    // A plane the call would touch is missing.
    d.u.primary = nullptr;
    EXPECT_EQ(dsp_resample(c.get(), &d, &w, &h), -1);
    // Restores the u plane, so that the next refusal is due to the secondary plane alone.
    d = p.descriptor();
    // In field mode 4 the low side is made of fields and the secondary planes take part, so a null
    // one is refused. Without fields they may be null: c_host.c crops with all three left at null.
    c->field_mode = 4;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 32, 32, 16, 16), 0);
    d.v.secondary = nullptr;
    EXPECT_EQ(dsp_resample(c.get(), &d, &w, &h), -1);
}

// Contexts that a host wrote into without set_param and that no routine
// can serve are refused, and nothing is touched.
TEST(Driver, UnservableContextTouchesNothing) {
    struct bad_case {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*spoil)(resample_ctx&);
    };
    const bad_case cases[] = {
        {"crop window past the right edge",
         [](resample_ctx& c) { c.geometry.window_left = 40; }},
        {"crop window above the top", [](resample_ctx& c) { c.geometry.window_top = -2; }},
        {"zero input width", [](resample_ctx& c) { c.geometry.in_width = 0; }},
        {"negative sizes",
         [](resample_ctx& c) {
             // Both widths get the same value, so comparing them with each other cannot reveal the
             // error.
             c.geometry.in_width = c.geometry.out_width = -4;
         }},
    };
    for (const bad_case& bc : cases) {
        ctx_ptr c(dsp_resample_init(64, 32, 48, 32));
        c->method = RESAMPLE_CROP;
        ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 32, 48, 32), 0);
        bc.spoil(*c);
        // Copying writes 0 here, so a 7 that survives shows the refusal came before any change to
        // the context. It has to be set before the snapshot below.
        c->needs_scaling = 7;
        const resample_ctx before = *c;
        test::test_picture p = test::make_test_picture(64, 32, 48, 32);
        test::rng gen(11);
        test::fill_random(p, gen);
        const uint64_t hash = test::hash_block(p.primary[0], 32, 64);
        yuv_picture d = p.descriptor();
        // A size the driver would never report, so a write to it before the refusal can be seen.
        int32_t w = -5, h = -5;
        EXPECT_EQ(dsp_resample(c.get(), &d, &w, &h), -2) << bc.what;
        EXPECT_EQ(0, std::memcmp(&before, c.get(), sizeof before)) << bc.what;
        EXPECT_EQ(test::hash_block(p.primary[0], 32, 64), hash) << bc.what;
        EXPECT_EQ(w, -5) << bc.what;
    }
}

// A size or window extent below 1, written by a host after set_param, is
// refused by every method before anything is touched: no call may report a
// picture of -17 columns.
struct accepted_context {
    const char* what;
    int32_t method, field_mode;
    int32_t in_w, in_h, out_w, out_h;
};

// The pointer to member lets a single table name any int32_t field of the geometry.
struct extent_spoil {
    const char* what;
    int32_t resample_geometry::*field;
    int32_t value;
};

// googletest finds these overloads by argument-dependent lookup and prints the label; without them
// it would dump the raw bytes of the parameter.
void PrintTo(const accepted_context& a, std::ostream* os) { *os << a.what; }
void PrintTo(const extent_spoil& e, std::ostream* os) { *os << e.what; }

class ExtentBelowOne : public ::testing::TestWithParam<std::tuple<accepted_context, extent_spoil>> {
};

TEST_P(ExtentBelowOne, IsRefusedAndTouchesNothing) {
    const accepted_context& a = std::get<0>(GetParam());
    const extent_spoil& spoil = std::get<1>(GetParam());
    ctx_ptr c(dsp_resample_init(a.in_w, a.in_h, a.out_w, a.out_h));
    ASSERT_TRUE(c);
    c->method = a.method;
    c->field_mode = a.field_mode;
    ASSERT_EQ(dsp_resample_set_param(c.get(), a.in_w, a.in_h, a.out_w, a.out_h), 0);
    // Done only after set_param has accepted the context, as set_param refuses sizes below 1
    // itself. What is tested is the driver's own check.
    c->geometry.*spoil.field = spoil.value;
    const resample_ctx before = *c;
    test::test_picture p = test::make_test_picture(a.in_w, a.in_h, a.out_w, a.out_h);
    test::rng gen(5);
    test::fill_random(p, gen);
    // Slots 0 to 2 hold the primary planes and 3 to 5 the secondary ones. Each hash covers all
    // rows at full stride, so a stray write outside the picture is noticed as well.
    uint64_t hashes[6];
    for (int i = 0; i < 3; ++i) {
        hashes[i] = test::hash_block(p.primary[i], p.primary[i].rows, p.primary[i].stride);
        hashes[3 + i] =
            test::hash_block(p.secondary[i], p.secondary[i].rows, p.secondary[i].stride);
    }
    yuv_picture d = p.descriptor();
    int32_t w = -5, h = -5;
    EXPECT_EQ(dsp_resample(c.get(), &d, &w, &h), -2);
    EXPECT_EQ(0, std::memcmp(&before, c.get(), sizeof before));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(test::hash_block(p.primary[i], p.primary[i].rows, p.primary[i].stride),
                  hashes[i]);
        EXPECT_EQ(test::hash_block(p.secondary[i], p.secondary[i].rows, p.secondary[i].stride),
                  hashes[3 + i]);
    }
    EXPECT_EQ(w, -5);
    EXPECT_EQ(h, -5);
}

// The lowest value has no positive counterpart in 32 bits, so a check that negates or subtracts
// sizes could overflow on it.
constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();

// Combines seven contexts with seven bad extents into 49 cases. The sizes suit each method, or the
// set_param assertion would fail first: dyadic gets a factor of 2 on both axes, while lanczos and
// sixtap enlarge.
INSTANTIATE_TEST_SUITE_P(
    EveryMethod, ExtentBelowOne,
    ::testing::Combine(
        ::testing::Values(
            accepted_context{"generic reducing", RESAMPLE_GENERIC, 0, 64, 64, 32, 32},
            accepted_context{"generic enlarging", RESAMPLE_GENERIC, 0, 32, 32, 64, 64},
            accepted_context{"generic two frames", RESAMPLE_GENERIC, 4, 64, 64, 32, 32},
            accepted_context{"dyadic", RESAMPLE_DYADIC, 0, 64, 64, 32, 32},
            accepted_context{"crop", RESAMPLE_CROP, 0, 64, 32, 48, 32},
            accepted_context{"lanczos", RESAMPLE_LANCZOS, 0, 32, 32, 64, 48},
            accepted_context{"sixtap", RESAMPLE_SIXTAP, 0, 32, 32, 48, 64}),
        ::testing::Values(extent_spoil{"out width -17", &resample_geometry::out_width, -17},
                          extent_spoil{"out width 0", &resample_geometry::out_width, 0},
                          extent_spoil{"out height min", &resample_geometry::out_height, int32_min},
                          extent_spoil{"in width 0", &resample_geometry::in_width, 0},
                          extent_spoil{"in height -1", &resample_geometry::in_height, -1},
                          extent_spoil{"window width 0", &resample_geometry::window_width, 0},
                          extent_spoil{"window height -2", &resample_geometry::window_height, -2})),
    [](const ::testing::TestParamInfo<ExtentBelowOne::ParamType>& info) {
        // googletest accepts only letters, digits and underscores in these names and needs them to
        // be unique. "crop" with "out width -17" becomes crop_out_width__17.
        std::string name =
            std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
