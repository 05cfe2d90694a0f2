// The kernels of the reduction rearranged for the fast row kernels: every
// set and phase, and the field prefilter, come out as pairs that rebuild the
// kernel exactly and stay inside the kernels' 16-bit contract.
#include "layered/down_pair_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernels/dyadic_taps.h"
#include "layered/down_filter_table.h"

using namespace dsp_internal;

namespace {

std::vector<int32_t> table_row(int32_t set, int32_t phase) {
    const int16_t* row = down_filter_table[set][phase];
    return std::vector<int32_t>(row, row + down_filter_taps);
}

// The plan's weights summed per tap index, and each pair checked against
// the contract of down_kernels.h.
std::vector<int32_t> rebuilt(const column_pairs& plan, int32_t length) {
    std::vector<int32_t> kernel(static_cast<size_t>(length), 0);
    for (int32_t q = 0; q < plan.pairs; ++q) {
        const int32_t a = plan.weight[2 * q];
        const int32_t b = plan.weight[2 * q + 1];
        EXPECT_LE(255 * (std::max(a, 0) + std::max(b, 0)), 32767) << "pair " << q;
        EXPECT_GE(255 * (std::min(a, 0) + std::min(b, 0)), -32768) << "pair " << q;
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t index = plan.index[2 * q + i];
            EXPECT_TRUE(index >= 0 && index < length) << "pair " << q;
            if (index >= 0 && index < length) kernel[index] += plan.weight[2 * q + i];
        }
    }
    return kernel;
}

TEST(DownPairPlan, EveryColumnKernelIsRebuiltExactlyFromPairsThatFit16Bits) {
    std::vector<std::vector<int32_t>> kernels;
    for (int32_t set = 0; set < down_filter_sets; ++set)
        for (int32_t phase = 0; phase < down_filter_phases; ++phase)
            kernels.push_back(table_row(set, phase));
    kernels.emplace_back(halving_taps, halving_taps + 13);
    for (const std::vector<int32_t>& kernel : kernels) {
        const auto length = static_cast<int32_t>(kernel.size());
        column_pairs plan{};
        ASSERT_TRUE(plan_column_pairs(kernel.data(), length, plan));
        EXPECT_EQ(rebuilt(plan, length), kernel);
        // Sums kept as V - 16384 (filter) or V + 32 (prefilter) fit 16 bits.
        EXPECT_TRUE(column_sum_fits(kernel.data(), length, length == 13 ? 32 : -16384));
    }
    // The identity row: its 128 does not fit a signed byte and becomes
    // 64 + 64 on the same row, one pair.
    column_pairs identity{};
    ASSERT_TRUE(plan_column_pairs(table_row(0, 0).data(), down_filter_taps, identity));
    EXPECT_EQ(identity.pairs, 1);
    // Zero taps cost nothing: the exact 2:1 kernel has six nonzero taps.
    column_pairs halving{};
    ASSERT_TRUE(plan_column_pairs(table_row(3, 8).data(), down_filter_taps, halving));
    EXPECT_EQ(halving.pairs, 3);
}

TEST(DownPairPlan, ColumnPlansRefuseWhatTheKernelsCannotHold) {
    const int32_t too_large[] = {0, 300, 0};
    const int32_t too_many[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    column_pairs plan{};
    EXPECT_FALSE(plan_column_pairs(too_large, 3, plan));
    EXPECT_FALSE(plan_column_pairs(too_many, 25, plan));
    // 200 at the full 8-bit range is 51,000: past 16 bits.
    const int32_t wide[] = {200, -72};
    EXPECT_FALSE(column_sum_fits(wide, 2, 0));
}

TEST(DownPairPlan, RowPlansCoverEveryNonzeroTapInAdjacentPairs) {
    for (int32_t set = 0; set < down_filter_sets; ++set) {
        for (int32_t phase = 0; phase < down_filter_phases; ++phase) {
            const std::vector<int32_t> kernel = table_row(set, phase);
            row_pairs plan{};
            plan_row_pairs(kernel.data(), down_filter_taps, plan);
            std::vector<int32_t> covered(down_filter_taps, 0);
            for (int32_t j = 0; j < 2 * plan.pairs; ++j) {
                const int32_t tap = plan.start + j;
                if (tap < down_filter_taps) {
                    covered[tap] = plan.taps[j];
                } else {
                    EXPECT_EQ(plan.taps[j], 0);  // past the kernel
                }
            }
            EXPECT_EQ(covered, kernel) << "set " << set << " phase " << phase;
            EXPECT_LE(plan.start + 2 * plan.pairs, down_filter_taps + 1);
        }
    }
    // The 2:1 luma kernel spans taps 2 ... 9: four pairs.
    row_pairs halving{};
    plan_row_pairs(table_row(3, 8).data(), down_filter_taps, halving);
    EXPECT_EQ(halving.start, 2);
    EXPECT_EQ(halving.pairs, 4);
}

}  // namespace
