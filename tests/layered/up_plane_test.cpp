// Parameters of one plane of the enlarger: shifts, steps, start values and
// offsets for the field kinds, chroma phases, level above 30, and what they
// do to a plane.
#include <gtest/gtest.h>

#include <vector>

#include "layered/upsample_plane.h"
#include "up_test_helpers.h"

using namespace dsp_internal;

namespace {

using uptest::ctx_ptr;
using uptest::work_set;

// The geometry a context gives after set_param (sizes already aligned).
resample_geometry geometry_of(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h,
                              int32_t field_mode, int32_t level = 0) {
    ctx_ptr c(dsp_resample_init(in_w, in_h, out_w, out_h));
    c->field_mode = field_mode;
    c->geometry.level = level;
    EXPECT_EQ(dsp_resample_set_param(c.get(), in_w, in_h, out_w, out_h), 0);
    return c->geometry;
}

struct plane_numbers {
    int32_t shift_x, shift_y;
    uint32_t step_x, step_y, start_x, start_y;
    int32_t offset_x, offset_y, in_rows, out_rows, top_margin;
};

struct derive_case {
    const char* what;
    resample_geometry g;
    up_plane_flags flags;
    plane_numbers expected;
};

resample_geometry with_window_top(resample_geometry g, int32_t top) {
    g.window_top = top;
    return g;
}

std::vector<derive_case> derive_cases() {
    const up_plane_flags luma{0, 0, 0, 1, 0}, chroma{1, 0, 0, 1, 0};
    const up_plane_flags top{0, 0, 1, 1, 1}, bottom{0, 1, 1, 1, 1}, chroma_top{1, 0, 1, 1, 1};
    const resample_geometry two = geometry_of(16, 16, 32, 32, 0);
    const resample_geometry mode4 = geometry_of(32, 32, 32, 64, 4);
    const resample_geometry mode2 = with_window_top(geometry_of(32, 16, 32, 32, 2), 8);
    const resample_geometry mode3 = geometry_of(16, 16, 32, 32, 3, 31);
    // Steps of ratios 1 and 2, and the start of a ratio of 1 (centres on
    // centres), at 16 fractional bits.
    const uint32_t one = 1u << 16, half = 1u << 15, same = (1u << 15) + (1u << 11);
    return {
        {"luma, progressive 2x",
         two,
         luma,
         {16, 16, half, half, 9u << 11, 9u << 11, 8, 8, 16, 32, 0}},
        {"chroma, initial phases",
         two,
         chroma,
         {16, 16, half, half, 5u << 11, 9u << 11, 4, 8, 8, 16, 0}},
        {"field mode 4, top field",
         mode4,
         top,
         {16, 16, one, half, same, 5u << 11, 8, 4, 16, 32, 0}},
        {"field mode 4, bottom field",
         mode4,
         bottom,
         {16, 16, one, half, same, 13u << 11, 8, 12, 16, 32, 0}},
        {"field mode 2, window_top 8, luma",
         mode2,
         top,
         {16, 16, one, one, same, same, 8, 8, 16, 16, 4}},
        {"field mode 2, window_top 8, chroma",
         mode2,
         chroma_top,
         {16, 16, one, one, (1u << 14) + (1u << 11), (3u << 13) + (1u << 11), 4, 8, 8, 8, 2}},
        // ay = 6 and SH = 16 at 27 fractional bits: Q << 24 is 2^31.
        {"field mode 3, level 31, luma",
         mode3,
         bottom,
         {27, 27, 1u << 26, 1u << 27, (1u << 25) + (1u << 22), (1u << 27) + (1u << 22), 8, 8, 16,
          16, 0}},
    };
}

TEST(UpPlane, DerivesTheFilterParameters) {
    for (const derive_case& c : derive_cases()) {
        SCOPED_TRACE(c.what);
        up_plane_setup s;
        ASSERT_TRUE(derive_up_plane(c.g, c.flags, s));
        const plane_numbers& e = c.expected;
        EXPECT_EQ(s.filter.shift_x, e.shift_x);
        EXPECT_EQ(s.filter.shift_y, e.shift_y);
        EXPECT_EQ(s.filter.step_x, e.step_x);
        EXPECT_EQ(s.filter.step_y, e.step_y);
        EXPECT_EQ(s.filter.start_x, e.start_x);
        EXPECT_EQ(s.filter.start_y, e.start_y);
        EXPECT_EQ(s.filter.offset_x, e.offset_x);
        EXPECT_EQ(s.filter.offset_y, e.offset_y);
        EXPECT_EQ(s.filter.in_rows, e.in_rows);
        EXPECT_EQ(s.filter.out_rows, e.out_rows);
        EXPECT_EQ(s.filter.top_margin, e.top_margin);
    }
}

TEST(UpPlane, LevelAbove30TakesTheShiftsFromTheSizes) {
    struct shift_case {
        int32_t size, shift;
    };
    for (const shift_case& c : {shift_case{256, 23}, {257, 22}, {1, 31}, {16, 27}}) {
        resample_geometry g = geometry_of(16, 16, 32, 32, 0, 31);
        g.in_width = g.in_height = c.size;
        up_plane_setup s;
        ASSERT_TRUE(derive_up_plane(g, {0, 0, 0, 1, 0}, s));
        EXPECT_EQ(s.filter.shift_x, c.shift) << c.size;
        EXPECT_EQ(s.filter.shift_y, c.shift) << c.size;
    }
    // Level 30 keeps 16.
    resample_geometry g = geometry_of(16, 16, 32, 32, 0, 30);
    up_plane_setup s;
    ASSERT_TRUE(derive_up_plane(g, {0, 0, 0, 1, 0}, s));
    EXPECT_EQ(s.filter.shift_x, 16);
}

TEST(UpPlane, RefusesWhatWouldDivideByZero) {
    const resample_geometry base = geometry_of(16, 16, 32, 32, 0);
    up_plane_setup s;
    resample_geometry g = base;
    g.window_width = 1;  // chroma window width 0
    EXPECT_TRUE(derive_up_plane(g, {0, 0, 0, 1, 0}, s));
    EXPECT_FALSE(derive_up_plane(g, {1, 0, 0, 1, 0}, s));
    g = base;
    g.hi_progressive = 0;  // the vertical divisor halves: 3 / 2 / 2 = 0
    g.window_height = 3;
    EXPECT_FALSE(derive_up_plane(g, {1, 0, 1, 1, 1}, s));
    g = base;
    g.in_height = 1;  // no source row in a field
    g.lo_progressive = 0;
    EXPECT_FALSE(derive_up_plane(g, {0, 0, 0, 1, 0}, s));
    g = base;
    g.level = 31;  // 2^27 columns leave 4 fractional bits
    g.in_width = 1 << 27;
    EXPECT_FALSE(derive_up_plane(g, {0, 0, 0, 1, 0}, s));
}

// Runs one plane whose source rows are `column` in every source column and
// returns output column 3.
std::vector<int32_t> plane_column(const resample_geometry& g, const up_plane_flags& flags,
                                  const std::vector<int32_t>& column,
                                  bool start_in_32_bits = false) {
    up_plane_setup s;
    EXPECT_TRUE(derive_up_plane(g, flags, s));
    if (start_in_32_bits) {
        // The start value with the 32-bit products, which wrap here.
        const int32_t q = 8 * s.filter.in_rows;
        const int32_t dh = s.filter.in_rows;
        const uint32_t numerator =
            (static_cast<uint32_t>(q) << (s.filter.shift_y - 3)) + static_cast<uint32_t>(dh >> 1);
        s.filter.start_y = static_cast<uint32_t>(static_cast<int32_t>(numerator) / dh +
                                                 (1 << (s.filter.shift_y - 5)));
    }
    work_set ws(static_cast<int32_t>(s.picture_cols), static_cast<int32_t>(s.picture_rows));
    for (int32_t r = 0; r < s.filter.in_rows; ++r)
        for (int32_t x = 0; x < s.filter.in_cols; ++x) ws.at(r, x) = column[r];
    layered_upsample_plane(ws.w(), s);
    std::vector<int32_t> out;
    for (int32_t r = 0; r < s.result_rows; ++r) out.push_back(ws.at(r, 3));
    return out;
}

TEST(UpPlane, Level31StartValuesDoNotWrap) {
    // 16x16 -> 32x32, field mode 3, level 31, a ramp 10 * y: with the 32-bit
    // products start_y wraps to -130,023,423 and the column comes out
    // 89, 150, 89, 0, 0, 4, 9, 15, ...: garbage at the top, shifted 4 rows.
    std::vector<int32_t> ramp;
    for (int32_t y = 0; y < 16; ++y) ramp.push_back(10 * y);
    const up_plane_flags bottom{0, 1, 1, 1, 1};
    const std::vector<int32_t> level31 =
        plane_column(geometry_of(16, 16, 32, 32, 3, 31), bottom, ramp);
    ASSERT_EQ(level31.size(), 32u);
    EXPECT_EQ(std::vector<int32_t>(level31.begin(), level31.begin() + 4),
              (std::vector<int32_t>{1, 4, 9, 15}));
    const std::vector<int32_t> wrapped =
        plane_column(geometry_of(16, 16, 32, 32, 3, 31), bottom, ramp, true);
    EXPECT_EQ(std::vector<int32_t>(wrapped.begin(), wrapped.begin() + 8),
              (std::vector<int32_t>{89, 150, 89, 0, 0, 4, 9, 15}));
    // Power-of-two sizes give the same positions at level 0, where nothing
    // wraps: the whole column agrees.
    EXPECT_EQ(level31, plane_column(geometry_of(16, 16, 32, 32, 3, 0), bottom, ramp));
}

TEST(UpPlane, Level31ChromaStartValuesDoNotWrap) {
    // Chroma with out_chroma_phase_y 1: ay = 6, SH = 8 at 28 bits.
    std::vector<int32_t> ramp;
    for (int32_t y = 0; y < 8; ++y) ramp.push_back(20 * y + 5);
    resample_geometry g31 = geometry_of(16, 16, 32, 32, 3, 31);
    resample_geometry g0 = geometry_of(16, 16, 32, 32, 3, 0);
    g31.out_chroma_phase_y = g0.out_chroma_phase_y = 1;
    const up_plane_flags chroma_bottom{1, 1, 1, 1, 1};
    EXPECT_EQ(plane_column(g31, chroma_bottom, ramp), plane_column(g0, chroma_bottom, ramp));
}

TEST(UpPlane, OutputChromaPhaseShiftsTheChromaGrid) {
    // A chroma ramp 16 x doubled: with the initial phases (-1) the output
    // chroma grid sits a quarter output sample further left than with 0.
    resample_geometry g = geometry_of(16, 16, 32, 32, 0);
    for (int32_t phase : {-1, 0}) {
        g.out_chroma_phase_x = phase;
        up_plane_setup s;
        ASSERT_TRUE(derive_up_plane(g, {1, 0, 0, 1, 0}, s));
        work_set ws(16, 16);
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t x = 0; x < 8; ++x) ws.at(r, x) = 16 * x;
        layered_upsample_plane(ws.w(), s);
        const std::vector<int32_t> expected =
            phase == -1 ? std::vector<int32_t>{0, 6, 14, 22} : std::vector<int32_t>{0, 8, 16, 24};
        for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(ws.at(5, n), expected[n]) << phase;
    }
}

}  // namespace
