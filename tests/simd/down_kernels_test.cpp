// The reduction's fast row kernels against their scalar references: random
// taps within each kernel's contract and the taps the reduction really uses,
// random and extreme samples, every length around the vector widths, every
// start alignment, outputs pre-filled with a sentinel and guarded.
#include "layered/down_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernels/dyadic_taps.h"
#include "layered/down_filter_table.h"
#include "layered/down_pair_plan.h"
#include "simd/checkasm.h"

namespace {

constexpr int iterations = 600;

class FastDownKernels : public ::testing::Test {
  protected:
    void SetUp() override {
        levels = checkasm::fast_levels();
        if (levels.empty()) GTEST_SKIP() << "no fast path runs on this machine";
    }
    std::vector<cpu_level> levels;
};

// Exactly `n` elements on the heap, so the sanitizer build reports a read
// past either end.
template <typename T>
std::unique_ptr<T[]> exact_block(size_t n) {
    return std::unique_ptr<T[]>(new T[n == 0 ? 1 : n]);
}

// 8-bit rows: random, only 0 and 255 (the extremes the 16-bit bounds are
// reached with), or all 255.
uint8_t sample(test::rng& gen, int32_t kind) {
    if (kind == 0) return static_cast<uint8_t>(gen.next());
    if (kind == 1) return gen.uniform(0, 1) != 0 ? 255 : 0;
    return 255;
}

// Any 16-bit value, with the extremes (-32768 makes vpmaddwd wrap) often.
int16_t any_int16(test::rng& gen) {
    static const int16_t extremes[] = {-32768, 32767, -1, 0};
    if (gen.uniform(0, 3) == 0) return extremes[gen.uniform(0, 3)];
    return static_cast<int16_t>(gen.next());
}

int32_t any_int32(test::rng& gen) { return static_cast<int32_t>(gen.next() ^ (gen.next() << 16)); }

// Column taps: a pair plan of a real kernel (a random set and phase, or the
// field prefilter), or random pairs anywhere within the pair contract.
column_pairs column_taps(test::rng& gen) {
    column_pairs plan{};
    const int32_t source = gen.uniform(0, 3);
    if (source == 0) {
        int32_t kernel[down_filter_taps];
        const int16_t* row = down_filter_table[gen.uniform(0, 7)][gen.uniform(0, 15)];
        std::copy(row, row + down_filter_taps, kernel);
        EXPECT_TRUE(plan_column_pairs(kernel, down_filter_taps, plan));
        return plan;
    }
    if (source == 1) {
        EXPECT_TRUE(plan_column_pairs(halving_taps, 13, plan));
        return plan;
    }
    plan.pairs = gen.uniform(1, down_max_pairs);
    for (int32_t q = 0; q < plan.pairs; ++q) {
        const int32_t a = gen.uniform(-128, 127);
        // b keeps both the positive and the negative sum of the pair
        // within 128 in magnitude: 255 * 128 fits 16 bits.
        const int32_t b =
            gen.uniform(std::max(-128, -128 - std::min(a, 0)), std::min(127, 128 - std::max(a, 0)));
        plan.weight[2 * q] = static_cast<int8_t>(a);
        plan.weight[2 * q + 1] = static_cast<int8_t>(b);
    }
    return plan;
}

// Rows for a column kernel: one exact block per pair member, or one block
// shared by both members of a pair (as the plans share a row), each
// starting at a random offset into its block.
struct column_rows {
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    std::vector<const uint8_t*> rows;
};

column_rows make_rows(const column_pairs& plan, int32_t count, test::rng& gen) {
    column_rows r;
    const int32_t kind = gen.uniform(0, 2);
    for (int32_t j = 0; j < 2 * plan.pairs; ++j) {
        if (j % 2 == 1 && gen.uniform(0, 3) == 0) {
            r.rows.push_back(r.rows.back());
            continue;
        }
        const int32_t offset = gen.uniform(0, 3);
        r.blocks.push_back(exact_block<uint8_t>(size_t(offset + count)));
        uint8_t* block = r.blocks.back().get();
        for (int32_t c = 0; c < offset + count; ++c) block[c] = sample(gen, kind);
        r.rows.push_back(block + offset);
    }
    return r;
}

TEST_F(FastDownKernels, ColumnSumsMatchTheReference) {
    test::rng gen = checkasm::generator(0x2001);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const column_pairs plan = column_taps(gen);
            const int32_t count = checkasm::interesting_length(gen, 200);
            const column_rows rows = make_rows(plan, count, gen);
            const auto bias = gen.uniform(0, 1) != 0 ? int16_t{-16384} : any_int16(gen);
            const auto sentinel = static_cast<int16_t>(gen.next());
            checkasm::guarded_buffer<int16_t> ref(size_t(count), sentinel);
            checkasm::guarded_buffer<int16_t> got(size_t(count), sentinel);
            down_column_sums_c(rows.rows.data(), plan.weight, plan.pairs, bias, count, ref.data());
            fast.column_sums(rows.rows.data(), plan.weight, plan.pairs, bias, count, got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "column_sums, " << plan.pairs << " pairs, "
                << count << " columns";
        }
    }
}

