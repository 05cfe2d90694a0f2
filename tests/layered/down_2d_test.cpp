// The separable reduction on the work picture: positions, phases, clamping,
// the two passes and the single rounding at the end.
#include <gtest/gtest.h>

#include <vector>

#include "layered/down_test_support.h"
#include "layered/downsample_2d.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace {

using down_test::work_set;

// One direction of downsample_2d: extents, window and position parameters.
struct axis {
    int32_t out;
    int32_t in;
    int32_t before;  // window start
    int32_t after;   // margin past the window
    int32_t shift;
    uint32_t step;
    uint32_t init;
    int32_t offset;
};

void run(work_set& w, const axis& x, const axis& y) {
    const downsample_2d_params p{x.out,   y.out,   x.in,     y.in,    x.before, y.before,
                                 x.after, y.after, x.shift,  y.shift, x.step,   y.step,
                                 x.init,  y.init,  x.offset, y.offset};
    downsample_2d(w.get(), p);
}

// Luma positions of a whole-window reduction in -> out at 16 fractional
// bits: output n at (n + 1/2) * in / out - 1/2.
axis luma_axis(int32_t in, int32_t out) {
    const uint32_t step = ((static_cast<uint32_t>(in) << 16) + (out >> 1)) / out;
    const uint32_t init = ((static_cast<uint32_t>(2 * in) << 14) + (out >> 1)) / out + 2048;
    return {out, in, 0, 0, 16, step, init, 8};
}

TEST(Downsample2d, FlatPlanesStayFlatWithEverySetAndPhase) {
    // Ratios that select sets 0 to 7 in one direction or the other, with
    // start positions that run through all phases.
    const int32_t ins[] = {33, 40, 48, 60, 68, 84, 96, 130};
    for (int32_t i = 0; i < 8; ++i) {
        for (const int32_t level : {0, 77, 255}) {
            work_set w(130, 130);
            for (int32_t r = 0; r < ins[i]; ++r)
                for (int32_t c = 0; c < ins[7 - i]; ++c) w.at(r, c) = level;
            axis x = luma_axis(ins[7 - i], 32);
            axis y = luma_axis(ins[i], 32);
            x.init += 0x1357u << 8;
            y.offset = -3;
            run(w, x, y);
            for (int32_t r = 0; r < 32; ++r)
                for (int32_t c = 0; c < 32; ++c) ASSERT_EQ(w.at(r, c), level) << r << "," << c;
        }
    }
}

TEST(Downsample2d, RatioOneWithWholeSamplePositionsIsTheIdentity) {
    test::rng gen(7);
    work_set w(37, 29);
    std::vector<std::vector<int32_t>> input(29, std::vector<int32_t>(37));
    for (auto& row : input)
        for (auto& v : row) v = gen.uniform(0, 255);
    w.load(input);
    run(w, luma_axis(37, 37), luma_axis(29, 29));
    for (int32_t r = 0; r < 29; ++r) EXPECT_EQ(w.row(r, 37), input[static_cast<size_t>(r)]);
}

TEST(Downsample2d, HalvingARampLandsMidwayBetweenSamplePairs) {
    // Positions 8 + 32 n sixteenths: phase 8 of set 3 between samples 2n and
    // 2n + 1, so a ramp 4x becomes 8n + 2. Vertically the plane is flat.
    work_set w(32, 8);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 32; ++c) w.at(r, c) = 4 * c;
    const axis x = luma_axis(32, 16);
    EXPECT_EQ(x.step, 131072u);
    EXPECT_EQ(x.init, 67584u);
    run(w, x, luma_axis(8, 4));
    std::vector<int32_t> expected;
    for (int32_t n = 0; n < 16; ++n) expected.push_back(8 * n + 2);
    for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(w.row(r, 16), expected);
}

