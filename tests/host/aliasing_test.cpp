// Large reductions run as stages of at most 2x so that detail above the
// output's Nyquist limit does not fold back: on a zone plate, the luma left
// where the plate is beyond that limit (ideally flat) stays at or below what
// ffmpeg's lanczos scaler leaves on the same plate and sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/host_frames.h"

namespace {

constexpr int32_t plate_w = 1920, plate_h = 1080;

// A circular zone plate whose local frequency is radius / 2400 cycles per
// sample: 0.46 at the corners, inside the source's own Nyquist limit.
double plate_frequency(double x, double y) {
    const double dx = x - (plate_w - 1) / 2.0, dy = y - (plate_h - 1) / 2.0;
    return std::sqrt(dx * dx + dy * dy) / 2400.0;
}

test_frame zone_plate() {
    test_frame f = make_frame(plate_w, plate_h, 128);
    for (int32_t y = 0; y < plate_h; ++y)
        for (int32_t x = 0; x < plate_w; ++x) {
            const double dx = x - (plate_w - 1) / 2.0, dy = y - (plate_h - 1) / 2.0;
            f.at(0, x, y) = static_cast<uint8_t>(
                std::lround(128 + 96 * std::cos(M_PI * (dx * dx + dy * dy) / 2400.0)));
        }
    return f;
}

// Standard deviation of output luma where the plate is above 1.1 times the
// output's Nyquist limit.
double alias_residue(const test_frame& out) {
    const double kx = double(plate_w) / out.width, ky = double(plate_h) / out.height;
    double sum = 0, sum2 = 0;
    long n = 0;
    for (int32_t r = 0; r < out.height; ++r)
        for (int32_t c = 0; c < out.width; ++c) {
            if (plate_frequency((c + 0.5) * kx - 0.5, (r + 0.5) * ky - 0.5) <
                1.1 * 0.5 / std::min(kx, ky))
                continue;
            const double v = out.at(0, c, r);
            sum += v;
            sum2 += v * v;
            ++n;
        }
    if (n == 0) return 0;
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sum2 / n - mean * mean));
}

struct alias_case {
    int32_t factor;
    double lanczos_residue;  // ffmpeg -vf scale=W:H:flags=lanczos on the same plate
};

class HostAliasing : public ::testing::TestWithParam<alias_case> {};

TEST_P(HostAliasing, StagedReductionAliasesNoMoreThanLanczos) {
    const alias_case& c = GetParam();
    const int32_t ow = plate_w / c.factor / 2 * 2, oh = plate_h / c.factor / 2 * 2;
    dsp_host_settings s;
    dsp_host_settings_init(&s, plate_w, plate_h, ow, oh);
    std::vector<test_frame> src{zone_plate()};
    const std::vector<test_frame> out = host_resize(s, src);
    ASSERT_EQ(out.size(), 1u);
    const double residue = alias_residue(out[0]);
    RecordProperty("residue", std::to_string(residue));
    EXPECT_LE(residue, c.lanczos_residue) << plan_text(s);
}

INSTANTIATE_TEST_SUITE_P(Factors, HostAliasing,
                         ::testing::Values(alias_case{3, 11.67}, alias_case{4, 7.96},
                                           alias_case{6, 5.12}, alias_case{8, 3.61},
                                           alias_case{10, 2.91}),
                         [](const ::testing::TestParamInfo<alias_case>& info) {
                             return "reduce_" + std::to_string(info.param.factor) + "x";
                         });

// The single call keeps the library's own filter at any ratio, which is
// what the option is for: at 10x it aliases far more than the stages.
TEST(HostAliasing, SingleCallKeepsTheLibrarysFilter) {
    dsp_host_settings s;
    dsp_host_settings_init(&s, plate_w, plate_h, 192, 108);
    std::vector<test_frame> src{zone_plate()};
    const double staged = alias_residue(host_resize(s, src)[0]);
    s.single_call = 1;
    const double single = alias_residue(host_resize(s, src)[0]);
    RecordProperty("single_call_residue", std::to_string(single));
    EXPECT_GT(single, 2 * staged);
}

}  // namespace