TEST_F(FastDownKernels, ColumnRoundMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2002);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const column_pairs plan = column_taps(gen);
            const int32_t count = checkasm::interesting_length(gen, 200);
            const column_rows rows = make_rows(plan, count, gen);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(size_t(count), sentinel);
            checkasm::guarded_buffer<uint8_t> got(size_t(count), sentinel);
            down_column_round_c(rows.rows.data(), plan.weight, plan.pairs, count, ref.data());
            fast.column_round(rows.rows.data(), plan.weight, plan.pairs, count, got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "column_round, " << plan.pairs << " pairs, "
                << count << " columns";
        }
    }
}

// The bias of the reduction (2^21 + 8192 for taps summing to 128) or any.
int32_t row_bias(test::rng& gen) {
    return gen.uniform(0, 1) != 0 ? (1 << 21) + 8192 : any_int32(gen);
}

// 16-bit samples: any value, or values the reduction produces (V - 16384
// for 8-bit V filtered by a real kernel, within -26,074 ... 25,946).
void fill_int16(int16_t* v, size_t n, test::rng& gen) {
    const bool realistic = gen.uniform(0, 1) != 0;
    for (size_t i = 0; i < n; ++i) {
        v[i] = realistic ? static_cast<int16_t>(gen.uniform(-26074, 25946)) : any_int16(gen);
    }
}

TEST_F(FastDownKernels, HalveRowMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2003);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            row_pairs plan{};
            if (gen.uniform(0, 1) != 0) {
                int32_t kernel[down_filter_taps];
                const int16_t* row = down_filter_table[gen.uniform(0, 7)][gen.uniform(0, 15)];
                std::copy(row, row + down_filter_taps, kernel);
                plan_row_pairs(kernel, down_filter_taps, plan);
            } else {
                plan.pairs = gen.uniform(1, down_max_pairs);
                for (int32_t j = 0; j < 2 * plan.pairs; ++j) plan.taps[j] = any_int16(gen);
            }
            const int32_t count = checkasm::interesting_length(gen, 150);
            // Exactly the samples the outputs read: 2 * count + 2 * pairs - 2.
            const size_t length = count > 0 ? size_t(2 * count + 2 * plan.pairs - 2) : 0;
            const auto src = exact_block<int16_t>(length);
            fill_int16(src.get(), length, gen);
            const int32_t bias = row_bias(gen);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(size_t(count), sentinel);
            checkasm::guarded_buffer<uint8_t> got(size_t(count), sentinel);
            down_halve_row_c(src.get(), plan.taps, plan.pairs, bias, count, ref.data());
            fast.halve_row(src.get(), plan.taps, plan.pairs, bias, count, got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "halve_row, " << plan.pairs << " pairs, " << count
                << " outputs";
        }
    }
}

