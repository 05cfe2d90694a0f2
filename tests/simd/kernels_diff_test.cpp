// The fast row kernels of the fixed-kernel resamplers (dyadic doubling and
// halving, the Lanczos-3 and six-tap column and row passes) against their
// scalar references, at every CPU level this machine runs.
//
// Inputs are exactly sized heap blocks, lines with margins included, so the
// sanitizer build reports a read past what a contract allows; outputs are
// guarded buffers pre-filled with a sentinel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/work_buffers.h"
#include "kernels/dyadic_rows.h"
#include "kernels/fast_lines.h"
#include "kernels/tap_doubling.h"
#include "kernels/tap_rows.h"
#include "simd/checkasm.h"

namespace {

constexpr int iterations = 400;
// Row passes meet a rounding boundary in about one output of 2048, so they
// get more lines.
constexpr int row_pass_iterations = 2000;

// A line of n samples with margins that repeat its edges, as fast_lines.h
// describes; data() points at sample 0.
template <typename T>
struct margin_line {
    std::vector<T> storage;
    int32_t n;
    margin_line(int32_t count, test::rng& gen, int32_t lo, int32_t hi)
        : storage(line_span(std::max(count, 1))), n(count) {
        for (int32_t c = 0; c < std::max(n, 1); ++c)
            data()[c] = static_cast<T>(gen.uniform(lo, hi));
        fill_line_margins(data(), std::max(n, 1));
    }
    T* data() { return storage.data() + line_margin; }
};

// Six or thirteen rows of one length, each its own exactly sized block.
template <typename T>
struct row_set {
    std::vector<std::vector<T>> rows;
    std::vector<const T*> pointers;
    row_set(int count, int32_t n, test::rng& gen, int32_t lo, int32_t hi) : rows(count) {
        for (auto& row : rows) {
            row.resize(std::max(n, 1));
            for (T& v : row) v = static_cast<T>(gen.uniform(lo, hi));
            pointers.push_back(row.data());
        }
    }
};

// Sample values that favour the extremes, where saturation and clipping
// live.
int32_t extreme_or_any(test::rng& gen, int32_t lo, int32_t hi) {
    switch (gen.uniform(0, 5)) {
        case 0:
            return lo;
        case 1:
            return hi;
        default:
            return gen.uniform(lo, hi);
    }
}

class FastFixedKernelRows : public ::testing::Test {
  protected:
    void SetUp() override {
        levels = checkasm::fast_levels();
        if (levels.empty()) GTEST_SKIP() << "no fast path runs on this machine";
    }
    std::vector<cpu_level> levels;
};

TEST_F(FastFixedKernelRows, DyadicDoublingMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2001);
    const dyadic_row_kernels ref = choose_dyadic_row_kernels(0);
    for (const cpu_level& level : levels) {
        const dyadic_row_kernels fast = choose_dyadic_row_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const int32_t n = checkasm::interesting_length(gen, 150);
            const std::string where = checkasm::context(level, i) + "n " + std::to_string(n) + ", ";
            const auto sentinel = static_cast<uint8_t>(gen.next());

            margin_line<uint8_t> p(n, gen, 0, 255), a(n, gen, 0, 255);
            checkasm::guarded_buffer<uint8_t> out_ref(2 * size_t(n), sentinel), out_got = out_ref;
            ref.double_luma_row(p.data(), n, out_ref.data());
            fast.double_luma_row(p.data(), n, out_got.data());
            ASSERT_EQ(checkasm::difference(out_ref, out_got), "") << where << "double_luma_row";

            for (const bool same_rows : {true, false}) {
                checkasm::guarded_buffer<uint8_t> c_ref(2 * size_t(n), sentinel), c_got = c_ref;
                const uint8_t* b = same_rows ? p.data() : a.data();
                ref.double_chroma_rows(p.data(), b, n, c_ref.data());
                fast.double_chroma_rows(p.data(), b, n, c_got.data());
                ASSERT_EQ(checkasm::difference(c_ref, c_got), "")
                    << where << "double_chroma_rows, same rows " << same_rows;
            }

            const row_set<uint8_t> rows(6, n, gen, 0, 255);
            const auto sum_sentinel = static_cast<int16_t>(gen.next());
            checkasm::guarded_buffer<int16_t> v_ref(n, sum_sentinel), v_got = v_ref;
            ref.half_sample_rows(rows.pointers.data(), n, v_ref.data());
            fast.half_sample_rows(rows.pointers.data(), n, v_got.data());
            ASSERT_EQ(checkasm::difference(v_ref, v_got), "") << where << "half_sample_rows";

            // The full range half_sample_rows can give, extremes favoured.
            margin_line<int16_t> v(n, gen, 0, 0);
            for (int32_t c = 0; c < std::max(n, 1); ++c) {
                v.data()[c] = static_cast<int16_t>(extreme_or_any(gen, -2550, 10710));
            }
            fill_line_margins(v.data(), std::max(n, 1));
            checkasm::guarded_buffer<uint8_t> s_ref(2 * size_t(n), sentinel), s_got = s_ref;
            ref.double_luma_sums(v.data(), n, s_ref.data());
            fast.double_luma_sums(v.data(), n, s_got.data());
            ASSERT_EQ(checkasm::difference(s_ref, s_got), "") << where << "double_luma_sums";
        }
    }
}

