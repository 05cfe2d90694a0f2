// The any-ratio enlargers with a window that differs from the output: the
// outputs keep the positions the window gives, only the stored part is
// computed, and stored samples past the window repeat its last ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/routines.h"
#include "kernels/lanczos_plane.h"
#include "kernels/sixtap_plane.h"
#include "kernels/work_fixture.h"

using namespace dsp_internal;

namespace {

using kernels_test::block;

// One row of function pointers per method lets the same test body run both. The plane entry serves
// as the reference for the picture entry.
struct enlarger {
    const char* name;
    bool (*extent)(const resample_geometry&, const picture_planes&, work_extent&);
    void (*picture)(const resample_geometry&, work_buffers&, const picture_planes&);
    void (*plane)(const enlarge_sizes&, work_buffers&);
};

const enlarger enlargers[] = {
    {"Lanczos", lanczos_extent, lanczos_upsample_picture, lanczos_scale_plane},
    {"Sixtap", sixtap_extent, sixtap_upsample_picture, sixtap_scale_plane},
};

struct window_case {
    const char* name;
    // The window sets the scale and the output sets how much is stored, so the two may differ in
    // either direction.
    int32_t window_w, window_h;  // luma; the input is 16 x 16
    int32_t out_w, out_h;
};

const window_case windows[] = {
    // What the alignment gives for an odd output: 16 x 16 -> 33 x 17.
    {"WiderAndTallerThanTheOutput", 34, 18, 33, 17},
    {"NarrowerAndShorterThanTheOutput", 20, 12, 24, 14},
};

// GoogleTest finds these overloads through the argument type and prints the name of a failing
// parameter instead of its raw bytes.
void PrintTo(const enlarger& e, std::ostream* os) { *os << e.name; }
void PrintTo(const window_case& w, std::ostream* os) { *os << w.name; }

class EnlargeWindow : public ::testing::TestWithParam<std::tuple<enlarger, window_case>> {};

// The window-sized result of one plane, computed whole.
block whole_window(const enlarger& e, const block& in, int32_t window_w, int32_t window_h) {
    // The work set must also hold the input, which can be larger than the window: a window of 12
    // rows still needs 16.
    kernels_test::work_set w(std::max(window_w, 16), std::max(window_h, 16));
    kernels_test::put_block(w.get(), in);
    const auto in_w = static_cast<int32_t>(in[0].size());
    const auto in_h = static_cast<int32_t>(in.size());
    // The window size is passed for all the later sizes too, so nothing is cut off or repeated in
    // this reference.
    e.plane({in_w, in_h, window_w, window_h, window_w, window_h, window_w, window_h}, w.get());
    return kernels_test::get_block(w.get(), window_h, window_w);
}

TEST_P(EnlargeWindow, StoredBlockFollowsTheWindowPositions) {
    const enlarger& e = std::get<0>(GetParam());
    const window_case& t = std::get<1>(GetParam());
    test::test_picture picture = test::make_test_picture(16, 16, t.out_w, t.out_h);
    test::rng gen(21);
    test::fill_random(picture, gen);
    resample_geometry g = kernels_test::plain_geometry(16, 16, t.out_w, t.out_h);
    // Only the window changes; the picture's buffers stay sized for the output, so a routine that
    // stored the whole 34 x 18 window would write more than 33 x 17 samples.
    g.window_width = t.window_w;
    g.window_height = t.window_h;

    block expected[3];
    // The references are computed first because the picture call overwrites the planes they are
    // read from.
    for (int p = 0; p < 3; ++p) {
        const int s = p > 0 ? 1 : 0;
        expected[p] =
            whole_window(e, kernels_test::plane_block(picture.primary[p], 16 >> s, 16 >> s),
                         t.window_w >> s, t.window_h >> s);
    }
    const picture_planes planes = kernels_test::primary_planes(picture);
    work_extent need{};
    ASSERT_TRUE(e.extent(g, planes, need));
    // The work set follows the stored block, not the window.
    EXPECT_EQ(need.width, std::max(16, t.out_w));
    EXPECT_EQ(need.height, std::max(16, t.out_h));
    kernels_test::work_set w(static_cast<int32_t>(need.width), static_cast<int32_t>(need.height));
    e.picture(g, w.get(), planes);

    for (int p = 0; p < 3; ++p) {
        const int s = p > 0 ? 1 : 0;
        // With a 20 x 12 window and a 24 x 14 output, luma columns 20 to 23 repeat column 19 and
        // rows 12 and 13 repeat row 11. With the 34 x 18 window the clamp has no effect and the
        // last column and row are simply not stored.
        const int32_t last_row = (t.window_h >> s) - 1;
        const int32_t last_col = (t.window_w >> s) - 1;
        for (int32_t r = 0; r < t.out_h >> s; ++r) {
            for (int32_t c = 0; c < t.out_w >> s; ++c) {
                ASSERT_EQ(picture.primary[p].at(r, c),
                          expected[p][std::min(r, last_row)][std::min(c, last_col)])
                    << "plane " << p << " at " << r << "," << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, EnlargeWindow,
                         ::testing::Combine(::testing::ValuesIn(enlargers),
                                            ::testing::ValuesIn(windows)),
                         [](const ::testing::TestParamInfo<EnlargeWindow::ParamType>& i) {
                             // The joined name, such as LanczosNarrowerAndShorterThanTheOutput,
                             // must be unique and free of spaces and dashes for GoogleTest to
                             // accept it.
                             return std::string(std::get<0>(i.param).name) +
                                    std::get<1>(i.param).name;
                         });

// Every pass divides by its input and window lengths, chroma by the halved
// ones.
TEST(EnlargeExtent, RefusesLengthsBelowOneInAnyPlane) {
    const test::test_picture picture = test::make_test_picture(16, 16, 32, 32);
    const picture_planes planes = kernels_test::primary_planes(picture);
    struct bad {
        int32_t in_w, in_h, window_w, window_h;
    };
    // Each case spoils one length only. A width of 1 is enough for luma but leaves chroma 1 >> 1 =
    // 0 samples; the 0 and the -4 already fail in luma.
    for (const bad& b :
         {bad{1, 16, 32, 32}, bad{16, 0, 32, 32}, bad{16, 16, 1, 32}, bad{16, 16, 32, -4}}) {
        resample_geometry g = kernels_test::plain_geometry(b.in_w, b.in_h, 32, 32);
        g.window_width = b.window_w;
        g.window_height = b.window_h;
        for (const enlarger& e : enlargers) {
            work_extent need{};
            EXPECT_FALSE(e.extent(g, planes, need))
                << e.name << " " << b.in_w << "x" << b.in_h << " window " << b.window_w << "x"
                << b.window_h;
        }
    }
}

}  // namespace
