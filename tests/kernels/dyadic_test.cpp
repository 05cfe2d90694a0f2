// Dyadic resampling: the plane filters' numbers, the stage cascade and the
// geometry it accepts.
#include <gtest/gtest.h>

#include <cstring>

#include "core/routines.h"
#include "kernels/dyadic_plane.h"
#include "kernels/work_fixture.h"

using namespace dsp_internal;

namespace {

using kernels_test::block;

// The two doubling filters differ in their weights: between 0 and 255 both give 128, but one
// sample further out luma still rings while chroma is already flat.
enum class filter { luma_double, chroma_double, halve };

struct plane_case {
    const char* name;
    filter kind;
    std::vector<int32_t> row;       // the input: one row
    // Luma values are clipped to 0..255. In LumaRinging the value after sample 1 is (-5 * 255 +
    // 255) / 32, which is negative and becomes 0; the one after sample 4 is 31 * 255 / 32, which
    // rounds to 247.
    std::vector<int32_t> expected;  // every output row
    int32_t out_rows;
};

// Expects at least one row and rows of equal length, since the size of the result is taken from
// the first row.
block transpose(const block& b) {
    block t(b[0].size(), std::vector<int32_t>(b.size()));
    for (size_t r = 0; r < b.size(); ++r)
        for (size_t c = 0; c < b[r].size(); ++c) t[c][r] = b[r][c];
    return t;
}

// Loads the block into a work set, filters it there and reads the result back from the same set.
// Its 32 x 32 samples limit a doubled input to 16 samples a side; the longest line in the table,
// 12 samples, is halved.
block run_filter(filter kind, const block& in) {
    kernels_test::work_set w(32, 32);
    kernels_test::put_block(w.get(), in);
    const auto height = static_cast<int32_t>(in.size());
    const auto width = static_cast<int32_t>(in[0].size());
    if (kind == filter::halve) {
        dyadic_halve_plane(w.get(), width, height);
        return kernels_test::get_block(w.get(), height >> 1, width >> 1);
    }
    dyadic_double_plane(w.get(), width, height, kind == filter::chroma_double);
    return kernels_test::get_block(w.get(), 2 * height, 2 * width);
}

class DyadicPlane : public ::testing::TestWithParam<plane_case> {};

// The halving rows are two identical rows; one input row doubles to two.
TEST_P(DyadicPlane, RowsAndTheirTransposes) {
    const plane_case& t = GetParam();
    const int32_t in_rows = t.kind == filter::halve ? 2 : 1;
    const block in(in_rows, t.row);
    // Since the input rows are identical, the vertical pass must reproduce them, and one expected
    // row serves for every output row. A failure here therefore points to the horizontal weights
    // or to a vertical pass that changes flat columns.
    const block expected(t.out_rows, t.expected);
    EXPECT_EQ(run_filter(t.kind, in), expected);
    // The same numbers come out of the vertical pass on a column.
    EXPECT_EQ(run_filter(t.kind, transpose(in)), transpose(expected));
}

// Line ends: the value after sample 0 is (16 p0 + 20 p1 - 5 p2 + p3) / 32 and
// after the last (p[n-3] - 5 p[n-2] + 36 p[n-1]) / 32: 740 -> 23, 1550 -> 48;
// for chroma the value after the last sample copies it.
INSTANTIATE_TEST_SUITE_P(
    Examples, DyadicPlane,
    ::testing::Values(plane_case{"LumaRinging",
                                 filter::luma_double,
                                 {0, 0, 0, 255, 255, 255},
                                 {0, 8, 0, 0, 0, 128, 255, 255, 255, 247, 255, 255},
                                 2},
                      plane_case{"ChromaAverage",
                                 filter::chroma_double,
                                 {0, 0, 0, 255, 255, 255},
                                 {0, 0, 0, 0, 0, 128, 255, 255, 255, 255, 255, 255},
                                 2},
                      plane_case{"HalvingStep",
                                 filter::halve,
                                 {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255},
                                 {8, 0, 0, 179, 255, 247},
                                 1},
                      plane_case{"LumaLineEnds",
                                 filter::luma_double,
                                 {10, 50, 90, 30, 200, 70},
                                 {10, 23, 50, 88, 90, 38, 30, 123, 200, 158, 70, 48},
                                 2},
                      plane_case{"ChromaLineEnds",
                                 filter::chroma_double,
                                 {10, 50, 90, 30, 200, 70},
                                 {10, 30, 50, 70, 90, 60, 30, 115, 200, 135, 70, 70},
                                 2}),
    [](const ::testing::TestParamInfo<plane_case>& i) { return std::string(i.param.name); });

// --- Whole pictures ---------------------------------------------------------

struct dyadic_run {
    // The primary planes hold the input before run and the result after it, so whatever a test
    // wants to compare with the input must be copied first.
    test::test_picture picture;
    resample_geometry g;
    bool enlarging;
};

// Equal sizes count as reducing here, because the output is not wider than the input. A test that
// needs the other direction for them has to pass it to run itself.
dyadic_run make_run(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h) {
    return {test::make_test_picture(in_w, in_h, out_w, out_h),
            kernels_test::plain_geometry(in_w, in_h, out_w, out_h), out_w > in_w};
}

// ASSERT_TRUE leaves only this helper, not the test that called it: after a refusal the caller
// goes on and compares planes that no filter has touched.
void run(const test::test_picture& picture, const resample_geometry& g, bool enlarging) {
    work_extent need{};
    ASSERT_TRUE(dyadic_extent(g, kernels_test::primary_planes(picture), enlarging, need));
    // The work set gets just the size that dyadic_extent reported, so each picture test also
    // depends on that size being enough for all its stages.
    kernels_test::work_set w(static_cast<int32_t>(need.width), static_cast<int32_t>(need.height));
    if (enlarging) {
        dyadic_upsample_picture(g, w.get(), kernels_test::primary_planes(picture));
    } else {
        dyadic_downsample_picture(g, w.get(), kernels_test::primary_planes(picture));
    }
}

// Chroma sizes are halved rounding down, the same rule as for the input: a 10 x 6 output has 5 x 3
// chroma samples, a 5 x 3 one has 2 x 1.
block output_plane(const dyadic_run& r, int plane) {
    const int s = plane > 0 ? 1 : 0;
    return kernels_test::plane_block(r.picture.primary[plane], r.g.out_height >> s,
                                     r.g.out_width >> s);
}

TEST(DyadicPicture, FlatPlanesStayFlatAtEveryFactor) {
    for (int32_t factor : {2, 4, 8}) {
        for (bool enlarging : {true, false}) {
            // Odd sizes: the chroma of the small picture is rounded down.
            const int32_t sw = 5, sh = 3;
            dyadic_run r = enlarging ? make_run(sw, sh, sw * factor, sh * factor)
                                     : make_run(sw * factor, sh * factor, sw, sh);
            // The three values differ, so a plane that was filtered from another plane's samples
            // fails.
            const uint8_t value[3] = {201, 37, 150};
            for (int p = 0; p < 3; ++p) {
                // The whole buffer is filled, not just the input area. This test therefore checks
                // weights and rounding; a sample read from the wrong place inside the plane would
                // go unnoticed, and the random pictures below cover that.
                std::memset(r.picture.primary[p].data(), value[p], r.picture.primary[p].size);
            }
            run(r.picture, r.g, enlarging);
            for (int p = 0; p < 3; ++p) {
                const block out = output_plane(r, p);
                for (const auto& row : out)
                    for (int32_t v : row)
                        ASSERT_EQ(v, value[p]) << "factor " << factor << " plane " << p
                                               << (enlarging ? " enlarging" : " reducing");
            }
        }
    }
}

// Between stages the picture exists only as 8-bit planes, so factor 4 is the
// factor-2 stage run twice.
TEST(DyadicPicture, FactorFourIsTwoFactorTwoRuns) {
    struct sizes {
        int32_t in_w, in_h, mid_w, mid_h, out_w, out_h;
    };
    for (const sizes& s : {sizes{7, 5, 14, 10, 28, 20}, sizes{28, 20, 14, 10, 7, 5}}) {
        const bool enlarging = s.out_w > s.in_w;
        dyadic_run once = make_run(s.in_w, s.in_h, s.out_w, s.out_h);
        // Both runs get buffers for the final size, so the copy below can take whole planes and
        // the intermediate picture fits in either direction.
        dyadic_run twice = make_run(s.in_w, s.in_h, s.out_w, s.out_h);
        test::rng gen(7);
        test::fill_random(once.picture, gen);
        for (int p = 0; p < 3; ++p) {
            std::memcpy(twice.picture.primary[p].data(), once.picture.primary[p].data(),
                        once.picture.primary[p].size);
        }
        run(once.picture, once.g, enlarging);
        // The first run leaves the intermediate picture in the primary planes, where the second
        // one picks it up as its input. Going up, the 3 x 2 chroma of 7 x 5 doubles to 6 x 4 but
        // 14 x 10 needs 7 x 5, so the single call must also fill the missing column and row
        // between its stages.
        run(twice.picture, kernels_test::plain_geometry(s.in_w, s.in_h, s.mid_w, s.mid_h),
            enlarging);
        run(twice.picture, kernels_test::plain_geometry(s.mid_w, s.mid_h, s.out_w, s.out_h),
            enlarging);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(output_plane(once, p), output_plane(twice, p)) << p;
    }
}

TEST(DyadicPicture, EqualSizesLeaveThePlanesUntouched) {
    // A factor of one is valid in both directions and has no stage to run, so each picture routine
    // has to return without writing.
    for (bool enlarging : {true, false}) {
        dyadic_run r = make_run(9, 7, 9, 7);
        test::rng gen(3);
        test::fill_random(r.picture, gen);
        std::vector<uint8_t> before[3];
        for (int p = 0; p < 3; ++p) {
            // The copy spans the full buffer, including bytes outside the 9 x 7 picture, so a
            // stray write anywhere in the plane is caught.
            before[p].assign(r.picture.primary[p].data(),
                             r.picture.primary[p].data() + r.picture.primary[p].size);
        }
        run(r.picture, r.g, enlarging);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(0,
                      std::memcmp(before[p].data(), r.picture.primary[p].data(), before[p].size()));
        }
    }
}