TEST_F(FastDownKernels, FilterRowMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2004);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            alignas(32) int16_t taps[down_filter_phases][down_row_taps];
            const bool real = gen.uniform(0, 1) != 0;
            const int32_t set = gen.uniform(0, 7);
            for (int32_t k = 0; k < down_filter_phases; ++k) {
                for (int32_t j = 0; j < down_row_taps; ++j) {
                    taps[k][j] = !real                  ? any_int16(gen)
                                 : j < down_filter_taps ? down_filter_table[set][k][j]
                                                        : int16_t{0};
                }
            }
            const int32_t count = checkasm::interesting_length(gen, 100);
            const int32_t length = gen.uniform(down_row_taps, 300);
            const auto src = exact_block<int16_t>(size_t(length));
            fill_int16(src.get(), size_t(length), gen);
            // Starts anywhere the 16 taps stay inside: in order with random
            // steps, or scattered.
            std::vector<int32_t> first(static_cast<size_t>(count));
            std::vector<int32_t> phase(static_cast<size_t>(count));
            const bool ordered = gen.uniform(0, 1) != 0;
            int32_t at = 0;
            for (int32_t n = 0; n < count; ++n) {
                at = ordered ? std::min(at + gen.uniform(0, 3), length - down_row_taps)
                             : gen.uniform(0, length - down_row_taps);
                first[size_t(n)] = at;
                phase[size_t(n)] = gen.uniform(0, 15);
            }
            const int32_t bias = row_bias(gen);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(size_t(count), sentinel);
            checkasm::guarded_buffer<uint8_t> got(size_t(count), sentinel);
            down_filter_row_c(src.get(), first.data(), phase.data(), taps, bias, count, ref.data());
            fast.filter_row(src.get(), first.data(), phase.data(), taps, bias, count, got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "filter_row, " << count << " outputs from "
                << length << " samples";
        }
    }
}

// Taps for the grouped kernels: a real filter set, or any 16-bit values,
// with taps 12-15 zero as those kernels require.
void grouped_kernel_taps(test::rng& gen, int16_t (*taps)[down_row_taps]) {
    const bool real = gen.uniform(0, 1) != 0;
    const int32_t set = gen.uniform(0, 7);
    for (int32_t k = 0; k < down_filter_phases; ++k) {
        for (int32_t j = 0; j < down_row_taps; ++j) {
            taps[k][j] = j >= down_filter_taps ? int16_t{0}
                         : real                ? down_filter_table[set][k][j]
                                               : any_int16(gen);
        }
    }
}

