// The enlarger's row kernels at every CPU level against their scalar
// references: seeded random inputs over the whole range each contract
// allows, every phase of both filter tables, lengths around the vector
// widths, outputs in guarded buffers pre-filled with a sentinel.
#include "layered/up_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layered/up_filters.h"
#include "simd/checkasm.h"

namespace {

// Rounds for each CPU level in each test. The horizontal test runs luma and chroma in every round,
// so it makes 800 comparisons per level.
constexpr int iterations = 400;

class UpKernels : public ::testing::Test {
  protected:
    // A skip in SetUp keeps the test body from running. Without it an empty list would make the
    // loops over levels run zero times, and the test would pass with nothing compared.
    void SetUp() override {
        levels = checkasm::fast_levels();
        if (levels.empty()) GTEST_SKIP() << "no fast path runs on this machine";
    }
    std::vector<cpu_level> levels;
};

std::vector<uint8_t> random_bytes(size_t n, test::rng& gen) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(gen.next());
    return v;
}

// Taps of one output: a row of the filter table (any phase), or random taps
// whose absolute values sum to at most 127, as the contract allows.
void output_taps(test::rng& gen, int32_t count, int8_t* out) {
    // The phase is drawn before the kind of taps is chosen, so all three kinds use up the same
    // first draws; only the table case reads it.
    const int32_t phase = gen.uniform(0, up_phase_count - 1);
    switch (gen.uniform(0, 2)) {
        case 0:
            for (int32_t t = 0; t < count; ++t) {
                out[t] = static_cast<int8_t>(count == 4 ? up_luma_table[phase][t]
                                                        : up_chroma_table[phase][t]);
            }
            return;
        case 1: {
            // The budget still unspent. If the first tap draws -100, 27 is left and the next tap
            // lies in -27 to 27; once it reaches 0 the remaining taps are 0. The absolute sum
            // therefore never passes 127, each value fits int8_t, and a sum over bytes stays
            // within 127 * 255 = 32385. Adding the largest bias drawn here, 128, gives 32513,
            // still inside int16_t.
            int32_t left = 127;
            for (int32_t t = 0; t < count; ++t) {
                const int32_t v = gen.uniform(-left, left);
                out[t] = static_cast<int8_t>(v);
                left -= std::abs(v);
            }
            return;
        }
        default:
            // The extremes: all of the budget on one tap, either sign.
            for (int32_t t = 0; t < count; ++t) out[t] = 0;
            // The negative extreme is -127, not -128, because -128 would exceed the budget of 127
            // in absolute value.
            out[gen.uniform(0, count - 1)] = static_cast<int8_t>(gen.uniform(0, 1) ? 127 : -127);
    }
}

// Owns the arrays that an up_h_table only points into, so a case has to outlive the kernel calls
// made with its table. Each group has one entry in base and up_group_outputs times the tap count
// entries in both ctrl and taps.
struct h_case {
    std::vector<uint8_t> row;
    std::vector<int32_t> base;
    std::vector<uint8_t> ctrl;
    std::vector<int8_t> taps;
    int16_t bias;
};

h_case random_h_case(test::rng& gen, int32_t taps_per_output) {
    h_case c;
    const int32_t groups = checkasm::interesting_length(gen, 40);
    // The row is never shorter than one window, which keeps the range of start positions below
    // from being empty. With 0 extra bytes the only possible start is 0.
    const int32_t row_length = up_group_window + gen.uniform(0, 300);
    c.row = random_bytes(static_cast<size_t>(row_length), gen);
    // All bytes 255 sometimes, where the sums reach their largest magnitude.
    if (gen.uniform(0, 7) == 0) c.row.assign(c.row.size(), 255);
    // ctrl and taps share one layout: entry i of group g sits at g * per_group + i in both, so a
    // tap and its byte selector have the same index.
    const int32_t per_group = up_group_outputs * taps_per_output;
    c.base.resize(static_cast<size_t>(groups));
    c.ctrl.resize(static_cast<size_t>(groups) * per_group);
    c.taps.resize(static_cast<size_t>(groups) * per_group);
    for (int32_t g = 0; g < groups; ++g) {
        // Windows anywhere in the row, including flush with its end.
        c.base[g] = gen.uniform(0, 3) == 0 ? row_length - up_group_window
                                           : gen.uniform(0, row_length - up_group_window);
        // Selectors stay below up_group_window and bases at or below row_length - up_group_window,
        // so base plus selector is at most row_length - 1, the last byte of the row.
        for (int32_t i = 0; i < per_group; ++i)
            c.ctrl[static_cast<size_t>(g) * per_group + i] =
                static_cast<uint8_t>(gen.uniform(0, up_group_window - 1));
        // Each output gets its own taps, drawn independently, so one group can mix table rows,
        // random taps and extremes. With 4 taps, output 3 of group 0 starts at taps[12].
        for (int32_t q = 0; q < up_group_outputs; ++q)
            output_taps(gen, taps_per_output,
                        &c.taps[static_cast<size_t>(g) * per_group + q * taps_per_output]);
    }
    // One case in four is sure to use a bias of 16; the others take any value from -128 to 128, so
    // a kernel with a fixed bias would fail.
    c.bias = static_cast<int16_t>(gen.uniform(0, 3) == 0 ? 16 : gen.uniform(-128, 128));
    return c;
}