// Doubling a luma width of 5 gives 10, whose chroma is 5 wide, but the 2
// chroma columns of the input double to 4; the missing column and row repeat
// their neighbours. A 1 x 1 picture has no chroma, so its doubled chroma is
// grey.
TEST(DyadicPicture, ChromaOfOddLumaSizesRepeatsTheLastProducedSample) {
    dyadic_run r = make_run(5, 3, 10, 6);
    test::rng gen(11);
    test::fill_random(r.picture, gen);
    // Taken before the run, which overwrites the plane. The chroma of 5 x 3 is one row of two
    // samples.
    const block u_in = kernels_test::plane_block(r.picture.primary[1], 1, 2);
    run(r.picture, r.g, true);
    const block u = output_plane(r, 1);  // 3 rows of 5
    kernels_test::work_set w(8, 8);
    kernels_test::put_block(w.get(), u_in);
    // The reference is the bare plane filter on the same two samples. It yields 2 rows of 4, one
    // row and one column short of what the picture needs.
    dyadic_double_plane(w.get(), 2, 1, true);
    const block doubled = kernels_test::get_block(w.get(), 2, 4);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t col = 0; col < 5; ++col) {
            // The indices are clamped to the last doubled row and column: u[2][4] must equal
            // doubled[1][3], the corner where both repeats meet.
            EXPECT_EQ(u[row][col], doubled[row < 2 ? row : 1][col < 4 ? col : 3])
                << row << "," << col;
        }
    }

    dyadic_run tiny = make_run(1, 1, 2, 2);
    // Filled with something other than grey, so that neither untouched bytes nor a copy of the
    // buffer's old content can pass for the expected 128.
    std::memset(tiny.picture.primary[1].data(), 7, tiny.picture.primary[1].size);
    run(tiny.picture, tiny.g, true);
    EXPECT_EQ(tiny.picture.primary[1].at(0, 0), 128);
}