// The grouped kernel against the per-output reference: starts that move by
// up to the ratios it serves, some groups at the largest spread, real and
// random taps (with taps 12-15 zero, as it requires).
TEST_F(FastDownKernels, FilterGroupsMatchTheReference) {
    test::rng gen = checkasm::generator(0x2005);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            alignas(32) int16_t taps[down_filter_phases][down_row_taps];
            grouped_kernel_taps(gen, taps);
            const int32_t count = checkasm::interesting_length(gen, 100);
            std::vector<int32_t> first(static_cast<size_t>(count));
            std::vector<int32_t> phase(static_cast<size_t>(count));
            // Either the starts of a reduction by 1 to 2 (steps of 16 to 32
            // sixteenths), where both halves of a group often share one
            // window, or nondecreasing starts with each half of a group within
            // the spread, sometimes a start that repeats or steps back inside
            // the spread.
            // A ratio may change at an output, so that a row holds two runs of
            // groups with one shape each (an even step repeats its shape in
            // every group), or a run that ends in groups of another shape.
            const bool ratio = gen.uniform(0, 1) != 0;
            const int32_t steps[2] = {gen.uniform(16, 32), gen.uniform(16, 32)};
            const int32_t change = gen.uniform(0, count);
            int32_t position = gen.uniform(0, 95);
            int32_t at = gen.uniform(0, 5);
            for (int32_t n = 0; n < count; ++n) {
                if (n % 4 == 0) at += gen.uniform(0, 3);
                const int32_t half_base = n % 4 == 0 ? at : first[size_t(n - n % 4)];
                first[size_t(n)] = ratio ? position >> 4
                                         : half_base + (gen.uniform(0, 3) == 0
                                                            ? down_group_spread
                                                            : gen.uniform(0, down_group_spread));
                // A reduction's phases repeat with its starts, so that groups
                // share their select and taps.
                phase[size_t(n)] = ratio ? position & 15 : gen.uniform(0, 15);
                position += steps[n < change ? 0 : 1];
            }
            const int32_t last = count > 0 ? *std::max_element(first.begin(), first.end()) : 0;
            // Exactly the samples read: from the spread before the first start
            // (a shared window's base) to 17 past a half's base, 15 past an
            // output's start.
            const size_t length = size_t(last) + 18 + down_group_spread;
            const auto block = exact_block<int16_t>(length);
            fill_int16(block.get(), length, gen);
            const int16_t* src = block.get() + down_group_spread;
            std::vector<down_row_group> groups(static_cast<size_t>(count / 8 + 1));
            ASSERT_TRUE(
                prepare_down_row_groups(first.data(), phase.data(), taps, count, groups.data()));
            const int32_t bias = row_bias(gen);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(size_t(count), sentinel);
            checkasm::guarded_buffer<uint8_t> got(size_t(count), sentinel);
            down_filter_row_c(src, first.data(), phase.data(), taps, bias, count, ref.data());
            fast.filter_groups(src, groups.data(), first.data(), phase.data(), taps, bias, count,
                               got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "filter_groups, " << count << " outputs";
            if (fast.filter_groups_two_rows == nullptr) continue;
            // Two rows through one set of groups: each must come out as the
            // reference makes it on its own.
            const auto other_block = exact_block<int16_t>(length);
            fill_int16(other_block.get(), length, gen);
            const int16_t* other = other_block.get() + down_group_spread;
            checkasm::guarded_buffer<uint8_t> other_ref(size_t(count), sentinel);
            checkasm::guarded_buffer<uint8_t> got0(size_t(count), sentinel), got1 = got0;
            down_filter_row_c(other, first.data(), phase.data(), taps, bias, count,
                              other_ref.data());
            fast.filter_groups_two_rows(src, other, groups.data(), first.data(), phase.data(), taps,
                                        bias, count, got0.data(), got1.data());
            ASSERT_EQ(checkasm::difference(ref, got0), "")
                << checkasm::context(level, i) << "filter_groups_two_rows, first row";
            ASSERT_EQ(checkasm::difference(other_ref, got1), "")
                << checkasm::context(level, i) << "filter_groups_two_rows, second row";
        }
    }
}