// Runs the scalar filter and the level's filter on one case and compares the whole guarded
// buffers. The generator is not restarted between levels, so each level sees different inputs, and
// reproducing a failure means replaying the sequence from its start.
TEST_F(UpKernels, HorizontalFiltersMatchTheReference) {
    test::rng gen = checkasm::generator(0x8001);
    for (const cpu_level& level : levels) {
        const up_kernels fast = choose_up_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            for (const bool chroma : {false, true}) {
                const h_case c = random_h_case(gen, chroma ? 2 : 4);
                // The table borrows the vectors of c, and its last member is the number of groups,
                // not of outputs or taps.
                const up_h_table table{c.base.data(), c.ctrl.data(), c.taps.data(),
                                       static_cast<int32_t>(c.base.size())};
                const size_t outputs = c.base.size() * up_group_outputs;
                // Both buffers start with the same value, so an element that only one kernel
                // writes shows up as a difference. Drawing the value anew each time keeps a result
                // that happens to equal it from hiding a skipped element in every round.
                const auto sentinel = static_cast<int16_t>(gen.next());
                checkasm::guarded_buffer<int16_t> ref(outputs, sentinel);
                checkasm::guarded_buffer<int16_t> got(outputs, sentinel);
                (chroma ? up_h_chroma_c : up_h_luma_c)(c.row.data(), table, c.bias, ref.data());
                (chroma ? fast.h_chroma : fast.h_luma)(c.row.data(), table, c.bias, got.data());
                ASSERT_EQ(checkasm::difference(ref, got), "")
                    << checkasm::context(level, i) << (chroma ? "h_chroma" : "h_luma")
                    << ", groups " << c.base.size() << ", bias " << c.bias;
            }
        }
    }
}

std::vector<int16_t> random_sums(size_t n, test::rng& gen) {
    std::vector<int16_t> v(n);
    // Drawn once per row, so a row keeps to one kind of value, while the rows of one vertical case
    // may differ in kind.
    const int32_t kind = gen.uniform(0, 3);
    for (int16_t& s : v) {
        // Full 16-bit range, the extremes, or the range horizontal sums take.
        if (kind == 0) s = static_cast<int16_t>(gen.next());
        // Neighbouring samples jump between the two ends of int16_t, which drives the weighted
        // sums to large values of both signs.
        if (kind == 1) s = gen.uniform(0, 1) ? INT16_MAX : INT16_MIN;
        // Kinds 2 and 3 both land here, so half of the rows hold values from -1514 to 9706, the
        // limits with 16 added.
        if (kind >= 2) s = static_cast<int16_t>(gen.uniform(-1530 + 16, 9690 + 16));
    }
    return v;
}

// Each tap separately comes from the table or from -1024 to 1024, so one set can mix both, and its
// sum is not held to 127 as in output_taps. Four random taps of 1024 on samples of 32767 add up to
// 134213632, far beyond 16 bits but within 32.
void vertical_taps(test::rng& gen, int32_t count, int16_t* out) {
    const int32_t phase = gen.uniform(0, up_phase_count - 1);
    for (int32_t t = 0; t < count; ++t) {
        if (gen.uniform(0, 1)) {
            out[t] = static_cast<int16_t>(count == 4 ? up_luma_table[phase][t]
                                                     : up_chroma_table[phase][t]);
        } else {
            out[t] = static_cast<int16_t>(gen.uniform(-1024, 1024));
        }
    }
}