TEST_F(FastFixedKernelRows, DyadicHalvingMatchesTheReference) {
    test::rng gen = checkasm::generator(0x2002);
    const dyadic_row_kernels ref = choose_dyadic_row_kernels(0);
    for (const cpu_level& level : levels) {
        const dyadic_row_kernels fast = choose_dyadic_row_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const int32_t n = checkasm::interesting_length(gen, 200);
            const std::string where = checkasm::context(level, i) + "n " + std::to_string(n) + ", ";
            // Inputs of an even or an odd length: the last output's taps
            // reach past both into the margin.
            margin_line<uint8_t> p(2 * n + gen.uniform(0, 1), gen, 0, 255);
            const auto sum_sentinel = static_cast<int16_t>(gen.next());
            checkasm::guarded_buffer<int16_t> h_ref(n, sum_sentinel), h_got = h_ref;
            ref.halve_row(p.data(), n, h_ref.data());
            fast.halve_row(p.data(), n, h_got.data());
            ASSERT_EQ(checkasm::difference(h_ref, h_got), "") << where << "halve_row";

            // The same sums from a row of the plane, read in place: the
            // reference against the line with margins, then the variant.
            // The block ends with the row, so a read past it is caught; the
            // row starts at any alignment, at the block's start for every
            // fourth.
            const int32_t w = p.n;
            const int32_t skip = i % 4 == 0 ? 0 : gen.uniform(1, 63);
            std::vector<uint8_t> block(size_t(skip) + size_t(w));
            std::copy(p.data(), p.data() + w, block.begin() + skip);
            const uint8_t* row = block.data() + skip;
            checkasm::guarded_buffer<int16_t> h_in_place(n, sum_sentinel);
            halve_row_in_place_c(row, w, 0, n, h_in_place.data(), nullptr);
            ASSERT_EQ(checkasm::difference(h_ref, h_in_place), "") << where << "halve_row_in_place_c";
            if (fast.halve_row_in_place != nullptr) {
                // Outputs from the start, or a run from inside the row.
                const int32_t j0 = gen.uniform(0, 1) == 0 ? 0 : gen.uniform(0, n);
                const int32_t count = gen.uniform(0, n - j0);
                checkasm::guarded_buffer<int16_t> r_ref(count, sum_sentinel), r_got = r_ref;
                // Half the time with a row ahead to ask the caches for, of
                // its own exact block: a hint only, so the sums are the same.
                std::vector<uint8_t> next(gen.uniform(0, 1) == 0 ? 0 : size_t(w));
                const uint8_t* ahead = next.empty() ? nullptr : next.data();
                halve_row_in_place_c(row, w, j0, count, r_ref.data(), nullptr);
                fast.halve_row_in_place(row, w, j0, count, r_got.data(), ahead);
                ASSERT_EQ(checkasm::difference(r_ref, r_got), "")
                    << where << "halve_row_in_place, from " << j0 << ", " << count << " outputs";
            }

            // Any offset sums halve_row can give, extremes favoured.
            row_set<int16_t> sums(13, n, gen, 0, 0);
            for (auto& row : sums.rows) {
                for (int16_t& s : row) {
                    s = static_cast<int16_t>(extreme_or_any(gen, -3570, 19890) +
                                             halving_sum_offset);
                }
            }
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> out_ref(n, sentinel), out_got = out_ref;
            ref.halve_rows(sums.pointers.data(), n, out_ref.data());
            fast.halve_rows(sums.pointers.data(), n, out_got.data());
            ASSERT_EQ(checkasm::difference(out_ref, out_got), "") << where << "halve_rows";
        }
    }
}

