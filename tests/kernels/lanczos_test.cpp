// Lanczos-3 enlargement: the line filter's numbers and the plane passes.
#include <gtest/gtest.h>

#include "kernels/lanczos_plane.h"
#include "kernels/work_fixture.h"

using namespace dsp_internal;

namespace {

using kernels_test::block;

std::vector<int32_t> scale_line(const std::vector<int32_t>& in, int32_t m, int64_t step) {
    kernels_test::work_set w(1024, 1);
    for (size_t i = 0; i < in.size(); ++i) w.get().line[i] = in[i];
    lanczos_scale_line(w.get(), static_cast<int32_t>(in.size()), m, step);
    return std::vector<int32_t>(w.get().line_out, w.get().line_out + m);
}

struct line_case {
    const char* name;
    std::vector<int32_t> in;
    int32_t m;
    std::vector<int32_t> expected;
};

class LanczosLine : public ::testing::TestWithParam<line_case> {};

TEST_P(LanczosLine, ScalesToTheWindowLength) {
    const line_case& t = GetParam();
    const int32_t n = static_cast<int32_t>(t.in.size());
    EXPECT_EQ(scale_line(t.in, t.m, lanczos_step(n, t.m)), t.expected);
}

// Doubling (step 2048): even outputs copy; odd output 2k+1 weighs samples
// k-2 ... k+3 with 100, -553, 2500, 2500, -553, 100 (sum 4094). On a level of
// 128 with one sample of 255 at index 5 the odd outputs are
// (128 * 4094 + 127 * w) >> 12: 131 for w = 100, 110 for -553, 205 for 2500,
// and 127 away from it.
INSTANTIATE_TEST_SUITE_P(
    Examples, LanczosLine,
    ::testing::Values(
        line_case{"EqualLengthsCopy", {3, 250, 17, 99, 0, 255}, 6, {3, 250, 17, 99, 0, 255}},
        line_case{"StepDoubled",
                  {0, 0, 0, 255, 255, 255},
                  12,
                  {0, 6, 0, 0, 0, 127, 255, 255, 255, 248, 255, 254}},
        line_case{"HalfPositionWeights",
                  {128, 128, 128, 128, 128, 255, 128, 128, 128, 128, 128, 128},
                  24,
                  {128, 127, 128, 127, 128, 131, 128, 110, 128, 205, 255, 205,
                   128, 110, 128, 131, 128, 127, 128, 127, 128, 127, 128, 127}}),
    [](const ::testing::TestParamInfo<line_case>& i) { return std::string(i.param.name); });

// 352 -> 528: the step is 8192 / 3 truncated, so output 3 lies at 8190, 2/4096
// of a sample before input 2, and is interpolated: 255 * 4096 from input 2
// and -255 from input 4 (weight -1 at distance 8194) give 254, not 255.
TEST(LanczosLine, TruncatedStepFallsShortOfWholeSamples) {
    ASSERT_EQ(lanczos_step(352, 528), 2730);
    std::vector<int32_t> in(352, 255);
    in[0] = in[1] = in[3] = 0;
    EXPECT_EQ(scale_line(in, 4, 2730)[3], 254);
}

// The half-position weights sum to 4094 and each pass truncates, so a flat
// plane of 200 doubled is 200 / 199 on even rows and 199 / 198 on odd rows.
TEST(LanczosPlane, FlatPlaneDoubledLosesALevelAtHalfPositions) {
    kernels_test::work_set w(12, 8);
    kernels_test::put_block(w.get(), block(4, std::vector<int32_t>(6, 200)));
    lanczos_scale_plane(enlarge_sizes{6, 4, 12, 8, 12, 8, 12, 8}, w.get());
    const block out = kernels_test::get_block(w.get(), 8, 12);
    for (int32_t r = 0; r < 8; ++r) {
        for (int32_t c = 0; c < 12; ++c) {
            EXPECT_EQ(out[r][c], 200 - (r & 1) - (c & 1)) << r << "," << c;
        }
    }
}

}  // namespace
