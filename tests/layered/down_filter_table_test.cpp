// The reduction filter bank and the choice of a set from the ratio.
#include "layered/down_filter_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using namespace dsp_internal;

namespace {

// A row total of 128 is unit gain in one direction. Two passes multiply a flat level by 128 * 128
// = 16384, which the final 14-bit rounding shift divides out again, so flat planes keep their
// level.
TEST(DownFilterTable, EveryRowSumsTo128AndStaysWithinTheStatedBound) {
    int32_t largest_absolute_sum = 0;
    for (int32_t set = 0; set < down_filter_sets; ++set) {
        for (int32_t phase = 0; phase < down_filter_phases; ++phase) {
            int32_t sum = 0;
            int32_t absolute = 0;
            for (int32_t j = 0; j < down_filter_taps; ++j) {
                sum += down_filter_table[set][phase][j];
                absolute += std::abs(down_filter_table[set][phase][j]);
            }
            EXPECT_EQ(sum, 128) << "set " << set << " phase " << phase;
            largest_absolute_sum = std::max(largest_absolute_sum, absolute);
        }
    }
    // The bound the 32-bit headroom of both passes rests on.
    EXPECT_EQ(largest_absolute_sum, 204);
}

// Phase 16 - k lies k sixteenths before tap 6, phase k the same distance after tap 5. Reversing
// the row by 11 - j swaps those two taps. Phase 0 has no partner, so k starts at 1; phase 8 is
// compared with its own reversal.
TEST(DownFilterTable, PhasesAboveEightMirrorThePhasesBelow) {
    for (int32_t set = 0; set < down_filter_sets; ++set)
        for (int32_t k = 1; k < down_filter_phases; ++k)
            for (int32_t j = 0; j < down_filter_taps; ++j)
                EXPECT_EQ(down_filter_table[set][16 - k][j], down_filter_table[set][k][11 - j])
                    << "set " << set << " phase " << k << " tap " << j;
    // The mirror check alone would pass if both phases of a pair were wrong together, so one row
    // is pinned by value.
    const int16_t set0_phase15[12] = {0, 0, 0, 0, -2, 7, 127, -6, 2, 0, 0, 0};
    for (int32_t j = 0; j < down_filter_taps; ++j)
        EXPECT_EQ(down_filter_table[0][15][j], set0_phase15[j]);
}

TEST(DownFilterTable, PhaseZeroIsCentredOnTapFiveExceptInSetsFourAndSeven) {
    // A single tap of 128 makes set 0 copy samples at whole positions.
    EXPECT_EQ(down_filter_table[0][0][5], 128);
    for (int32_t set = 0; set < down_filter_sets; ++set) {
        const int16_t* row = down_filter_table[set][0];
        // Symmetry about tap 5 pairs j with 10 - j, which leaves tap 11 without a partner: it must
        // be 0.
        bool symmetric = row[11] == 0;
        for (int32_t j = 0; j <= 10; ++j) symmetric = symmetric && row[j] == row[10 - j];
        EXPECT_EQ(symmetric, set != 4 && set != 7) << "set " << set;
    }
}

struct set_case {
    int32_t window;
    int32_t out;
    int32_t set;
};

void PrintTo(const set_case& k, std::ostream* os) {
    *os << "window " << k.window << " onto " << k.out;
}

// Window over output is the reduction ratio: 200 onto 100 stays in set 3, 201 onto 100 moves to
// set 4.
class SelectFilterSet : public ::testing::TestWithParam<set_case> {};

TEST_P(SelectFilterSet, PicksTheFirstStrictRatioTestThatHolds) {
    // The output size goes first here, the reverse of the field order in set_case.
    EXPECT_EQ(select_filter_set(GetParam().out, GetParam().window), GetParam().set);
}

// Each boundary once from each side; extreme windows must not overflow.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, SelectFilterSet,
    ::testing::Values(set_case{20, 19, 0}, set_case{21, 19, 1}, set_case{5, 4, 1},
                      set_case{6, 4, 2}, set_case{5, 3, 2}, set_case{6, 3, 3},
                      set_case{200, 100, 3}, set_case{201, 100, 4}, set_case{5, 2, 4},
                      set_case{20, 7, 5}, set_case{21, 7, 6}, set_case{3, 1, 6}, set_case{15, 4, 6},
                      set_case{16, 4, 7}, set_case{1, 1, 0}, set_case{-5, 1, 0},
                      set_case{std::numeric_limits<int32_t>::max(), 1, 7},
                      set_case{std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::max(), 0}));

}  // namespace