// The weights the enlargers use: Lanczos-3 at a random fraction of a
// sample, from the work set's table (their sums lie near 4096, so most
// outputs land inside 0 ... 255 and the shifts and clips are exercised
// rather than saturated), and the five six-tap sets.
void lanczos_weights(test::rng& gen, int16_t w[6]) {
    static const std::vector<int32_t> table = [] {
        std::vector<int32_t> t(kernel_table_size);
        fill_kernel_table(t.data());
        return t;
    }();
    const int32_t fraction = gen.uniform(1, 4095);
    for (int t = 0; t < 6; ++t) {
        const int32_t d = std::abs(4096 * (t - 2) - fraction) / 24;
        w[t] = static_cast<int16_t>(d < kernel_table_size ? table[d] : 0);
    }
}

void sixtap_weights(test::rng& gen, int16_t w[6]) {
    static const int16_t sets[5][6] = {{0, 0, 64, 0, 0, 0},
                                       {1, -5, 52, 20, -5, 1},
                                       {2, -10, 40, 40, -10, 2},
                                       {1, -5, 20, 52, -5, 1},
                                       {0, 0, 0, 64, 0, 0}};
    std::copy_n(sets[gen.uniform(0, 4)], 6, w);
}

// Weights of a six-tap column pass: the enlarger's sets, or random ones
// within the contract (magnitudes summing to at most 128).
void sixtap_column_weights(test::rng& gen, int16_t w[6]) {
    if (gen.uniform(0, 1) == 0) {
        sixtap_weights(gen, w);
        return;
    }
    int32_t budget = 128;
    for (int t = 0; t < 6; ++t) {
        const int32_t magnitude = gen.uniform(0, std::min(budget, 64));
        budget -= magnitude;
        w[t] = static_cast<int16_t>(gen.uniform(0, 1) ? magnitude : -magnitude);
    }
}

TEST_F(FastFixedKernelRows, EnlargerColumnPassesMatchTheReference) {
    test::rng gen = checkasm::generator(0x2003);
    const tap_row_kernels ref = choose_tap_row_kernels(0);
    for (const cpu_level& level : levels) {
        const tap_row_kernels fast = choose_tap_row_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const int32_t n = checkasm::interesting_length(gen, 150);
            const std::string where = checkasm::context(level, i) + "n " + std::to_string(n) + ", ";
            const row_set<uint8_t> rows(6, n, gen, 0, 255);

            // Lanczos-3 weights, or any int16 weights.
            int16_t w[6];
            if (gen.uniform(0, 1) == 0) {
                lanczos_weights(gen, w);
            } else {
                for (int16_t& x : w) x = static_cast<int16_t>(extreme_or_any(gen, -32768, 32767));
            }
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> l_ref(n, sentinel), l_got = l_ref;
            ref.lanczos_rows(rows.pointers.data(), w, n, l_ref.data());
            fast.lanczos_rows(rows.pointers.data(), w, n, l_got.data());
            ASSERT_EQ(checkasm::difference(l_ref, l_got), "") << where << "lanczos_rows";

            sixtap_column_weights(gen, w);
            const auto sum_sentinel = static_cast<int16_t>(gen.next());
            checkasm::guarded_buffer<int16_t> s_ref(n, sum_sentinel), s_got = s_ref;
            ref.sixtap_rows(rows.pointers.data(), w, n, s_ref.data());
            fast.sixtap_rows(rows.pointers.data(), w, n, s_got.data());
            ASSERT_EQ(checkasm::difference(s_ref, s_got), "") << where << "sixtap_rows";
        }
    }
}

// The arrays of a row plan and its block layout, for `count` outputs.
struct plan_storage {
    // The range of first[].
    struct range {
        int32_t lowest = 0, highest = 0;
    };
    std::vector<int32_t> first, base;
    std::vector<int16_t> weight, pair_weight;
    std::vector<uint8_t> pattern;
    tap_plan plan;
    range reach;

    explicit plan_storage(int32_t count)
        : first(count + 1),
          base(count / tap_block + 1),
          weight(6 * size_t(count) + 6),
          pair_weight(24 * size_t(count / tap_block) + 1),
          pattern(16 * size_t(count / tap_block) + 1) {}

