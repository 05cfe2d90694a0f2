// The field postfilter: its two filters, which rows are copied and which
// interpolated, grey rows, and the last row of a plane of odd height.
#include <gtest/gtest.h>

#include <vector>

#include "layered/field_postfilter.h"
#include "up_test_helpers.h"

using namespace dsp_internal;

namespace {

using uptest::work_set;

// Every column of the picture holds `filtered` (rows -border .. out_rows +
// border - 1); returns the postfilter's column `col`.
std::vector<int32_t> postfilter_column(const postfilter_params& p,
                                       const std::vector<int32_t>& filtered, int32_t col = 0) {
    work_set ws(p.out_cols, 2 * p.out_rows + 2 * p.border_rows + 1);
    for (size_t m = 0; m < filtered.size(); ++m)
        for (int32_t c = 0; c < p.out_cols; ++c) ws.at(static_cast<int32_t>(m), c) = filtered[m];
    field_postfilter(ws.w(), p);
    std::vector<int32_t> out;
    for (int32_t j = 0; j < postfilter_rows(p); ++j) out.push_back(ws.at(j, col));
    return out;
}

postfilter_params params(int32_t out_rows, bool chroma, uint8_t bottom, uint8_t double_rows) {
    postfilter_params p{};
    p.out_cols = 2;
    p.out_rows = out_rows;
    p.border_rows = chroma ? 1 : 2;
    p.bottom_field = bottom;
    p.double_rows = double_rows;
    p.is_chroma = chroma ? 1 : 0;
    return p;
}

TEST(UpPostfilter, HalfSampleValuesAndClipping) {
    struct filter_case {
        bool chroma;
        std::vector<int32_t> rows;  // filtered rows -border .. 1 + border - 1
        int32_t expected;           // output row 1, midway between rows 0 and 1
    };
    const filter_case cases[] = {
        {false, {90, 90, 90, 90, 90, 90}, 90},  // a constant stays: (16 + 38c - 6c) >> 5
        {false, {0, 0, 255, 255, 0, 0}, 255},   // 303 before clipping
        {false, {0, 255, 0, 0, 255, 0}, 0},     // -48 before clipping
        {true, {9, 3, 4, 9}, 4},                // (3 + 4 + 1) >> 1
    };
    for (const filter_case& c : cases) {
        // Rows 0 and 1 of a doubled top field: output row 1 is midway.
        postfilter_params p = params(2, c.chroma, 0, 1);
        EXPECT_EQ(postfilter_column(p, c.rows)[1], c.expected);
    }
}

TEST(UpPostfilter, CopiesTheFieldRowsAndInterpolatesTheOthers) {
    const std::vector<int32_t> f = {11, 23, 47, 80, 120, 140, 200, 230};  // rows -2 .. 5
    auto at = [&f](int32_t n) { return f[n + 2]; };
    const int32_t out_rows = 4;
    for (uint8_t b : {0, 1}) {
        // Doubled: rows of the field's parity are filtered rows, the others
        // lie midway between filtered rows (j >> 1) - b and the next one.
        const std::vector<int32_t> doubled = postfilter_column(params(out_rows, false, b, 1), f);
        ASSERT_EQ(doubled.size(), 8u);
        for (int32_t j = 0; j < 8; ++j) {
            const int32_t n = (j >> 1) - b;
            const int32_t expected =
                (j & 1) == b ? at(j >> 1)
                             : uptest::midway_luma(at(n - 1), at(n), at(n + 1), at(n + 2));
            EXPECT_EQ(doubled[j], expected) << "b " << int{b} << " row " << j;
        }
        // Not doubled: every row midway between filtered rows j - b, j - b + 1.
        const std::vector<int32_t> single = postfilter_column(params(out_rows, false, b, 0), f);
        ASSERT_EQ(single.size(), 4u);
        for (int32_t j = 0; j < 4; ++j) {
            const int32_t n = j - b;
            EXPECT_EQ(single[j], uptest::midway_luma(at(n - 1), at(n), at(n + 1), at(n + 2)));
        }
    }
}

TEST(UpPostfilter, MarginsAreDoubledAndGrey) {
    postfilter_params p = params(4, true, 0, 1);
    p.top_margin = 1;
    p.bottom_margin = 1;
    p.left_margin = 1;
    const std::vector<int32_t> filtered = {50, 50, 50, 50, 50, 50};
    EXPECT_EQ(postfilter_column(p, filtered, 1),
              (std::vector<int32_t>{128, 128, 50, 50, 50, 50, 128, 128}));
    EXPECT_EQ(postfilter_column(p, filtered, 0), std::vector<int32_t>(8, 128));
}

TEST(UpPostfilter, ProducesTheLastRowOfAnOddHeight) {
    // A plane of 9 rows: 4 filtered rows double to 8, row 8 is the last one.
    const std::vector<int32_t> luma = {11, 23, 47, 80, 120, 140, 200, 230};  // rows -2 .. 5
    const std::vector<int32_t> chroma = {30, 60, 90, 120, 150, 180};         // rows -1 .. 4
    struct last_row_case {
        bool chroma;
        uint8_t bottom;
        uint8_t in_window;
        int32_t bottom_margin;
        int32_t expected;
    };
    const last_row_case cases[] = {
        {false, 0, 1, 0, 200},  // top grid: filtered row 4, a border row
        {false, 1, 1, 0, uptest::midway_luma(120, 140, 200, 230)},  // midway rows 3 and 4
        {true, 0, 1, 0, 180},
        {true, 1, 1, 0, uptest::midway_chroma(150, 180)},
        {true, 0, 0, 0, 128},   // the window ends above it
        {true, 0, 0, -1, 180},  // the margins reach past it
    };
    for (const last_row_case& c : cases) {
        postfilter_params p = params(4, c.chroma, c.bottom, 1);
        p.bottom_margin = c.bottom_margin;
        p.last_row = 1;
        p.last_row_in_window = c.in_window;
        const std::vector<int32_t> column = postfilter_column(p, c.chroma ? chroma : luma);
        ASSERT_EQ(column.size(), 9u);
        EXPECT_EQ(column[8], c.expected) << c.chroma << " " << int{c.bottom};
    }
}

}  // namespace
