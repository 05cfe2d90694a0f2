// Whole resampling calls level by level, the strip-wise paths on, against the
// same calls on the scalar whole-plane reference: every byte of every buffer,
// the context, the reported sizes and the return code must agree.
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

class FastWholeCall : public ::testing::TestWithParam<call_config> {};

TEST_P(FastWholeCall, EveryLevelMatchesTheReference) {
    const call_config& c = GetParam();
    owned_ctx owner(test::configured_context(c));
    ASSERT_NE(owner.ctx, nullptr);
    ASSERT_EQ(dsp_resample_set_param(owner.ctx, c.in_width, c.in_height, c.out_width, c.out_height),
              0);
    const uint64_t seed = checkasm::base_seed() ^ std::hash<std::string>{}(c.name);
    const test::whole_call_result reference = test::run_reference_call(
        *owner.ctx, c.in_width, c.in_height, c.out_width, c.out_height, seed);
    // Every configuration is one the library serves; a refusal would leave
    // nothing to compare.
    ASSERT_EQ(reference.rc, 0);
    for (const cpu_level& level : checkasm::all_levels()) {
        const test::whole_call_result tested = test::run_whole_call(
            *owner.ctx, c.in_width, c.in_height, c.out_width, c.out_height, seed, level.flags);
        EXPECT_EQ(test::call_difference(reference, tested), "") << level.name << ", seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, FastWholeCall,
                         ::testing::ValuesIn(test::call_configs,
                                             test::call_configs + test::call_config_count),
                         [](const ::testing::TestParamInfo<call_config>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