// The wide kernels against the per-output reference: the starts of
// reductions by 1 to 2, or starts scattered anywhere within the spread of
// their group (out of order, repeated, at its ends), real and random taps
// (taps 12-15 zero), every length around the group size.
TEST_F(FastDownKernels, FilterWideMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2006);
    for (const cpu_level& level : levels) {
        const down_kernels fast = choose_down_kernels(level.flags);
        if (fast.filter_wide == nullptr) continue;
        for (int i = 0; i < iterations; ++i) {
            alignas(32) int16_t taps[down_filter_phases][down_row_taps];
            grouped_kernel_taps(gen, taps);
            const int32_t count = checkasm::interesting_length(gen, 100);
            std::vector<int32_t> first(static_cast<size_t>(count));
            std::vector<int32_t> phase(static_cast<size_t>(count));
            const bool ratio = gen.uniform(0, 1) != 0;
            const int32_t step = gen.uniform(16, 32);
            int32_t position = gen.uniform(0, 95);
            int32_t group_low = gen.uniform(0, 5);
            for (int32_t n = 0; n < count; ++n) {
                if (n % 16 == 0) group_low += gen.uniform(0, 24);
                const int32_t pick = gen.uniform(0, 3);
                const int32_t scattered = pick == 0   ? group_low
                                          : pick == 1 ? group_low + down_wide_spread
                                                      : group_low + gen.uniform(0, down_wide_spread);
                first[size_t(n)] = ratio ? position >> 4 : scattered;
                phase[size_t(n)] = ratio ? position & 15 : gen.uniform(0, 15);
                position += step;
            }
            std::vector<down_wide_group> groups(size_t(down_wide_group_count(count)));
            ASSERT_TRUE(
                prepare_down_wide_groups(first.data(), phase.data(), taps, count, groups.data()));
            // Exactly the samples read: from the lowest start to the reach
            // past the highest base, or 15 past the highest start.
            int32_t low = count > 0 ? first[0] : 0;
            int32_t high = 0;
            for (int32_t n = 0; n < count; ++n) {
                low = std::min(low, first[size_t(n)]);
                high = std::max(high, first[size_t(n)] + down_row_taps);
            }
            for (const down_wide_group& group : groups) {
                high = std::max(high, group.base + down_wide_reach);
            }
            const size_t length = size_t(std::max(high - low, 1));
            const auto block = exact_block<int16_t>(length);
            fill_int16(block.get(), length, gen);
            const auto other_block = exact_block<int16_t>(length);
            fill_int16(other_block.get(), length, gen);
            const int16_t* src = block.get() - low;
            const int16_t* other = other_block.get() - low;
            const int32_t bias = row_bias(gen);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(size_t(count), sentinel), other_ref = ref;
            checkasm::guarded_buffer<uint8_t> got(size_t(count), sentinel), got0 = got, got1 = got;
            down_filter_row_c(src, first.data(), phase.data(), taps, bias, count, ref.data());
            down_filter_row_c(other, first.data(), phase.data(), taps, bias, count,
                              other_ref.data());
            fast.filter_wide(src, groups.data(), bias, count, got.data());
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "filter_wide, " << count << " outputs";
            fast.filter_wide_two_rows(src, other, groups.data(), bias, count, got0.data(),
                                      got1.data());
            ASSERT_EQ(checkasm::difference(ref, got0), "")
                << checkasm::context(level, i) << "filter_wide_two_rows, first row";
            ASSERT_EQ(checkasm::difference(other_ref, got1), "")
                << checkasm::context(level, i) << "filter_wide_two_rows, second row";
        }
    }
}

TEST(DownWideGroups, RefuseStartsTooFarApartAndTapsPastTwelve) {
    alignas(32) int16_t taps[down_filter_phases][down_row_taps] = {};
    std::vector<int32_t> first(20);
    for (int32_t n = 0; n < 20; ++n) first[size_t(n)] = 2 * n;
    const std::vector<int32_t> phase(20, 0);
    std::vector<down_wide_group> groups(2);
    // Sixteen outputs two samples apart span exactly the spread.
    ASSERT_TRUE(prepare_down_wide_groups(first.data(), phase.data(), taps, 20, groups.data()));
    EXPECT_EQ(groups[0].base, 0);
    EXPECT_EQ(groups[1].base, 32);
    EXPECT_EQ(groups[0].index[31], 31);
    // The padding of the last group points at its base with no taps.
    EXPECT_EQ(groups[1].index[8], 0);
    EXPECT_EQ(groups[1].taps[0][4], 0);
    first[0] = -1;
    EXPECT_FALSE(prepare_down_wide_groups(first.data(), phase.data(), taps, 20, groups.data()));
    first[0] = 0;
    taps[3][13] = 1;
    EXPECT_FALSE(prepare_down_wide_groups(first.data(), phase.data(), taps, 20, groups.data()));
    // Shapes that repeat a few groups later are shared.
    taps[3][13] = 0;
    std::vector<int32_t> starts(96);
    std::vector<int32_t> phases(96);
    for (int32_t n = 0; n < 96; ++n) {
        const int32_t position = 8 + 64 * n / 3;  // 4:3
        starts[size_t(n)] = position >> 4;
        phases[size_t(n)] = position & 15;
    }
    taps[8][0] = 1;
    groups.resize(6);
    ASSERT_TRUE(prepare_down_wide_groups(starts.data(), phases.data(), taps, 96, groups.data()));
    const int32_t patterns[6] = {0, 1, 2, 0, 1, 2};
    for (int32_t g = 0; g < 6; ++g) EXPECT_EQ(groups[size_t(g)].pattern, patterns[g]) << g;
}

