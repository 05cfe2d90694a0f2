// Whole resampling calls with the fast paths on, level by level, against the
// same calls with the fast paths forced off: every byte of every buffer, the
// context, the reported sizes and the return code must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "core/resample_call.h"
#include "simd/checkasm.h"
#include "support/test_picture.h"
#include "support/whole_call.h"

namespace {

struct call_config {
    const char* name;
    int32_t in_width, in_height, out_width, out_height;
    int32_t method;
    int32_t field_mode;
    // A host window (window_override 1, window_mode 1) when window_width > 0.
    int32_t window_width = 0, window_height = 0, window_left = 0, window_top = 0;
    int32_t level = 0;
    bool zero_chroma_phase = false;
};

// Every method and field mode, both directions, sizes that are and are not
// multiples of the vector widths, windows, phases and the level above 30.
const call_config configs[] = {
    {"reduce_2to1", 176, 144, 88, 72, RESAMPLE_GENERIC, 0},
    {"reduce_3to2", 192, 108, 128, 72, RESAMPLE_GENERIC, 0},
    {"reduce_odd_sizes", 150, 98, 71, 45, RESAMPLE_GENERIC, 0},
    {"reduce_4to1", 352, 288, 88, 72, RESAMPLE_GENERIC, 0},
    {"reduce_wide_rows", 328, 240, 200, 150, RESAMPLE_GENERIC, 0},
    {"reduce_field_mode_1", 176, 144, 88, 72, RESAMPLE_GENERIC, 1},
    {"reduce_field_mode_2", 176, 144, 88, 72, RESAMPLE_GENERIC, 2},
    {"reduce_field_mode_3", 176, 144, 88, 72, RESAMPLE_GENERIC, 3},
    {"reduce_field_mode_4", 176, 144, 88, 72, RESAMPLE_GENERIC, 4},
    {"reduce_field_mode_5", 176, 144, 88, 72, RESAMPLE_GENERIC, 5},
    {"reduce_host_window", 176, 144, 80, 64, RESAMPLE_GENERIC, 0, 160, 128, 7, 5},
    {"reduce_zero_chroma_phase", 176, 144, 120, 96, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, 0, true},
    {"reduce_level_31", 176, 144, 88, 72, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, 31},
    {"enlarge_1to2", 88, 72, 176, 144, RESAMPLE_GENERIC, 0},
    {"enlarge_odd_sizes", 100, 60, 151, 97, RESAMPLE_GENERIC, 0},
    {"enlarge_field_mode_1", 88, 72, 176, 144, RESAMPLE_GENERIC, 1},
    {"enlarge_field_mode_2", 88, 72, 176, 144, RESAMPLE_GENERIC, 2},
    {"enlarge_field_mode_3", 88, 72, 176, 144, RESAMPLE_GENERIC, 3},
    {"enlarge_field_mode_4", 88, 72, 176, 144, RESAMPLE_GENERIC, 4},
    {"enlarge_field_mode_5", 88, 72, 176, 144, RESAMPLE_GENERIC, 5},
    {"enlarge_host_window", 64, 48, 160, 120, RESAMPLE_GENERIC, 0, 120, 90, 11, 9},
    {"enlarge_level_31", 88, 72, 200, 150, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, 31},
    {"dyadic_up_2", 88, 72, 176, 144, RESAMPLE_DYADIC, 0},
    {"dyadic_up_8", 22, 18, 176, 144, RESAMPLE_DYADIC, 0},
    {"dyadic_down_4", 176, 144, 44, 36, RESAMPLE_DYADIC, 0},
    {"dyadic_down_2_field_mode_4", 176, 144, 88, 72, RESAMPLE_DYADIC, 4},
    {"dyadic_equal_sizes", 72, 40, 72, 40, RESAMPLE_DYADIC, 0},
    {"crop_window", 176, 144, 160, 128, RESAMPLE_CROP, 0, 160, 128, 9, 6},
    {"lanczos_odd_ratio", 64, 48, 150, 97, RESAMPLE_LANCZOS, 0},
    {"lanczos_2x", 88, 72, 176, 144, RESAMPLE_LANCZOS, 0},
    {"sixtap_odd_ratio", 64, 48, 150, 97, RESAMPLE_SIXTAP, 0},
    {"sixtap_3x", 60, 40, 180, 120, RESAMPLE_SIXTAP, 0},
};

// Failure messages name the configuration instead of dumping its bytes.
void PrintTo(const call_config& c, std::ostream* os) { *os << c.name; }

struct owned_ctx {
    resample_ctx* ctx;
    explicit owned_ctx(resample_ctx* c) : ctx(c) {}
    owned_ctx(const owned_ctx&) = delete;
    owned_ctx& operator=(const owned_ctx&) = delete;
    ~owned_ctx() { dsp_resample_destroy(ctx); }
};

resample_ctx* configured_context(const call_config& c) {
    resample_ctx* ctx = dsp_resample_init(c.in_width, c.in_height, c.out_width, c.out_height);
    if (ctx == nullptr) return nullptr;
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ctx->zero_chroma_phase = c.zero_chroma_phase ? 1 : 0;
    ctx->geometry.level = c.level;
    if (c.window_width > 0) {
        ctx->window_override = 1;
        ctx->geometry.window_mode = 1;
        ctx->geometry.window_width = c.window_width;
        ctx->geometry.window_height = c.window_height;
        ctx->geometry.window_left = c.window_left;
        ctx->geometry.window_top = c.window_top;
    }
    return ctx;
}

using call_result = test::whole_call_result;

call_result run(const call_config& c, const resample_ctx& ctx, uint64_t seed, uint32_t cpu_flags) {
    return test::run_whole_call(ctx, c.in_width, c.in_height, c.out_width, c.out_height, seed,
                                cpu_flags);
}

using test::first_difference;

class FastWholeCall : public ::testing::TestWithParam<call_config> {};

TEST_P(FastWholeCall, EveryLevelMatchesTheScalarPath) {
    const call_config& c = GetParam();
    owned_ctx owner(configured_context(c));
    ASSERT_NE(owner.ctx, nullptr);
    ASSERT_EQ(dsp_resample_set_param(owner.ctx, c.in_width, c.in_height, c.out_width, c.out_height),
              0);
    const uint64_t seed = checkasm::base_seed() ^ std::hash<std::string>{}(c.name);
    const call_result reference = run(c, *owner.ctx, seed, 0);
    // Every configuration is one the library serves; a refusal would leave
    // nothing to compare.
    ASSERT_EQ(reference.rc, 0);

    const char* plane_names[] = {"Y", "U", "V"};
    for (const cpu_level& level : checkasm::fast_levels()) {
        SCOPED_TRACE(std::string(level.name) + ", seed " + std::to_string(seed));
        const call_result fast = run(c, *owner.ctx, seed, level.flags);
        EXPECT_EQ(fast.rc, reference.rc);
        EXPECT_EQ(fast.out_width, reference.out_width);
        EXPECT_EQ(fast.out_height, reference.out_height);
        EXPECT_EQ(std::memcmp(&fast.ctx, &reference.ctx, sizeof fast.ctx), 0) << "context";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(first_difference(reference.picture.primary[i], fast.picture.primary[i]), "")
                << plane_names[i] << " primary";
            EXPECT_EQ(first_difference(reference.picture.secondary[i], fast.picture.secondary[i]),
                      "")
                << plane_names[i] << " secondary";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, FastWholeCall, ::testing::ValuesIn(configs),
                         [](const ::testing::TestParamInfo<call_config>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
