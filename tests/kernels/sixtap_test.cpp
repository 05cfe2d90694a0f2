// Six-tap eighth-sample enlargement: the eighth selection, the line ends and
// the plane passes.
#include <gtest/gtest.h>

#include "kernels/dyadic_plane.h"
#include "kernels/sixtap_plane.h"
#include "kernels/work_fixture.h"

using namespace dsp_internal;

namespace {

using kernels_test::block;

enlarge_sizes whole_window(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h) {
    return {in_w, in_h, out_w, out_h, out_w, out_h, out_w, out_h};
}

block scale_plane(const block& in, int32_t out_w, int32_t out_h) {
    kernels_test::work_set w(64, 64);
    kernels_test::put_block(w.get(), in);
    sixtap_scale_plane(whole_window(static_cast<int32_t>(in[0].size()),
                                    static_cast<int32_t>(in.size()), out_w, out_h),
                       w.get());
    return kernels_test::get_block(w.get(), out_h, out_w);
}

block transpose(const block& b) {
    block t(b[0].size(), std::vector<int32_t>(b.size()));
    for (size_t r = 0; r < b.size(); ++r)
        for (size_t c = 0; c < b[r].size(); ++c) t[c][r] = b[r][c];
    return t;
}

struct row_case {
    const char* name;
    std::vector<int32_t> in;
    std::vector<int32_t> expected;
};

class SixtapRow : public ::testing::TestWithParam<row_case> {};

TEST_P(SixtapRow, RowsAndTheirTransposes) {
    const row_case& t = GetParam();
    const int32_t m = static_cast<int32_t>(t.expected.size());
    EXPECT_EQ(scale_plane({t.in}, m, 1), block{t.expected});
    EXPECT_EQ(scale_plane(transpose({t.in}), 1, m), transpose({t.expected}));
}

// 6 -> 16: the eighths run (0,0) (0,3) (0,6) (1,1) (1,4) (1,7) (2,2) (2,5)
// (3,0) (3,3) (3,6) (4,1) (4,4) (4,7) (5,2) (5,5). 2 -> 8: past the last
// sample the half value is 36 L[n-1] - 5 L[n-2] + L[n-3], and the
// three-quarter value there equals it (213, 213).
INSTANTIATE_TEST_SUITE_P(
    Examples, SixtapRow,
    ::testing::Values(row_case{"SixToSixteen",
                               {0, 0, 0, 255, 255, 255},
                               {0, 8, 4, 0, 0, 0, 64, 191, 255, 255, 255, 251, 247, 255, 255, 255}},
                      row_case{"TwoToEight", {100, 200}, {100, 125, 150, 175, 200, 206, 213, 213}},
                      row_case{"EqualLengthsCopy", {9, 250, 0, 77, 255}, {9, 250, 0, 77, 255}}),
    [](const ::testing::TestParamInfo<row_case>& i) { return std::string(i.param.name); });

// An eighth of 7 takes the next whole sample: 3 -> 10 puts output 3 at 72/80,
// eighth 7 of sample 0; 3 -> 24 puts output 23 at eighth 7 of the last
// sample, whose next sample is itself.
TEST(SixtapLine, SeventhEighthTakesTheNextWholeSample) {
    kernels_test::work_set w(32, 1);
    const int32_t in[3] = {10, 200, 50};
    for (int i = 0; i < 3; ++i) w.get().line[i] = in[i];
    sixtap_scale_line(w.get(), 3, 10, 10);
    EXPECT_EQ(w.get().line_out[3], 32 * 200);
    sixtap_scale_line(w.get(), 3, 24, 24);
    EXPECT_EQ(w.get().line_out[23], 32 * 50);
}

// Same taps, same pass order and same final shift as the dyadic luma
// doubling.
TEST(SixtapPlane, LumaDoublingEqualsTheDyadicMethod) {
    test::rng gen(5);
    block in(7, std::vector<int32_t>(9));
    for (auto& row : in)
        for (int32_t& v : row) v = gen.uniform(0, 255);
    kernels_test::work_set w(18, 14);
    kernels_test::put_block(w.get(), in);
    dyadic_double_plane(w.get(), 9, 7, false);
    EXPECT_EQ(scale_plane(in, 18, 14), kernels_test::get_block(w.get(), 14, 18));
}

TEST(SixtapPlane, FlatPlanesStayFlatAtAnyRatio) {
    struct ratio {
        int32_t in_w, in_h, out_w, out_h;
    };
    for (const ratio& r : {ratio{7, 5, 23, 11}, ratio{3, 9, 50, 9}, ratio{16, 2, 17, 61}}) {
        const block out =
            scale_plane(block(r.in_h, std::vector<int32_t>(r.in_w, 173)), r.out_w, r.out_h);
        EXPECT_EQ(out, block(r.out_h, std::vector<int32_t>(r.out_w, 173)))
            << r.in_w << "x" << r.in_h << " -> " << r.out_w << "x" << r.out_h;
    }
}

}  // namespace
