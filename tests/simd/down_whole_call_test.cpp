// Whole reductions level by level, the strip-wise paths on, against the same
// calls on the scalar whole-plane reference: every reducing field mode, windows, chroma
// phases, levels above 30, awkward sizes and host-written values. Every byte
// of the six buffers, the context, the reported sizes and the return code
// must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "core/resample_call.h"
#include "simd/checkasm.h"
#include "support/test_picture.h"
#include "support/whole_call.h"

namespace {

// Rows of the table below fill this struct by position, so a new member belongs at the end: one
// put in the middle would shift the values of the existing rows. Members left out take the
// defaults given here.
struct down_config {
    const char* name;
    int32_t in_w, in_h, out_w, out_h;
    int32_t field_mode;
    int32_t level = 0;
    // A host window when window_mode is not 0 (1 validated, 2 kept as is).
    int32_t window_mode = 0, window_left = 0, window_top = 0, window_width = 0, window_height = 0;
    // Chroma phases written by the host when set: in x, in y, out x, out y.
    bool host_phases = false;
    int32_t phases[4] = {0, 0, 0, 0};
    // As the last member it is reached only by spelling out everything before it, which is why its
    // row writes an empty {} for the phases.
    bool zero_chroma_phase = false;
};

// A name does two jobs: it becomes the test's name, so it must be unique and made of letters,
// digits and underscores, and it is mixed into the seed, so renaming a row also changes its input.
// In "host_phases" the six zeros after the field mode are the level and the five window values.
const down_config configs[] = {
    {"halve_mode_0", 200, 120, 100, 60, 0},
    {"halve_mode_1", 200, 120, 100, 60, 1},
    {"halve_mode_2", 200, 120, 100, 60, 2},
    {"halve_mode_3", 200, 120, 100, 60, 3},
    {"halve_mode_4", 200, 120, 100, 60, 4},
    {"halve_mode_5", 200, 120, 100, 60, 5},
    {"three_to_two", 240, 136, 160, 90, 0},
    {"three_to_two_mode_1", 240, 136, 160, 90, 1},
    {"three_to_two_mode_4", 240, 136, 160, 90, 4},
    {"ratio_one", 96, 64, 96, 64, 0},
    {"set_1", 112, 80, 100, 72, 0},
    {"set_4", 112, 80, 50, 36, 0},
    {"set_5", 160, 100, 60, 38, 0},
    {"set_6", 160, 100, 52, 33, 0},
    {"set_7", 320, 200, 64, 40, 0},
    {"set_7_mode_5", 320, 200, 64, 40, 5},
    {"just_above_vector_widths", 66, 34, 33, 17, 0},
    {"odd_sizes", 151, 97, 73, 45, 0},
    {"odd_sizes_mode_4", 151, 97, 73, 45, 4},
    {"tiny", 17, 13, 16, 12, 0},
    {"two_by_two", 2, 2, 1, 1, 0},
    {"one_row", 47, 1, 3, 1, 0},
    {"one_column", 1, 9, 1, 5, 0},
    {"odd_interlaced_chroma", 720, 486, 352, 243, 1},
    {"odd_interlaced_chroma_mode_3", 720, 486, 352, 243, 3},
    {"level_31", 200, 120, 100, 60, 0, 31},
    {"level_40_odd", 151, 97, 73, 45, 2, 40},
    {"level_31_mode_4", 200, 120, 100, 60, 4, 31},
    {"window_inside", 200, 120, 80, 48, 0, 0, 1, 13, 7, 161, 97},
    {"window_inside_mode_1", 200, 120, 80, 48, 1, 0, 1, 12, 8, 160, 96},
    {"window_past_right_edge", 200, 120, 80, 48, 0, 0, 2, 150, 70, 160, 96},
    {"window_before_picture", 200, 120, 80, 48, 0, 0, 2, -30, -9, 160, 96},
    {"window_far_outside", 200, 120, 80, 48, 4, 0, 2, -5000, 3000, 160, 96},
    {"host_phases", 200, 120, 100, 60, 0, 0, 0, 0, 0, 0, 0, true, {1, 2, -2, 3}},
    {"host_phases_mode_2", 200, 120, 100, 60, 2, 0, 0, 0, 0, 0, 0, true, {-2, -1, 2, 1}},
    {"host_phases_mode_5", 200, 120, 100, 60, 5, 0, 0, 0, 0, 0, 0, true, {3, -2, 0, -2}},
    {"zero_chroma_phase", 200, 120, 120, 72, 0, 0, 0, 0, 0, 0, 0, false, {}, true},
};

// GoogleTest finds this through the type's namespace; without it, a failing parameter would be
// printed as raw bytes.
void PrintTo(const down_config& c, std::ostream* os) { *os << c.name; }

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

// Writes the host's values but leaves set_param to the caller, so that set_param sees them. The
// result is null when init refuses the sizes.
ctx_ptr configured(const down_config& c) {
    ctx_ptr ctx(dsp_resample_init(c.in_w, c.in_h, c.out_w, c.out_h));
    if (!ctx) return ctx;
    ctx->field_mode = c.field_mode;
    ctx->zero_chroma_phase = c.zero_chroma_phase ? 1 : 0;
    resample_geometry& g = ctx->geometry;
    g.level = c.level;
    if (c.window_mode != 0) {
        ctx->window_override = 1;
        g.window_mode = c.window_mode;
        g.window_left = c.window_left;
        g.window_top = c.window_top;
        g.window_width = c.window_width;
        g.window_height = c.window_height;
    }
    // The flag is needed because four zero phases are a valid request. Without it the phases stay
    // as init left them; with {1, 2, -2, 3} the input gets 1 and 2, the output -2 and 3.
    if (c.host_phases) {
        g.in_chroma_phase_x = c.phases[0];
        g.in_chroma_phase_y = c.phases[1];
        g.out_chroma_phase_x = c.phases[2];
        g.out_chroma_phase_y = c.phases[3];
    }
    return ctx;
}

// The call on `ctx` at every level against the scalar whole-plane reference.
void expect_same_as_reference(const resample_ctx& ctx, uint64_t seed, const std::string& what) {
    // The sizes come from the geometry and not from a table, because the random test below may
    // enlarge the outputs after set_param and the call has to be made with those.
    const resample_geometry& g = ctx.geometry;
    const test::whole_call_result reference =
        test::run_reference_call(ctx, g.in_width, g.in_height, g.out_width, g.out_height, seed);
    for (const cpu_level& level : checkasm::all_levels()) {
        const test::whole_call_result tested = test::run_whole_call(
            ctx, g.in_width, g.in_height, g.out_width, g.out_height, seed, level.flags);
        // An empty string means agreement. A failure here leaves only this helper and skips the
        // remaining levels, so a caller that loops has to check HasFatalFailure itself.
        ASSERT_EQ(test::call_difference(reference, tested), "")
            << what << ", " << level.name << ", seed " << seed;
    }
}

// The parameterised tests register under the prefix "Configurations/", so the plain TEST with the
// same suite name further down does not clash with this fixture.
class FastDownWholeCall : public ::testing::TestWithParam<down_config> {};

TEST_P(FastDownWholeCall, EveryLevelMatchesTheReference) {
    const down_config& c = GetParam();
    ctx_ptr ctx = configured(c);
    ASSERT_TRUE(ctx);
    ASSERT_EQ(dsp_resample_set_param(ctx.get(), c.in_w, c.in_h, c.out_w, c.out_h), 0);
    // A seed per configuration, so that configurations do not share inputs.
    uint64_t seed = checkasm::base_seed();
    // Unsigned wrap-around is intended, and the cast gives the same seed whether char is signed or
    // not. From a base seed of 0, "ab" gives 97, then 97 * 131 + 98 = 12805.
    for (const char* p = c.name; *p != 0; ++p) seed = seed * 131 + static_cast<uint8_t>(*p);
    expect_same_as_reference(*ctx, seed, c.name);
}

INSTANTIATE_TEST_SUITE_P(Configurations, FastDownWholeCall, ::testing::ValuesIn(configs),
                         [](const ::testing::TestParamInfo<down_config>& info) {
                             return std::string(info.param.name);
                         });

// Values written straight into the context after set_param: flag bytes other
// than 0 and 1, levels above 30, extreme phases and windows, outputs larger
// than the input on a reducing context. Refused calls must be refused on
// both paths alike, served ones give the same bytes.
TEST(FastDownWholeCall, HostWrittenValuesInAnyCombination) {
    struct size_case {
        int32_t in_w, in_h, out_w, out_h;
    };
    // The draws below index these tables with fixed inclusive ranges (0 to 5 here, 0 to 8 for the
    // extremes, 0 to 3 for the flags), so a new entry is not reached until its range grows too.
    const size_case sizes[] = {{200, 120, 100, 60}, {151, 97, 73, 45}, {66, 34, 33, 17},
                               {17, 13, 16, 12},    {96, 64, 96, 64},  {320, 64, 20, 4}};
    const int32_t extremes[] = {0,
                                1,
                                -1,
                                7,
                                1 << 20,
                                -(1 << 20),
                                1 << 30,
                                std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min()};
    // One generator runs through all the rounds. An added or removed draw changes everything after
    // it, and a failing round is reproduced by running from the start.
    test::rng gen = checkasm::generator(0x4001);
    const auto any = [&](int32_t lo, int32_t hi) { return gen.uniform(lo, hi); };
    const auto extreme = [&] { return extremes[any(0, 8)]; };
    // 2 and 255 are true but not equal to 1, so code that compares with 1 and code that tests for
    // non-zero would part ways on them.
    const uint8_t flag_values[] = {0, 1, 2, 255};
    for (int round = 0; round < 200; ++round) {
        const size_case s = sizes[any(0, 5)];
        ctx_ptr ctx(dsp_resample_init(s.in_w, s.in_h, s.out_w, s.out_h));
        ASSERT_TRUE(ctx);
        ctx->field_mode = any(0, 5);
        // Called on plain sizes, so it must succeed. What follows overwrites its results, and
        // set_param is not called again to check them.
        ASSERT_EQ(dsp_resample_set_param(ctx.get(), s.in_w, s.in_h, s.out_w, s.out_h), 0);
        resample_geometry& g = ctx->geometry;
        // Half of the rounds keep the flags set_param left. The others draw all six independently,
        // whatever the field mode.
        if (any(0, 1) != 0) {
            g.hi_progressive = flag_values[any(0, 3)];
            g.hi_is_field = flag_values[any(0, 3)];
            g.hi_bottom_field = flag_values[any(0, 3)];
            g.lo_progressive = flag_values[any(0, 3)];
            g.lo_is_field = flag_values[any(0, 3)];
            g.lo_bottom_field = flag_values[any(0, 3)];
        }
        g.level = any(0, 1) != 0 ? any(31, 1000) : any(-5, 30);
        // Each phase is drawn from the extremes one time in four, on its own, so about a third of
        // the rounds (81 of 256) have no such draw.
        g.out_chroma_phase_x = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.out_chroma_phase_y = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.in_chroma_phase_x = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.in_chroma_phase_y = any(0, 3) == 0 ? extreme() : any(-9, 9);
        // Widths and heights start at -40, so empty and negative windows are tried as well.
        if (any(0, 2) == 0) {
            g.window_left = any(0, 2) == 0 ? extreme() : any(-80, 80);
            g.window_top = any(0, 2) == 0 ? extreme() : any(-40, 40);
            g.window_width = any(0, 2) == 0 ? extreme() : any(-40, 400);
            g.window_height = any(0, 2) == 0 ? extreme() : any(-40, 300);
        }
        // Both sides grow by at least one: a 200x120 input gets outputs from 201x121 to 240x160.
        if (any(0, 5) == 0) {
            g.out_width = s.in_w + any(1, 40);
            g.out_height = s.in_h + any(1, 40);
        }
        expect_same_as_reference(*ctx, gen.next(), "round " + std::to_string(round));
        // Without this check the loop would go on after a failed round, because the assertion
        // returns only from the helper.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