TEST(Downsample2d, TapsReachPastTheWindowIntoTheRestOfTheInput) {
    // Columns 8 ... 23 of a ramp 4x onto 8 outputs: positions 136 + 32 n
    // sixteenths, 34 + 8 n, with taps on columns 3 ... 28. Clamping to the
    // window instead of the input would bend both ends.
    work_set w(32, 1);
    for (int32_t c = 0; c < 32; ++c) w.at(0, c) = 4 * c;
    const axis x{8, 32, 8, 8, 16, 131072, 67584, 8 - 16 * 8};
    const axis y{1, 1, 0, 0, 16, 0, 0, 0};
    run(w, x, y);
    std::vector<int32_t> expected;
    for (int32_t n = 0; n < 8; ++n) expected.push_back(34 + 8 * n);
    EXPECT_EQ(w.row(0, 8), expected);
}

TEST(Downsample2d, PositionLeftOfSampleZeroUsesPhase15AndRepeatsTheEdge) {
    // p = -1: integer part -1, phase 15; taps on samples -6 ... -1 read
    // sample 0, so the weights are 132, -6, 2 on samples 0, 1, 2.
    work_set w(8, 1);
    w.load({{100, 50, 10, 0, 0, 0, 0, 0}});
    const axis x{1, 8, 0, 7, 16, 0, 0, 1};
    const axis y{1, 1, 0, 0, 16, 0, 0, 0};
    run(w, x, y);
    EXPECT_EQ(w.at(0, 0), 101);  // (132 * 100 - 300 + 20) / 128 = 100.94
}

TEST(Downsample2d, UnsignedAccumulatorWrapsAndShiftsLogically) {
    // Output 0 starts at 0xffff0000: shifted logically it lies far right of
    // the row (the last sample); one step later the accumulator has wrapped
    // to 0, sample 0.
    work_set w(4, 1);
    w.load({{11, 22, 33, 44}});
    const axis x{2, 4, 0, 2, 16, 0x10000u, 0xffff0000u, 0};
    const axis y{1, 1, 0, 0, 16, 0, 0, 0};
    run(w, x, y);
    EXPECT_EQ(w.row(0, 2), (std::vector<int32_t>{44, 11}));
}

struct rounding_case {
    int32_t v00, v01, v10, v11;
    int32_t expected;
};

void PrintTo(const rounding_case& k, std::ostream* os) {
    *os << k.v00 << ", " << k.v01 << ", " << k.v10 << ", " << k.v11;
}

class Downsample2dRounding : public ::testing::TestWithParam<rounding_case> {};

TEST_P(Downsample2dRounding, RoundsOnceAtTheEndHalvesUpAndClips) {
    // p = 1 in both directions on a 2 x 2 block: weights 123 and 5 per
    // direction, so the sum is 15129 v00 + 615 (v01 + v10) + 25 v11, and the
    // pass-1 values are not multiples of 128: rounding between the passes
    // would show.
    const rounding_case& k = GetParam();
    work_set w(2, 2);
    w.load({{k.v00, k.v01}, {k.v10, k.v11}});
    const axis x{1, 2, 0, 1, 16, 0, 4096, 0};
    const axis y{1, 2, 0, 1, 16, 0, 4096, 0};
    run(w, x, y);
    EXPECT_EQ(w.at(0, 0), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Sums, Downsample2dRounding,
                         ::testing::Values(rounding_case{4, -85, 0, -2, 0},   // 8191
                                           rounding_case{3, -63, 0, 62, 1},   // 8192
                                           rounding_case{4, -56, 0, -60, 2},  // 24576
                                           rounding_case{-1, 0, 0, 0, 0},     // -15129
                                           rounding_case{300, 300, 300, 300, 255}));

TEST(Downsample2d, EachDirectionChoosesItsOwnSet) {
    // A 4:1 reduction across and none down, on one bright sample at (4, 33).
    // Across, set 7 spreads it over outputs 7, 8 and 9 (taps 9, 5 and 1 of
    // phase 8: 10, 23, 5); down, set 0 phase 0 keeps it in row 4.
    work_set w(64, 9);
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 0; c < 64; ++c) w.at(r, c) = 0;
    w.at(4, 33) = 128;
    run(w, luma_axis(64, 16), luma_axis(9, 9));
    for (int32_t r = 0; r < 9; ++r) {
        std::vector<int32_t> expected(16, 0);
        if (r == 4) {
            expected[7] = 10;
            expected[8] = 23;
            expected[9] = 5;
        }
        EXPECT_EQ(w.row(r, 16), expected) << "row " << r;
    }
}

}  // namespace
