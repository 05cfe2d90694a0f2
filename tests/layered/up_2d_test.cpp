// The 16-phase enlargement filter on a work set: tables, positions, clamping,
// margins and border rows.
#include <gtest/gtest.h>

#include "layered/up_filters.h"
#include "layered/upsample_2d.h"
#include "support/test_picture.h"
#include "up_test_helpers.h"

using namespace dsp_internal;

namespace {

using uptest::work_set;

TEST(UpFilters, RowsSumTo32AndMirror) {
    for (int k = 0; k < up_phase_count; ++k) {
        int32_t luma = 0;
        for (int t = 0; t < up_luma_tap_count; ++t) luma += up_luma_table[k][t];
        EXPECT_EQ(luma, 32) << "luma phase " << k;
        EXPECT_EQ(up_chroma_table[k][0] + up_chroma_table[k][1], 32) << "chroma phase " << k;
        EXPECT_EQ(up_chroma_table[k][1], 2 * k);
        if (k == 0) continue;
        for (int t = 0; t < up_luma_tap_count; ++t) {
            EXPECT_EQ(up_luma_table[k][t], up_luma_table[16 - k][3 - t]) << k << "," << t;
        }
    }
}

// A 2:1 enlargement in both directions with the centres aligned: p = 8n - 4.
upsample_2d_params ratio_two(int32_t in_cols, int32_t in_rows, bool chroma) {
    upsample_2d_params p{};
    p.in_cols = in_cols;
    p.in_rows = in_rows;
    p.out_cols = 2 * in_cols;
    p.out_rows = 2 * in_rows;
    p.shift_x = p.shift_y = 16;
    p.step_x = p.step_y = 1u << 15;
    p.start_x = p.start_y = 9u << 11;
    p.offset_x = p.offset_y = 8;
    p.is_chroma = chroma ? 1 : 0;
    return p;
}

// A ratio of 1 with phase 0: output sample n is source sample n.
upsample_2d_params ratio_one(int32_t cols, int32_t rows) {
    upsample_2d_params p{};
    p.in_cols = p.out_cols = cols;
    p.in_rows = p.out_rows = rows;
    p.shift_x = p.shift_y = 16;
    p.step_x = p.step_y = 1u << 16;
    p.start_x = p.start_y = (1u << 15) + (1u << 11);
    p.offset_x = p.offset_y = 8;
    return p;
}

TEST(Upsample2d, ConstantSourceStaysConstantWhateverThePhases) {
    test::rng gen(7);
    for (int trial = 0; trial < 40; ++trial) {
        const int32_t c = gen.uniform(0, 255);
        upsample_2d_params p{};
        p.in_cols = gen.uniform(1, 20);
        p.in_rows = gen.uniform(1, 20);
        p.out_cols = gen.uniform(1, 40);
        p.out_rows = gen.uniform(1, 40);
        p.shift_x = gen.uniform(4, 31);
        p.shift_y = gen.uniform(4, 31);
        p.step_x = gen.next();
        p.step_y = gen.next();
        p.start_x = gen.next();
        p.start_y = gen.next();
        p.origin_x = gen.uniform(-50, 50);
        p.origin_y = gen.uniform(-50, 50);
        p.offset_x = gen.uniform(-100, 100);
        p.offset_y = gen.uniform(-100, 100);
        p.border_rows = gen.uniform(0, 2);
        p.is_chroma = static_cast<uint8_t>(trial & 1);
        work_set ws(40, 44);
        for (int32_t r = 0; r < p.in_rows; ++r)
            for (int32_t x = 0; x < p.in_cols; ++x) ws.at(r, x) = c;
        upsample_2d(ws.w(), p);
        for (int32_t r = 0; r < p.out_rows + 2 * p.border_rows; ++r)
            for (int32_t x = 0; x < p.out_cols; ++x) ASSERT_EQ(ws.at(r, x), c) << trial;
    }
}

TEST(Upsample2d, PhaseZeroReproducesTheSource) {
    for (bool chroma : {false, true}) {
        test::rng gen(3);
        upsample_2d_params p = ratio_one(9, 7);
        p.is_chroma = chroma ? 1 : 0;
        work_set ws(9, 7);
        std::vector<int32_t> source;
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t x = 0; x < 9; ++x) source.push_back(ws.at(r, x) = gen.uniform(0, 255));
        upsample_2d(ws.w(), p);
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(ws.at(r, x), source[r * 9 + x]);
    }
}

