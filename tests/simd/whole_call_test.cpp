// Whole resampling calls with the fast paths on, level by level, against the
// same calls with the fast paths forced off: every byte of every buffer, the
// context, the reported sizes and the return code must agree.
#include "support/whole_call.h"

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

namespace {

using test::call_config;
using test::owned_ctx;

using call_result = test::whole_call_result;

call_result run(const call_config& c, const resample_ctx& ctx, uint64_t seed, uint32_t cpu_flags) {
    return test::run_whole_call(ctx, c.in_width, c.in_height, c.out_width, c.out_height, seed,
                                cpu_flags);
}

using test::first_difference;

class FastWholeCall : public ::testing::TestWithParam<call_config> {};

TEST_P(FastWholeCall, EveryLevelMatchesTheScalarPath) {
    const call_config& c = GetParam();
    owned_ctx owner(test::configured_context(c));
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

INSTANTIATE_TEST_SUITE_P(Configurations, FastWholeCall,
                         ::testing::ValuesIn(test::call_configs,
                                             test::call_configs + test::call_config_count),
                         [](const ::testing::TestParamInfo<call_config>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