TEST(DownRowGroups, RefuseStartsTooFarApartAndTapsPastTwelve) {
    alignas(32) int16_t taps[down_filter_phases][down_row_taps] = {};
    std::vector<int32_t> first = {0, 1, 2, 3, 10, 11, 12, 13};
    const std::vector<int32_t> phase(8, 0);
    std::vector<down_row_group> groups(1);
    EXPECT_TRUE(prepare_down_row_groups(first.data(), phase.data(), taps, 8, groups.data()));
    first[3] = 3 + down_group_spread;  // 7 past the half's first output
    EXPECT_FALSE(prepare_down_row_groups(first.data(), phase.data(), taps, 8, groups.data()));
    // The starts of a 3:2 reduction: one window 8 samples apart for both
    // halves, each start within the spread of its half's base.
    first = {0, 1, 3, 4, 6, 7, 9, 10};
    ASSERT_TRUE(prepare_down_row_groups(first.data(), phase.data(), taps, 8, groups.data()));
    EXPECT_EQ(groups[0].base[1], groups[0].base[0] + 8);
    EXPECT_LE(groups[0].base[0], 0);
    EXPECT_GE(groups[0].base[0], 4 - down_group_spread);
    // Its phases repeat every two outputs: later groups refer to the first
    // group's select and taps; a group whose phases differ keeps its own.
    std::vector<int32_t> starts(24);
    std::vector<int32_t> phases(24);
    for (int32_t n = 0; n < 24; ++n) {
        starts[size_t(n)] = (4 + 24 * n) >> 4;
        phases[size_t(n)] = n < 16 ? (4 + 24 * n) & 15 : 0;
    }
    taps[4][0] = 1;
    groups.resize(3);
    ASSERT_TRUE(prepare_down_row_groups(starts.data(), phases.data(), taps, 24, groups.data()));
    EXPECT_EQ(groups[0].pattern, 0);
    EXPECT_EQ(groups[1].pattern, 0);
    EXPECT_EQ(groups[2].pattern, 2);
    // Runs count the groups of one pattern, each with one window, to the end
    // of theirs; at 3:2 their bases lie 12 samples apart.
    EXPECT_EQ(groups[0].run, 2);
    EXPECT_EQ(groups[0].run_step, 12);
    EXPECT_EQ(groups[1].run, 1);
    EXPECT_EQ(groups[2].run, 1);
    // Groups of one shape whose bases move by 12, 12, then 13 samples: a run
    // holds one step, so the second step ends the first run.
    starts.assign(32, 0);
    phases.assign(32, 0);
    const int32_t bases[4] = {0, 12, 24, 37};
    const int32_t offsets[8] = {0, 1, 3, 4, 6, 7, 9, 10};
    for (int32_t n = 0; n < 32; ++n) starts[size_t(n)] = bases[n / 8] + offsets[n % 8];
    groups.resize(4);
    ASSERT_TRUE(prepare_down_row_groups(starts.data(), phases.data(), taps, 32, groups.data()));
    const int32_t runs[4] = {2, 1, 2, 1};
    for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(groups[size_t(g)].run, runs[g]) << "group " << g;
    EXPECT_EQ(groups[0].run_step, 12);
    EXPECT_EQ(groups[2].run_step, 13);
    taps[4][0] = 0;
    first = {0, 1, 2, 3, 10, 11, 12, 13};
    taps[5][12] = 1;
    EXPECT_FALSE(prepare_down_row_groups(first.data(), phase.data(), taps, 8, groups.data()));
}

}  // namespace