// Each round checks the four-row luma filter and then the two-row chroma filter at the same
// length. Chroma reuses r0 and r1, so it meets the same kinds of rows.
TEST_F(UpKernels, VerticalFiltersMatchTheReference) {
    test::rng gen = checkasm::generator(0x8002);
    for (const cpu_level& level : levels) {
        const up_kernels fast = choose_up_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const int32_t count = checkasm::interesting_length(gen, 200);
            const size_t n = static_cast<size_t>(count);
            // Each input row its own exactly sized block.
            const std::vector<int16_t> r0 = random_sums(n, gen), r1 = random_sums(n, gen),
                                       r2 = random_sums(n, gen), r3 = random_sums(n, gen);
            int16_t taps[4];
            vertical_taps(gen, 4, taps);
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(n, sentinel), got(n, sentinel);
            up_v_luma_c(r0.data(), r1.data(), r2.data(), r3.data(), taps, ref.data(), count);
            fast.v_luma(r0.data(), r1.data(), r2.data(), r3.data(), taps, got.data(), count);
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "v_luma, count " << count;

            // Only the first two entries are replaced. The luma taps are no longer needed, as both
            // luma calls are done by now.
            vertical_taps(gen, 2, taps);
            // Fresh buffers are needed here: in ref and got the sentinel has already been
            // overwritten by luma output, so a chroma write that is missing could go unseen.
            checkasm::guarded_buffer<uint8_t> ref2(n, sentinel), got2(n, sentinel);
            up_v_chroma_c(r0.data(), r1.data(), taps, ref2.data(), count);
            fast.v_chroma(r0.data(), r1.data(), taps, got2.data(), count);
            ASSERT_EQ(checkasm::difference(ref2, got2), "")
                << checkasm::context(level, i) << "v_chroma, count " << count;
        }
    }
}

TEST_F(UpKernels, MidwayRowsMatchTheReference) {
    test::rng gen = checkasm::generator(0x8003);
    for (const cpu_level& level : levels) {
        const up_kernels fast = choose_up_kernels(level.flags);
        for (int i = 0; i < iterations; ++i) {
            const int32_t count = checkasm::interesting_length(gen, 200);
            const size_t n = static_cast<size_t>(count);
            std::vector<uint8_t> a = random_bytes(n, gen), b = random_bytes(n, gen),
                                 c = random_bytes(n, gen), d = random_bytes(n, gen);
            // Rows 0, 255, 255, 0 and 255, 0, 0, 255 clip at either end.
            if (gen.uniform(0, 3) == 0) {
                // One draw sets all four rows: outer 255 gives the inner rows 255 - 255 = 0, and
                // outer 0 gives them 255. The chroma kernel reads only a and b, so in these rounds
                // it combines a row of 0 with a row of 255.
                const uint8_t outer = gen.uniform(0, 1) ? 255 : 0;
                a.assign(n, outer);
                d.assign(n, outer);
                b.assign(n, static_cast<uint8_t>(255 - outer));
                c.assign(n, static_cast<uint8_t>(255 - outer));
            }
            const auto sentinel = static_cast<uint8_t>(gen.next());
            checkasm::guarded_buffer<uint8_t> ref(n, sentinel), got(n, sentinel);
            up_mid_luma_c(a.data(), b.data(), c.data(), d.data(), ref.data(), count);
            fast.mid_luma(a.data(), b.data(), c.data(), d.data(), got.data(), count);
            ASSERT_EQ(checkasm::difference(ref, got), "")
                << checkasm::context(level, i) << "mid_luma, count " << count;

            checkasm::guarded_buffer<uint8_t> ref2(n, sentinel), got2(n, sentinel);
            up_mid_chroma_c(a.data(), b.data(), ref2.data(), count);
            fast.mid_chroma(a.data(), b.data(), got2.data(), count);
            ASSERT_EQ(checkasm::difference(ref2, got2), "")
                << checkasm::context(level, i) << "mid_chroma, count " << count;
        }
    }
}

}  // namespace