struct extent_case {
    int32_t in_w, in_h, out_w, out_h;
    // Given separately from the sizes, so that a case can ask for a direction its sizes
    // contradict.
    bool enlarging;
    bool accepted;
};

class DyadicExtent : public ::testing::TestWithParam<extent_case> {};

TEST_P(DyadicExtent, AcceptsOnlyOneExactFactorOfOneTwoFourOrEight) {
    const extent_case& e = GetParam();
    // These planes are far smaller than most sizes in the table. The answer has to come from the
    // geometry and the direction, and no samples are filtered here.
    const test::test_picture picture = test::make_test_picture(2, 2, 2, 2);
    work_extent need{};
    const resample_geometry g = kernels_test::plain_geometry(e.in_w, e.in_h, e.out_w, e.out_h);
    ASSERT_EQ(dyadic_extent(g, kernels_test::primary_planes(picture), e.enlarging, need),
              e.accepted);
    if (e.accepted) {
        // Input and output share the work set, so it must hold the larger of the two: 704 x 576
        // when doubling 352 x 288, and 1408 x 1152 when reducing that to 176 x 144.
        EXPECT_EQ(need.width, std::max(e.in_w, e.out_w));
        EXPECT_EQ(need.height, std::max(e.in_h, e.out_h));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DyadicExtent,
    ::testing::Values(extent_case{352, 288, 704, 576, true, true},
                      extent_case{1408, 1152, 176, 144, false, true},
                      extent_case{1, 1, 8, 8, true, true}, extent_case{9, 7, 9, 7, false, true},
                      extent_case{352, 288, 1056, 864, true, false},  // factor 3
                      extent_case{352, 288, 704, 288, true, false},   // different factors
                      extent_case{5, 4, 11, 8, true, false},          // not an exact multiple
                      extent_case{16, 16, 256, 256, true, false},     // factor 16
                      extent_case{704, 576, 352, 288, true, false},   // against the direction
                      extent_case{0, 288, 0, 576, true, false},
                      extent_case{-352, -288, 704, 576, true, false},
                      extent_case{352, 288, -176, -144, false, false}));

}  // namespace
