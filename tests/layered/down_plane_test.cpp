// Plane parameters of the reduction (positions, steps, offsets, shifts) and
// the field prefilter.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "layered/down_field_prefilter.h"
#include "layered/down_test_support.h"
#include "layered/downsample_plane.h"

using namespace dsp_internal;

namespace {

using down_test::work_set;

// A progressive reduction with the window covering the whole input and the
// phases a new context has.
resample_geometry reduction(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h) {
    resample_geometry g{};
    g.hi_progressive = g.lo_progressive = 1;
    g.in_width = in_w;
    g.in_height = in_h;
    g.out_width = out_w;
    g.out_height = out_h;
    g.window_width = in_w;
    g.window_height = in_h;
    g.out_chroma_phase_x = g.in_chroma_phase_x = -1;
    return g;
}

downsample_2d_params derive(const resample_geometry& g, bool is_chroma, bool bottom = false) {
    downsample_2d_params p{};
    EXPECT_TRUE(derive_down_plane_parameters(g, is_chroma, bottom, p));
    return p;
}

struct parameter_case {
    const char* name;
    resample_geometry g;
    bool is_chroma;
    int32_t shift_x, shift_y;
    uint32_t step_x, step_y, init_x, init_y;
    int32_t offset_x, offset_y;
};

void PrintTo(const parameter_case& k, std::ostream* os) { *os << k.name; }

class DownPlaneParameters : public ::testing::TestWithParam<parameter_case> {};

TEST_P(DownPlaneParameters, MatchTheFixedPointFormulas) {
    const parameter_case& k = GetParam();
    const downsample_2d_params p = derive(k.g, k.is_chroma);
    EXPECT_EQ(p.shift_x, k.shift_x);
    EXPECT_EQ(p.shift_y, k.shift_y);
    EXPECT_EQ(p.step_x, k.step_x);
    EXPECT_EQ(p.step_y, k.step_y);
    EXPECT_EQ(p.init_x, k.init_x);
    EXPECT_EQ(p.init_y, k.init_y);
    EXPECT_EQ(p.offset_x, k.offset_x);
    EXPECT_EQ(p.offset_y, k.offset_y);
}

resample_geometry with_level(resample_geometry g, int32_t level) {
    g.level = level;
    return g;
}

resample_geometry with_out_phase_y(resample_geometry g, int32_t phase) {
    g.out_chroma_phase_y = phase;
    return g;
}

const parameter_case parameter_cases[] = {
    // 2:1, luma: positions 8 + 32 n sixteenths.
    {"luma_2to1", reduction(64, 64, 32, 32), false, 16, 16, 131072, 131072, 67584, 67584, 8, 8},
    // 2:1, chroma with phases x -1, y 0 on both sides: 4 + 32 n across.
    {"chroma_2to1", reduction(64, 64, 32, 32), true, 16, 16, 131072, 131072, 34816, 67584, 4, 8},
    // level 31: the shift leaves room for the window; 1920 needs 11 bits.
    {"luma_level31", with_level(reduction(1920, 1088, 960, 544), 31), false, 20, 20, 2097152,
     2097152, 1081344, 1081344, 8, 8},
    {"chroma_level31", with_level(reduction(1920, 1088, 960, 544), 31), true, 21, 21, 4194304,
     4194304, 1114112, 2162688, 4, 8},
    // level 31 with out_chroma_phase_y 2: ((2 + 2) * 32) << 24 is 2^31, which
    // a 32-bit start value would wrap; the position stays 24 + 32 n.
    {"chroma_level31_phase2", with_level(with_out_phase_y(reduction(64, 64, 32, 32), 2), 31), true,
     26, 26, 1u << 27, 1u << 27, (1u << 25) + (1u << 21), (1u << 27) + (1u << 21), 4, 8},
    {"chroma_level0_phase2", with_out_phase_y(reduction(64, 64, 32, 32), 2), true, 16, 16, 131072,
     131072, 34816, 133120, 4, 8},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownPlaneParameters, ::testing::ValuesIn(parameter_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DownPlaneParameters, FieldInputCountsFieldRowsForAProgressiveOutput) {
    // One field of a 64-row frame onto 32 progressive rows: the field rows
    // are the input rows, and the top field maps onto them one to one.
    resample_geometry g = reduction(64, 64, 64, 32);
    g.hi_progressive = 0;
    g.hi_is_field = 1;
    const downsample_2d_params top = derive(g, false, false);
    EXPECT_EQ(top.in_rows, 32);
    EXPECT_EQ(top.out_rows, 32);
    EXPECT_EQ(top.step_y, 65536u);
    EXPECT_EQ(top.init_y, 34816u);  // >> 12 gives 8
    EXPECT_EQ(top.offset_y, 8);     // so field row n sits at 16 n
    // The bottom field lies half a field row lower.
    EXPECT_EQ(derive(g, false, true).offset_y, 16);
}

TEST(DownPlaneParameters, LargeWindowsAtLevel31KeepAShiftOfAtLeastFive) {
    // 31 - bitlen(2^28 - 1) would be 3; the steps then wrap modulo 2^32 as
    // they do for any window too large for 16 fractional bits.
    resample_geometry g = with_level(reduction(64, 64, 32, 32), 31);
    g.window_width = 1 << 28;
    g.window_height = std::numeric_limits<int32_t>::min();
    const downsample_2d_params p = derive(g, false);
    EXPECT_EQ(p.shift_x, 5);
    EXPECT_EQ(p.shift_y, 31);  // bitlen of a negative value is 0
}

TEST(DownPlaneParameters, OddInterlacedOutputHeightGivesTheTopFieldTheLastRow) {
    resample_geometry g = reduction(16, 34, 16, 17);
    g.lo_progressive = g.hi_progressive = 0;
    EXPECT_EQ(derive(g, false, false).out_rows, 9);
    EXPECT_EQ(derive(g, false, true).out_rows, 8);
    g.out_height = 18;
    EXPECT_EQ(derive(g, false, false).out_rows, 9);
    EXPECT_EQ(derive(g, false, true).out_rows, 9);
}

TEST(DownPlaneParameters, RefusesPlanesWithNothingToDivideByOrClampInto) {
    const auto refused = [](const resample_geometry& g, bool is_chroma) {
        downsample_2d_params p{};
        return !derive_down_plane_parameters(g, is_chroma, false, p);
    };
    EXPECT_FALSE(refused(reduction(64, 64, 32, 32), true));
    EXPECT_TRUE(refused(reduction(64, 64, 0, 32), false));
    EXPECT_TRUE(refused(reduction(64, 64, 1, 32), true));  // chroma width 0
    EXPECT_TRUE(refused(reduction(1, 64, 16, 16), true));  // no chroma column to read
    resample_geometry field_of_two_rows = reduction(64, 2, 16, 16);
    field_of_two_rows.hi_progressive = 0;  // chroma: one frame row, no field row
    EXPECT_TRUE(refused(field_of_two_rows, true));
    EXPECT_FALSE(refused(field_of_two_rows, false));
    // Phases and windows this large put the start value beyond 64 bits.
    resample_geometry huge = reduction(64, 64, 32, 32);
    huge.out_chroma_phase_x = std::numeric_limits<int32_t>::max();
    huge.window_width = std::numeric_limits<int32_t>::max();
    EXPECT_TRUE(refused(huge, true));
}

TEST(FieldPrefilter, AlternatingRowsBecomeMidGreyInsideTheFrame) {
    // Even rows 0, odd rows 255: the taps at odd distances sum to 32 of 64.
    constexpr int32_t field_rows = 12;
    for (const bool bottom : {false, true}) {
        work_set w(3, 2 * field_rows);
        for (int32_t r = 0; r < 2 * field_rows; ++r)
            for (int32_t c = 0; c < 3; ++c) w.at(r, c) = r % 2 == 0 ? 0 : 255;
        field_prefilter(w.get(), 3, field_rows, bottom);
        for (int32_t k = 3; k < field_rows - 3; ++k)
            EXPECT_EQ(w.row(k, 3), std::vector<int32_t>(3, 128)) << "field row " << k;
        // Top field row 0: frame rows -6 ... 0 repeat row 0 (0); rows 1, 3
        // and 5 weigh 19 - 3 + 0, so 255 * 16 / 64.
        if (!bottom) {
            EXPECT_EQ(w.row(0, 3), std::vector<int32_t>(3, 64));
        }
    }
}

TEST(FieldPrefilter, FieldRowsCentreOnTheirFrameRows) {
    // A frame whose only bright row is 10: the top field's row 5 sits on it
    // (centre tap 26), the bottom field's rows 4 and 5 lie one frame row
    // away (taps 19).
    work_set top(1, 20);
    work_set bottom(1, 20);
    for (int32_t r = 0; r < 20; ++r) top.at(r, 0) = bottom.at(r, 0) = r == 10 ? 128 : 0;
    field_prefilter(top.get(), 1, 10, false);
    field_prefilter(bottom.get(), 1, 10, true);
    EXPECT_EQ(top.at(5, 0), 52);
    EXPECT_EQ(bottom.at(4, 0), 38);
    EXPECT_EQ(bottom.at(5, 0), 38);
}

}  // namespace