    // Points the plan at the arrays once first[] and weight[] are filled.
    void finish(int32_t count, int32_t element_bytes) {
        plan.count = count;
        plan.first = first.data();
        plan.weight = weight.data();
        plan.base = base.data();
        plan.pattern = pattern.data();
        plan.pair_weight = pair_weight.data();
        finish_tap_plan(plan, element_bytes);
        if (count > 0) {
            reach.lowest = *std::min_element(first.begin(), first.begin() + count);
            reach.highest = *std::max_element(first.begin(), first.begin() + count);
        }
    }
};

// A row plan of `count` outputs whose blocks start anywhere within the
// line and whose outputs lie 0 ... 6 past their block's start, as
// finish_tap_plan allows (the enlargers themselves advance by 0 or 1).
// Weights are the enlarger's own (`weights`) or, half of the time, any
// within the contract.
struct random_plan : plan_storage {
    random_plan(int32_t count, int32_t element_bytes, void (*weights)(test::rng&, int16_t*),
                test::rng& gen)
        : plan_storage(count) {
        int32_t start = gen.uniform(-2, 3);
        for (int32_t i = 0; i < count; ++i) {
            if (i % tap_block == 0 && i > 0) start += gen.uniform(0, 4);
            first[i] = start + (i % tap_block == 0 ? 0 : gen.uniform(0, 6));
        }
        const bool realistic = gen.uniform(0, 1) == 0;
        for (int32_t i = 0; i < count; ++i) {
            int16_t* w = weight.data() + 6 * size_t(i);
            if (realistic) {
                weights(gen, w);
            } else {
                for (int t = 0; t < 6; ++t)
                    w[t] = static_cast<int16_t>(extreme_or_any(gen, -4096, 4096));
            }
        }
        finish(count, element_bytes);
    }
};

// The input of a row pass: exactly the elements the plan lets a kernel read,
// first[] ... first[] + tap_reach - 1, in one block; `at` is element 0.
template <typename T>
struct reach_line {
    std::vector<T> storage;
    T* at;
    reach_line(const plan_storage::range& r, test::rng& gen, int32_t lo, int32_t hi)
        : storage(size_t(r.highest - r.lowest) + tap_reach) {
        for (T& v : storage) v = static_cast<T>(extreme_or_any(gen, lo, hi));
        at = storage.data() - r.lowest;
    }
};

TEST_F(FastFixedKernelRows, EnlargerRowPassesMatchTheReference) {
    test::rng gen = checkasm::generator(0x2004);
    const tap_row_kernels ref = choose_tap_row_kernels(0);
    for (const cpu_level& level : levels) {
        const tap_row_kernels fast = choose_tap_row_kernels(level.flags);
        for (int i = 0; i < row_pass_iterations; ++i) {
            const int32_t count = checkasm::interesting_length(gen, 150);
            const std::string where =
                checkasm::context(level, i) + "count " + std::to_string(count) + ", ";
            const auto sentinel = static_cast<uint8_t>(gen.next());

            const random_plan bytes_plan(count, 1, lanczos_weights, gen);
            const reach_line<uint8_t> p(bytes_plan.reach, gen, 0, 255);
            checkasm::guarded_buffer<uint8_t> l_ref(count, sentinel), l_got = l_ref;
            ref.lanczos_row(p.at, bytes_plan.plan, l_ref.data());
            fast.lanczos_row(p.at, bytes_plan.plan, l_got.data());
            ASSERT_EQ(checkasm::difference(l_ref, l_got), "") << where << "lanczos_row";

            // Column-pass values of 8-bit input, or any int16.
            const random_plan words_plan(count, 2, sixtap_weights, gen);
            const bool in_range = gen.uniform(0, 1) == 0;
            const reach_line<int16_t> v(words_plan.reach, gen, in_range ? -2550 : -32768,
                                        in_range ? 10710 : 32767);
            checkasm::guarded_buffer<uint8_t> s_ref(count, sentinel), s_got = s_ref;
            ref.sixtap_row(v.at, words_plan.plan, s_ref.data());
            fast.sixtap_row(v.at, words_plan.plan, s_got.data());
            ASSERT_EQ(checkasm::difference(s_ref, s_got), "") << where << "sixtap_row";
        }
    }
}

