// The host's output lands on the centre-aligned grid of the sitings in use:
// a band-limited scene sampled at the exact luma and chroma positions of the
// input is resized, and the shift of the output against the same scene at
// the ideal output positions is fitted per region. Every region of every
// plane must sit within 1/32 of a sample of the coarser grid (the output's
// when reducing, the input's when enlarging), in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/host_frames.h"

namespace {

struct siting {
    const char* name;
    int32_t x, y;
};
const siting sitings[] = {{"center", 0, 0}, {"left", -1, 0}, {"topleft", -1, -1}};

// A sum of cosines in picture coordinates (0..1 across each axis), each
// period a couple of dozen samples of the coarser grid, so that every filter
// passes it nearly unchanged and fields still resolve it.
struct scene {
    double kx1, kx2, ky1, ky2;  // cycles per picture
    double value(double s, double t) const {
        return 128 + 34 * std::cos(2 * M_PI * kx1 * s + 0.3) + 24 * std::cos(2 * M_PI * kx2 * s + 1.1) +
               30 * std::cos(2 * M_PI * ky1 * t + 0.7) + 20 * std::cos(2 * M_PI * ky2 * t + 2.0);
    }
    double ds(double s) const {
        return -34 * 2 * M_PI * kx1 * std::sin(2 * M_PI * kx1 * s + 0.3) -
               24 * 2 * M_PI * kx2 * std::sin(2 * M_PI * kx2 * s + 1.1);
    }
    double dt(double t) const {
        return -30 * 2 * M_PI * ky1 * std::sin(2 * M_PI * ky1 * t + 0.7) -
               20 * 2 * M_PI * ky2 * std::sin(2 * M_PI * ky2 * t + 2.0);
    }
};

// Position of sample n of a plane, in picture coordinates: luma centres, or
// chroma centres by the siting phase (quarters of a chroma sample).
double position(int plane, int32_t n, int32_t luma_extent, int32_t phase) {
    if (plane == 0) return (n + 0.5) / luma_extent;
    return (2.0 * n + (phase + 2) / 2.0) / luma_extent;
}

test_frame sample_scene(const scene& sc, int32_t w, int32_t h, siting si) {
    test_frame f = make_frame(w, h);
    for (int i = 0; i < 3; ++i)
        for (int32_t y = 0; y < f.plane_height(i); ++y)
            for (int32_t x = 0; x < f.plane_width(i); ++x) {
                const double v = sc.value(position(i, x, w, si.x), position(i, y, h, si.y));
                f.at(i, x, y) = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
            }
    return f;
}

// Solves the 4x4 normal equations by Gaussian elimination.
bool solve4(double a[4][5]) {
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        if (std::fabs(a[pivot][c]) < 1e-9) return false;
        for (int k = 0; k < 5; ++k) std::swap(a[c][k], a[pivot][k]);
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = 0; k < 5; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) a[r][4] /= a[r][r];
    return true;
}

struct geometry_case {
    int32_t in_w, in_h, out_w, out_h;
    bool interlaced;
    bool fields_to_frames = false;  // each field of the input becomes a progressive frame
};

std::string case_name(const geometry_case& c) {
    return std::to_string(c.in_w) + "x" + std::to_string(c.in_h) + (c.interlaced ? "i" : "p") +
           "_to_" + std::to_string(c.out_w) + "x" + std::to_string(c.out_h) +
           (c.fields_to_frames ? "p_frames" : "");
}

const geometry_case cases[] = {
    {960, 540, 1280, 720, false},   {1280, 720, 960, 540, false},  {1920, 1080, 2560, 1440, false},
    {720, 576, 640, 360, false},    {640, 360, 720, 576, false},   {1920, 1080, 1000, 562, false},
    {853, 479, 1280, 719, false},   {720, 576, 960, 540, false},   {640, 360, 1280, 720, false},
    {1280, 720, 640, 360, false},   {480, 270, 1440, 810, false},  {1440, 810, 480, 270, false},
    {1920, 1080, 1280, 720, false}, {1280, 720, 1920, 1080, false}, {1920, 1080, 720, 576, false},
    {720, 576, 1920, 1080, false},  {640, 360, 640, 360, false},   {355, 201, 161, 97, false},
    {161, 97, 355, 201, false},     {1920, 1080, 480, 270, false}, {720, 576, 720, 1152, true},
    {1920, 1080, 1280, 720, true},  {720, 576, 640, 480, true},    {1920, 1080, 1920, 1080, true},
    {720, 480, 1920, 1080, true},   {1920, 1080, 480, 540, true},
    {720, 576, 720, 576, true, true}, {720, 576, 1024, 576, true, true},
    {1920, 1080, 1280, 720, true, true}, {720, 480, 1280, 720, true, true},
};

// The library rounds each position to the nearest sixteenth, halves up: at
// ratios whose positions all fall on halves that alone shifts the grid by
// exactly 1/32. The fit itself is good to about 1/500.
constexpr double allowed_shift = 1.0 / 32 + 1.0 / 256;

