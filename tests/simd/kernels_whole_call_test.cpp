// Methods 1, 3 and 4 through whole calls level by level, the strip-wise
// paths on, against the same calls on the scalar whole-plane reference, over sizes that are
// awkward for vector code and for the strip-wise passes: odd sizes, single
// rows and columns, lengths just past a vector width, ratios of 1 and near
// 1, host windows, interlaced alignment, and geometry a host writes after
// dsp_resample_set_param (where the fast paths must step aside for the
// reference). Every byte of every buffer, the context, the reported sizes
// and the return code must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "core/resample_call.h"
#include "simd/checkasm.h"
#include "support/call_configs.h"
#include "support/test_picture.h"
#include "support/whole_call.h"

namespace {

struct fixed_call {
    const char* name;
    int32_t method;
    int32_t in_width, in_height, out_width, out_height;
    int32_t field_mode = 0;
    // A host window (window_override 1, window_mode 1) when window_width > 0.
    int32_t window_width = 0, window_height = 0, window_left = 0, window_top = 0;
    // Host writes to the geometry after dsp_resample_set_param.
    void (*edit)(resample_geometry&) = nullptr;
    // What the scalar path returns: a refusal is compared too, but must be
    // the intended one.
    int32_t rc = 0;
};

void PrintTo(const fixed_call& c, std::ostream* os) { *os << c.name; }

void interlaced(resample_geometry& g) { g.hi_progressive = g.lo_progressive = 0; }
void window_narrower_than_input(resample_geometry& g) { g.window_width = g.in_width / 2; }
void window_shorter_than_input(resample_geometry& g) { g.window_height = g.in_height - 3; }
void window_far_taller(resample_geometry& g) { g.window_height = 1 << 24; }
void window_odd_and_wider(resample_geometry& g) { g.window_width = g.out_width + 5; }
void window_negative(resample_geometry& g) { g.window_width = -g.window_width; }
void input_wider_than_output(resample_geometry& g) { g.in_width = g.out_width + 9; }
void dyadic_width_not_a_factor(resample_geometry& g) { g.out_width += 1; }

const fixed_call calls[] = {
    {"dyadic_up_2_odd", 1, 45, 31, 90, 62},
    {"dyadic_up_4_width_33", 1, 33, 9, 132, 36},
    {"dyadic_up_8_tiny", 1, 3, 2, 24, 16},
    {"dyadic_up_2_single_row", 1, 40, 1, 80, 2},
    {"dyadic_up_2_single_column", 1, 1, 6, 2, 12},
    {"dyadic_up_2_wide", 1, 161, 7, 322, 14},
    {"dyadic_up_2_cif", 1, 176, 144, 352, 288},
    {"dyadic_down_2_odd", 1, 90, 62, 45, 31},
    {"dyadic_down_8", 1, 264, 72, 33, 9},
    {"dyadic_down_2_two_rows", 1, 130, 2, 65, 1},
    {"dyadic_down_4_odd", 1, 196, 44, 49, 11},
    {"dyadic_down_2_wide", 1, 330, 30, 165, 15},
    // Outputs wider than 1024 columns go in bands.
    {"dyadic_down_2_banded", 1, 2310, 22, 1155, 11},
    {"dyadic_down_4_banded", 1, 4400, 24, 1100, 6},
    {"dyadic_down_2_field_mode_4", 1, 176, 144, 88, 72, 4},
    {"dyadic_sizes_not_a_factor", 1, 64, 48, 128, 96, 0, 0, 0, 0, 0, dyadic_width_not_a_factor, -2},

    {"lanczos_odd_ratio", 3, 37, 23, 150, 97},
    {"lanczos_ratio_1_across", 3, 64, 48, 64, 97},
    {"lanczos_ratio_1_down", 3, 70, 40, 141, 40},
    {"lanczos_near_1", 3, 100, 60, 101, 61},
    {"lanczos_large_ratio", 3, 18, 10, 175, 99},
    {"lanczos_three_halves", 3, 320, 180, 480, 270},
    {"lanczos_vector_tails", 3, 33, 17, 65, 33},
    {"lanczos_field_mode_4", 3, 48, 32, 96, 64, 4},
    {"lanczos_host_window", 3, 48, 32, 160, 120, 0, 120, 90, 11, 9},
    {"lanczos_interlaced", 3, 40, 30, 100, 90, 0, 0, 0, 0, 0, interlaced},
    {"lanczos_window_narrower", 3, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_narrower_than_input},
    {"lanczos_window_shorter", 3, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_shorter_than_input},
    {"lanczos_window_far_taller", 3, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_far_taller},
    {"lanczos_window_odd_wider", 3, 48, 32, 101, 70, 0, 0, 0, 0, 0, window_odd_and_wider},
    {"lanczos_window_negative", 3, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_negative, -2},
    {"lanczos_input_wider", 3, 48, 32, 100, 70, 0, 0, 0, 0, 0, input_wider_than_output},
    {"lanczos_doubling", 3, 90, 50, 180, 100},
    {"lanczos_doubling_width_only", 3, 170, 40, 340, 40},

    {"sixtap_odd_ratio", 4, 37, 23, 150, 97},
    {"sixtap_ratio_1_across", 4, 64, 48, 64, 97},
    {"sixtap_ratio_1_down", 4, 70, 40, 141, 40},
    {"sixtap_near_1", 4, 100, 60, 101, 61},
    {"sixtap_large_ratio", 4, 18, 10, 175, 99},
    {"sixtap_three_halves", 4, 320, 180, 480, 270},
    {"sixtap_vector_tails", 4, 33, 17, 65, 33},
    {"sixtap_field_mode_4", 4, 48, 32, 96, 64, 4},
    {"sixtap_host_window", 4, 48, 32, 160, 120, 0, 120, 90, 11, 9},
    {"sixtap_interlaced", 4, 40, 30, 100, 90, 0, 0, 0, 0, 0, interlaced},
    {"sixtap_window_narrower", 4, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_narrower_than_input},
    {"sixtap_window_shorter", 4, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_shorter_than_input},
    {"sixtap_window_far_taller", 4, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_far_taller},
    {"sixtap_window_odd_wider", 4, 48, 32, 101, 70, 0, 0, 0, 0, 0, window_odd_and_wider},
    {"sixtap_window_negative", 4, 48, 32, 100, 70, 0, 0, 0, 0, 0, window_negative, -2},
    {"sixtap_input_wider", 4, 48, 32, 100, 70, 0, 0, 0, 0, 0, input_wider_than_output},
    {"sixtap_doubling", 4, 90, 50, 180, 100},
    {"sixtap_doubling_width_only", 4, 170, 40, 340, 40},
};

using test::owned_ctx;

// The context as the host leaves it: configured, accepted, then edited.
resample_ctx* configured_context(const fixed_call& c) {
    resample_ctx* ctx = dsp_resample_init(c.in_width, c.in_height, c.out_width, c.out_height);
    if (ctx == nullptr) return nullptr;
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    if (c.window_width > 0) {
        ctx->window_override = 1;
        ctx->geometry.window_mode = 1;
        ctx->geometry.window_width = c.window_width;
        ctx->geometry.window_height = c.window_height;
        ctx->geometry.window_left = c.window_left;
        ctx->geometry.window_top = c.window_top;
    }
    if (dsp_resample_set_param(ctx, c.in_width, c.in_height, c.out_width, c.out_height) != 0) {
        dsp_resample_destroy(ctx);
        return nullptr;
    }
    if (c.edit != nullptr) c.edit(ctx->geometry);
    return ctx;
}

class FixedKernelFastCall : public ::testing::TestWithParam<fixed_call> {};

TEST_P(FixedKernelFastCall, EveryLevelMatchesTheReference) {
    const fixed_call& c = GetParam();
    owned_ctx owner(configured_context(c));
    ASSERT_NE(owner.ctx, nullptr);
    const uint64_t seed = checkasm::base_seed() ^ std::hash<std::string>{}(c.name);
    // The picture is sized by the buffer contract from the context's sizes.
    const resample_geometry& g = owner.ctx->geometry;
    const test::whole_call_result reference = test::run_reference_call(
        *owner.ctx, g.in_width, g.in_height, g.out_width, g.out_height, seed);
    ASSERT_EQ(reference.rc, c.rc);
    for (const cpu_level& level : checkasm::all_levels()) {
        const test::whole_call_result tested = test::run_whole_call(
            *owner.ctx, g.in_width, g.in_height, g.out_width, g.out_height, seed, level.flags);
        EXPECT_EQ(test::call_difference(reference, tested), "") << level.name << ", seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FixedKernelFastCall, ::testing::ValuesIn(calls),
                         [](const ::testing::TestParamInfo<fixed_call>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