TEST(Upsample2d, DoublesALumaRampWithCentresAligned) {
    // 8x over 16 columns; the first position lies a quarter sample before
    // sample 0 (p = -4: taps on samples -2 .. 1, clamped), the last ones
    // repeat the last sample.
    work_set ws(32, 32);
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t x = 0; x < 16; ++x) ws.at(r, x) = 8 * x;
    upsample_2d(ws.w(), ratio_two(16, 16, false));
    for (int32_t r = 0; r < 32; ++r) {
        for (int32_t n = 0; n < 32; ++n) {
            const int32_t tail[] = {115, 119, 121};
            const int32_t expected = n == 0 ? 0 : n <= 28 ? 4 * n - 2 : tail[n - 29];
            ASSERT_EQ(ws.at(r, n), expected) << "row " << r << " column " << n;
        }
    }
}

TEST(Upsample2d, BorderRowsAboveTheOriginClampToTheFirstRow) {
    // Rows -2 and -1 have a negative accumulator: read as signed they clamp
    // to source row 0 (read as unsigned they would clamp to the last row).
    work_set ws(4, 12);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t x = 0; x < 4; ++x) ws.at(r, x) = 10 + 20 * r;
    upsample_2d_params p = ratio_one(4, 8);
    p.border_rows = 2;
    upsample_2d(ws.w(), p);
    const int32_t expected[] = {10, 10, 10, 30, 50, 70, 90, 110, 130, 150, 150, 150};
    for (int32_t m = 0; m < 12; ++m) EXPECT_EQ(ws.at(m, 1), expected[m]) << "picture row " << m;
}

struct margin_case {
    int32_t left, top, right, bottom, border;
    int32_t first_window_col, end_window_col;  // filtered columns
    int32_t first_window_row, end_window_row;  // filtered picture rows
};

class Upsample2dMargins : public ::testing::TestWithParam<margin_case> {};

TEST_P(Upsample2dMargins, GreyOutsideTheWindowFilteredInside) {
    const margin_case& m = GetParam();
    // A source of 7 filters to 7 inside the window, so 128 marks grey.
    upsample_2d_params p = ratio_two(12, 8, false);
    p.left_margin = m.left;
    p.top_margin = m.top;
    p.right_margin = m.right;
    p.bottom_margin = m.bottom;
    p.border_rows = m.border;
    work_set ws(24, 20);
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t x = 0; x < 12; ++x) ws.at(r, x) = 7;
    upsample_2d(ws.w(), p);
    for (int32_t r = 0; r < p.out_rows + 2 * m.border; ++r) {
        for (int32_t x = 0; x < 24; ++x) {
            const bool inside = x >= m.first_window_col && x < m.end_window_col &&
                                r >= m.first_window_row && r < m.end_window_row;
            ASSERT_EQ(ws.at(r, x), inside ? 7 : 128) << "row " << r << " column " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Upsample2dMargins,
                         ::testing::Values(
                             // Four grey columns each side, in every row, border rows included.
                             margin_case{4, 0, 4, 0, 2, 4, 20, 0, 20},
                             // A negative right margin: the window runs past the edge, no grey.
                             margin_case{0, 0, -24, 0, 0, 0, 24, 0, 16},
                             // Grey rows above and below; border rows extend the window rows.
                             margin_case{0, 3, 0, 5, 0, 0, 24, 3, 11},
                             margin_case{0, 3, 0, 5, 2, 0, 24, 3, 15},
                             margin_case{0, 3, 0, 5, 1, 0, 24, 3, 13}));

TEST(Upsample2d, BorderRowsLandAboveAndBelowTheOutput) {
    // With top_margin 0, output rows -2 and -1 are filtered (clamped near
    // source row 0) and sit in picture rows 0 and 1; output row 0 in row 2.
    work_set ws(4, 14);
    std::vector<int32_t> column;
    for (int32_t r = 0; r < 5; ++r) {
        column.push_back(30 + 40 * r);
        for (int32_t x = 0; x < 2; ++x) ws.at(r, x) = column.back();
    }
    upsample_2d_params p = ratio_two(2, 5, false);
    p.border_rows = 2;
    upsample_2d(ws.w(), p);
    for (int32_t j = -2; j < 12; ++j) {
        EXPECT_EQ(ws.at(j + 2, 0), uptest::filtered(column, 8 * j - 4, false)) << "row " << j;
    }
}

}  // namespace