class HostGeometry : public ::testing::TestWithParam<std::tuple<geometry_case, int, int>> {};

TEST_P(HostGeometry, RegionsSitOnTheIdealGrid) {
    const geometry_case& c = std::get<0>(GetParam());
    const siting in_s = sitings[std::get<1>(GetParam())];
    const siting out_s = sitings[std::get<2>(GetParam())];
    dsp_host_settings s;
    dsp_host_settings_init(&s, c.in_w, c.in_h, c.out_w, c.out_h);
    s.field_mode = c.fields_to_frames ? DSP_HOST_FIELDS_TO_FRAMES_TFF
                   : c.interlaced     ? DSP_HOST_INTERLACED
                                      : DSP_HOST_PROGRESSIVE;
    s.in_chroma_phase_x = in_s.x;
    s.in_chroma_phase_y = in_s.y;
    s.out_chroma_phase_x = out_s.x;
    s.out_chroma_phase_y = out_s.y;

    const int32_t coarse_w = std::min(c.in_w, c.out_w), coarse_h = std::min(c.in_h, c.out_h);
    const scene sc{coarse_w / 24.0, coarse_w / 37.0, coarse_h / 26.0, coarse_h / 41.0};
    std::vector<test_frame> src{sample_scene(sc, c.in_w, c.in_h, in_s)};
    const std::vector<test_frame> frames = host_resize(s, src);
    ASSERT_EQ(frames.size(), c.fields_to_frames ? 2u : 1u);

    // Both frames a still scene's fields make are that scene.
    for (size_t frame = 0; frame < frames.size(); ++frame)
    for (int i = 0; i < 3; ++i) {
        const std::vector<test_frame> out{frames[frame]};
        const int32_t w = out[0].plane_width(i), h = out[0].plane_height(i);
        const double cw = i == 0 ? coarse_w : coarse_w / 2.0;  // coarse samples across the plane
        // A field's own grid is its rows: an interlaced picture is measured
        // per field in field rows.
        const double ch = (i == 0 ? coarse_h : coarse_h / 2.0) / (c.interlaced ? 2 : 1);
        // Edges repeat their samples, which no scene does: keep the filters'
        // reach away from the regions.
        const int32_t mx = static_cast<int32_t>(std::ceil(6 * std::max(1.0, double(c.out_w) / c.in_w)));
        const int32_t my = static_cast<int32_t>(std::ceil(6 * std::max(1.0, double(c.out_h) / c.in_h)));
        const int rx = w - 2 * mx >= 96 ? 3 : 1, ry = h - 2 * my >= 96 ? 3 : 1;
        if (w - 2 * mx < 16 || h - 2 * my < 16) continue;
        // Fields are fitted apart: a pull of the two fields in opposite
        // directions would cancel in a fit over both.
        const bool by_field = c.interlaced && !c.fields_to_frames;
        for (int field = 0; field < (by_field ? 2 : 1); ++field)
        for (int gy = 0; gy < ry; ++gy)
            for (int gx = 0; gx < rx; ++gx) {
                const int32_t x0 = mx + (w - 2 * mx) * gx / rx, x1 = mx + (w - 2 * mx) * (gx + 1) / rx;
                const int32_t y0 = my + (h - 2 * my) * gy / ry, y1 = my + (h - 2 * my) * (gy + 1) / ry;
                double a[4][5] = {};
                for (int32_t y = y0; y < y1; ++y) {
                    if (by_field && (y & 1) != field) continue;
                    for (int32_t x = x0; x < x1; ++x) {
                        const double ps = position(i, x, c.out_w, out_s.x);
                        const double pt = position(i, y, c.out_h, out_s.y);
                        const double ideal = sc.value(ps, pt);
                        const double basis[4] = {sc.ds(ps) / cw, sc.dt(pt) / ch, ideal - 128, 1};
                        const double diff = out[0].at(i, x, y) - ideal;
                        for (int r = 0; r < 4; ++r) {
                            for (int k = 0; k < 4; ++k) a[r][k] += basis[r] * basis[k];
                            a[r][4] += basis[r] * diff;
                        }
                    }
                }
                ASSERT_TRUE(solve4(a));
                EXPECT_LE(std::fabs(a[0][4]), allowed_shift)
                    << "frame " << frame << " plane " << i << " field " << field << " region " << gx << "," << gy << " horizontal shift\n"
                    << plan_text(s);
                EXPECT_LE(std::fabs(a[1][4]), allowed_shift)
                    << "frame " << frame << " plane " << i << " field " << field << " region " << gx << "," << gy << " vertical shift\n"
                    << plan_text(s);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HostGeometry,
    ::testing::Combine(::testing::ValuesIn(cases), ::testing::Range(0, 3), ::testing::Range(0, 3)),
    [](const ::testing::TestParamInfo<HostGeometry::ParamType>& info) {
        return case_name(std::get<0>(info.param)) + "_" + sitings[std::get<1>(info.param)].name +
               "_to_" + sitings[std::get<2>(info.param)].name;
    });

}  // namespace