// A row plan of an enlargement by 2 (tap_doubling.h): outputs 2j and 2j + 1
// on taps from start + j, with the enlargers' weights for a whole and a half
// sample or any within the contract. With `break_at` >= 0 that output leaves
// the shape, which find_doubling_row must notice.
struct doubling_plan : plan_storage {
    doubling_plan(int32_t count, int32_t element_bytes, bool lanczos, int32_t break_at,
                  test::rng& gen)
        : plan_storage(count) {
        const int32_t start = gen.uniform(-2, 3);
        int16_t even[6], odd[6];
        if (gen.uniform(0, 1) == 0) {
            static const int16_t whole_lanczos[6] = {0, 0, 4096, 0, 0, 0};
            static const int16_t whole_sixtap[6] = {0, 0, 64, 0, 0, 0};
            static const int16_t half_sixtap[6] = {2, -10, 40, 40, -10, 2};
            std::copy_n(lanczos ? whole_lanczos : whole_sixtap, 6, even);
            if (lanczos) {
                lanczos_weights(gen, odd);
            } else {
                std::copy_n(half_sixtap, 6, odd);
            }
        } else {
            for (int t = 0; t < 6; ++t) {
                even[t] = static_cast<int16_t>(extreme_or_any(gen, -4096, 4096));
                odd[t] = static_cast<int16_t>(extreme_or_any(gen, -4096, 4096));
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            first[i] = start + i / 2;
            std::copy_n(i % 2 == 0 ? even : odd, 6, weight.data() + 6 * size_t(i));
        }
        if (break_at >= 0 && break_at < count) {
            // Outputs 0 and 1 define the weights, so only a later one can
            // break them.
            if (break_at < 2 || gen.uniform(0, 1) == 0) {
                first[break_at] += gen.uniform(0, 1) == 0 ? 1 : -1;
            } else {
                weight[6 * size_t(break_at) + gen.uniform(0, 5)] ^= 1;
            }
        }
        finish(count, element_bytes);
    }
};

TEST_F(FastFixedKernelRows, DoublingRowPassesMatchTheReference) {
    test::rng gen = checkasm::generator(0x2005);
    bool any_vectorized = false;
    for (const cpu_level& level : levels) {
        const doubling_row_kernels fast = choose_doubling_row_kernels(level.flags);
        if (!fast.vectorized) continue;
        any_vectorized = true;
        for (int i = 0; i < row_pass_iterations; ++i) {
            const int32_t count = checkasm::interesting_length(gen, 150);
            const std::string where =
                checkasm::context(level, i) + "count " + std::to_string(count) + ", ";
            const auto sentinel = static_cast<uint8_t>(gen.next());
            const int32_t break_at = gen.uniform(0, 3) == 0 ? gen.uniform(0, count) : -1;
            const bool broken = break_at >= 0 && break_at < count && count >= 2;

            const doubling_plan bytes_plan(count, 1, true, break_at, gen);
            const doubling_row bytes_shape = find_doubling_row(bytes_plan.plan);
            ASSERT_EQ(bytes_shape.active, count >= 2 && !broken) << where << "lanczos shape";
            const reach_line<uint8_t> p(bytes_plan.reach, gen, 0, 255);
            checkasm::guarded_buffer<uint8_t> l_ref(count, sentinel), l_got = l_ref;
            lanczos_row_c(p.at, bytes_plan.plan, l_ref.data());
            if (bytes_shape.active) {
                fast.lanczos_row(p.at, bytes_plan.plan, bytes_shape, l_got.data());
                ASSERT_EQ(checkasm::difference(l_ref, l_got), "") << where << "lanczos doubling";
            }

            const doubling_plan words_plan(count, 2, false, break_at, gen);
            const doubling_row words_shape = find_doubling_row(words_plan.plan);
            ASSERT_EQ(words_shape.active, count >= 2 && !broken) << where << "six-tap shape";
            const bool in_range = gen.uniform(0, 1) == 0;
            const reach_line<int16_t> v(words_plan.reach, gen, in_range ? -2550 : -32768,
                                        in_range ? 10710 : 32767);
            checkasm::guarded_buffer<uint8_t> s_ref(count, sentinel), s_got = s_ref;
            sixtap_row_c(v.at, words_plan.plan, s_ref.data());
            if (words_shape.active) {
                fast.sixtap_row(v.at, words_plan.plan, words_shape, s_got.data());
                ASSERT_EQ(checkasm::difference(s_ref, s_got), "") << where << "six-tap doubling";
            }
        }
    }
    if (!any_vectorized) GTEST_SKIP() << "no doubling kernel runs on this machine";
}

}  // namespace
