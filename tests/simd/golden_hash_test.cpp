// Golden hashes of whole calls: every plane buffer after one call of each
// configuration, hashed and compared with a table computed once from the
// scalar reference. The differential tests compare the fast paths with the
// reference; this table catches a change that moves both alike.
//
// After a deliberate change of the output, DSP_GOLDEN_PRINT=1 prints the
// table the scalar reference now gives, to be reviewed and pasted below.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "simd/checkasm.h"
#include "support/call_configs.h"
#include "support/test_picture.h"
#include "support/whole_call.h"

namespace {

// An entry is matched to its configuration by name, so the order of the table does not matter. The
// sizes are those the call reports back, checked apart from the hashes.
struct golden_entry {
    const char* name;
    int32_t out_width, out_height;
    // Y, U, V primary, then Y, U, V secondary: whole buffers.
    uint64_t planes[6];
};

// clang-format off
const golden_entry golden[] = {
    {"reduce_2to1", 96, 80, {0x1eda5af3d500fd46u, 0xcaa659f18e9e4386u, 0x9d455258f4af7c5eu, 0x4a8b4fdc10951d0eu, 0xd648a1ccac074159u, 0x2eca58b99e4fdd74u}},
    {"reduce_3to2", 128, 80, {0x88e308a484bc7a1au, 0x3c550d44e355a605u, 0x959c87a0f33d81fdu, 0x2d711ad1ba1388f4u, 0x316ba37817dfe3afu, 0xe4b69dc00b4a4aa3u}},
    {"reduce_odd_sizes", 80, 48, {0x6eba567c73a7b0b7u, 0x7824745005f78f30u, 0xef2def90a75dd01au, 0xd1288717c115ef1bu, 0x0ad352fe484423c8u, 0x76a94a75564a058eu}},
    {"reduce_4to1", 96, 80, {0x53d4719df1440a20u, 0x3a898964271a8860u, 0x0bc3c508a8c4f311u, 0x83dfb1568d29b0a9u, 0x54eb4124edccb0d9u, 0x80d365c0e1f40d5fu}},
    {"reduce_wide_rows", 208, 160, {0x50a8d65d86e09f1bu, 0x4de78c0ef70ff6edu, 0x5f5cb6092894ed48u, 0x751ead8333142786u, 0x800c14df192d6b08u, 0x55b12eae7c7e0f9au}},
    {"reduce_field_mode_1", 96, 96, {0x8c926ed888e1033cu, 0x07ce329889dbbe54u, 0x302d4b998eb21ccbu, 0x0b64ff8e4f3749a5u, 0xc137d7f6e2d8eeb8u, 0xad324e7c2bbdfb81u}},
    {"reduce_field_mode_2", 96, 80, {0x8caf5b4e128e0109u, 0xac766c1f4b4179c0u, 0x5fd2faf7333718f6u, 0xe15b29fcef56f47eu, 0x153b1891393bda9fu, 0xd142b1757fee8304u}},
    {"reduce_field_mode_3", 96, 80, {0xb03496f2fa19ae5eu, 0x22d61488410a1648u, 0x315fcdccb12e926eu, 0x1a48d5b7697a24cbu, 0xe75168cf0fcb385bu, 0xae59245a8b9ed98du}},
    {"reduce_field_mode_4", 96, 96, {0x2d147570a8e66bbbu, 0x02203fc2bc3d304bu, 0xa282ae9ec3e33e32u, 0xf99647a2e4c78b68u, 0x1cd22e83d3d300bdu, 0xcbb7806dabc60c62u}},
    {"reduce_field_mode_5", 96, 96, {0x2b4f7deb58a7eeaeu, 0xb10403f431054d4au, 0x366c929666edf70eu, 0x858c31d3fc27e1ffu, 0xea4a7734be64079du, 0x9237a6e1f0d82e44u}},
    {"reduce_host_window", 80, 64, {0x27b130427d2fa44du, 0xd6bb2e92404a8b53u, 0x6d018c49f2ba50eeu, 0xbe124e0bfb88eed1u, 0x63ae6aab05808f7au, 0x3a56db84f084bd1du}},
    {"reduce_zero_chroma_phase", 128, 96, {0x813aa0fb31fdfb25u, 0x28d24a60f626166au, 0x1a7e044422284464u, 0x3e4f856ca3539ba4u, 0x55eb41ad96c5555fu, 0xb42cff55840d9c4au}},
    {"reduce_host_phases", 112, 80, {0x0044b51814ec585cu, 0xed2cc9f924617c71u, 0xea8a4a97e2d96c93u, 0x31e9566d8d18827cu, 0x07a148deb2637d6eu, 0x89d8a5cc85fec342u}},
    {"reduce_level_31", 96, 80, {0x67e14905322ed609u, 0xcbb6921f4fc8a738u, 0xdabf542068fcf4dfu, 0x4052a6c3a379a37bu, 0x257d9260e5d60834u, 0x9a472438094cf04eu}},
    {"reduce_level_31_odd", 128, 96, {0x0649ef9d599ec38cu, 0x9cab6e828d6826f8u, 0xb16ea398290d6f05u, 0xace0fd1c959798b4u, 0x169d9d8e0f315389u, 0xebab2a07b4f5ad3bu}},
    {"enlarge_1to2", 176, 144, {0x595a25713fea81f5u, 0x83d8220c1cd1db09u, 0xc191eaf7ff833bffu, 0x3cd61bb070f03c1cu, 0x944d411760c9288fu, 0x25f750b2dc4f64c0u}},
    {"enlarge_odd_sizes", 151, 97, {0xc2cd03ef7ca53905u, 0x87af2ec4928153a0u, 0x9b1998ffccf91c73u, 0x06ec48f35a31808fu, 0xa5b55a45993c8a3eu, 0x6e478c7469f4335eu}},
    {"enlarge_field_mode_1", 176, 144, {0x86bd612956913690u, 0x784c1fa31f635c28u, 0x53d18378f31938a8u, 0xe17eb71bd5a8d157u, 0x553083796efc6f43u, 0x3232ab3bd4f698abu}},
    {"enlarge_field_mode_2", 176, 144, {0x13824f6cbc017387u, 0x05a351a22f3ba20bu, 0x9e505a36b621e6a1u, 0xff6805e7421c8c22u, 0xfdd36890527d85d6u, 0xc3d29dd5f51b8a12u}},
    {"enlarge_field_mode_3", 176, 144, {0xf7df36e04f47da9bu, 0x218b48c0087b2973u, 0xcee37ebad2efd4a3u, 0x8d6affd839d88dc9u, 0xa6824838aa7b5b2du, 0xddf84743e730ec3fu}},
    {"enlarge_field_mode_4", 176, 144, {0xd258c8cc70911ce1u, 0x6ba020ba7b0fc8efu, 0x6a3be30f272dbd59u, 0xc7ee346b2fd86f98u, 0x019d00f8a5e25e43u, 0xde7de330d3c5ef78u}},
    {"enlarge_field_mode_5", 176, 144, {0x1769e40dd2925e56u, 0x5c88eaffefc1682eu, 0xeb208d2b652e7a06u, 0xfdde779c4821591cu, 0x36c0dd94f35ba3c5u, 0x7d7f039587b252d5u}},
    {"enlarge_host_window", 160, 120, {0xe3270aeaada2a1dau, 0xb3428fbc77133cb5u, 0xd31ea2143d7c3ec4u, 0x981b51064accfd2eu, 0xf7e8af064675fe2eu, 0xb081a084e1e381efu}},
    {"enlarge_host_phases", 157, 111, {0xe4bd6133b7866f61u, 0xcc68aa80951fe8ecu, 0x5ca00982cc9f3c62u, 0x2dd735f629d8712cu, 0xe834d844312fb2dau, 0x172980f9c09ab7ceu}},
    {"enlarge_level_31", 200, 150, {0x33ab28f9d1c953c4u, 0xb32075d9ca7628cdu, 0x9cd9e25618c29ea2u, 0x3ebdecf22cafceacu, 0x260a50e21c5b5203u, 0x98f7b9ee6132a3beu}},
    {"dyadic_up_2", 176, 144, {0x0734180cd90603f2u, 0x209fac288c1c54dbu, 0xec28ddd6b1bd0aeeu, 0xb3a76517a4ab3276u, 0x4a334036b890534cu, 0x14ac6adb8bbee6f3u}},
    {"dyadic_up_8", 176, 144, {0xfa60d979324d5d3eu, 0xdfa60d63745e271bu, 0xed87c7a8abce627fu, 0xe19f307b8e7d54bcu, 0x8fb5a560eff32d6du, 0x0ba213334aa13604u}},
    {"dyadic_up_4_odd", 108, 76, {0xa7de871586527a77u, 0x6a0b597d40e62c98u, 0x73b85cb167ddcfabu, 0x625f97f41824dc72u, 0xfeb749216d63f493u, 0x8497113e2a8600a1u}},
    {"dyadic_down_4", 44, 36, {0x6c2e84ca09c54abau, 0x146b411bd8c186eau, 0x428cb029767f721bu, 0x3da2fa2fcbbebab7u, 0x11f20c93a0d5e347u, 0x4ed871b16d18fc50u}},
    {"dyadic_down_2_odd", 85, 51, {0x4240e5d08da2bc4fu, 0xa2e2e2a0d6da3a94u, 0xfec976864d95ee7du, 0xab5557b0da0dd756u, 0x0c8e2d17077238bdu, 0xd5c530fdada88724u}},
    {"dyadic_down_2_field_mode_4", 88, 72, {0xab1eda66bec2acf8u, 0x94a42b004065a6e5u, 0xcc932c1e7d863db3u, 0xa5b5e92bd1c26094u, 0x1379a6670ae7a300u, 0x97394fd02dc10e1au}},
    {"dyadic_equal_sizes", 72, 40, {0x72e4488ac858f233u, 0x2ecb1a1505d6c8fau, 0x31b59ab38f7a5967u, 0xba92024b8ed50962u, 0x581e1c99e82b5124u, 0xab4925ee1b934cadu}},
    {"crop_window", 160, 128, {0x2f247ec247871824u, 0x0abbab8bab97bdcfu, 0x39e9f898f4a7e327u, 0xe1bf170d9c695361u, 0xb0460be5e3c3c7d0u, 0x3f4ad48d266e192eu}},
    {"lanczos_odd_ratio", 150, 97, {0x70d354026726e123u, 0x9a2760ed816f0fedu, 0x656228ab9e5719a0u, 0x860283b705a922b8u, 0x756bcf8042e40ae1u, 0xc5c3d12997d86712u}},
    {"lanczos_2x", 176, 144, {0xbdfd6c7aaec3a9f7u, 0xbe91aecdaa20a6d4u, 0xe33a484dd4085fb5u, 0x2d970b87987b3abcu, 0x82f67bd0f097248eu, 0xb3d70737228be84fu}},
    {"lanczos_wide_odd", 301, 95, {0x74e514471234139eu, 0x967ee225c4115a76u, 0x5066b2e9a8fc8115u, 0x96b7dc5f48b6324eu, 0x8a9a29db95b7d6dfu, 0xf6179f8bd47cad7cu}},
    {"sixtap_odd_ratio", 150, 97, {0xaf74d06537ee9c45u, 0xd7ec7df92653ffdeu, 0xe6ad7574ab272157u, 0x76bfaa7107c567c2u, 0x11ba66f027cb58fcu, 0x898939208cf106c4u}},
    {"sixtap_3x", 180, 120, {0x38e883431a409471u, 0xc22e817afc9111f2u, 0xb4e61b7703e38718u, 0x3dbe1870ce7df94fu, 0xf746886f82937e11u, 0xb5d7be44fb726128u}},
    {"sixtap_wide_odd", 299, 101, {0x2212c5c212ff8086u, 0x9f66743108ba03c0u, 0x0c52824789a35d0cu, 0xc1da8a06c079e9a5u, 0xc846182358741a37u, 0xe4b07a0d9fc95286u}},
};
// clang-format on

const golden_entry* find_golden(const char* name) {
    // The names are compared as text because they come from two separate tables. If a name were
    // stored twice, the first entry would win.
    for (const golden_entry& g : golden)
        if (std::strcmp(g.name, name) == 0) return &g;
    return nullptr;
}

// Independent of DSP_CHECKASM_SEED and of the standard library's hashes, so
// the table holds on every platform.
uint64_t fixed_seed(const char* name) {
    // Each byte is xored in and the product wraps modulo 2^64. The result decides the input of the
    // call, so a change to these constants changes every stored hash, and renaming a configuration
    // changes its own.
    uint64_t h = 1469598103934665603ull;
    for (const char* p = name; *p != '\0'; ++p)
        h = (h ^ static_cast<uint8_t>(*p)) * 1099511628211ull;
    return h;
}

// The planes have the same order as in golden_entry, so the two arrays can be compared index by
// index.
struct hashed_call {
    int32_t rc, out_width, out_height;
    uint64_t planes[6];
};

// The scalar whole-plane reference when `level` is null, else the call with
// that level's kernels and the strip-wise paths on.
hashed_call run_hashed(const test::call_config& c, const cpu_level* level) {
    test::owned_ctx owner(test::configured_context(c));
    // The -99 stays in place when the set-up below fails, so the test's check of rc reports that
    // too. In print mode such a configuration shows up as a row with sizes and hashes of 0.
    hashed_call h{-99, 0, 0, {}};
    // The null test has to come first, since the second half reads and passes on owner.ctx.
    if (owner.ctx == nullptr || dsp_resample_set_param(owner.ctx, c.in_width, c.in_height,
                                                       c.out_width, c.out_height) != 0) {
        return h;
    }
    // The seed depends on the name alone, not on the level, so the reference and every level work
    // on the same input and can share one stored entry.
    const uint64_t seed = fixed_seed(c.name);
    const test::whole_call_result r =
        level == nullptr ? test::run_reference_call(*owner.ctx, c.in_width, c.in_height,
                                                    c.out_width, c.out_height, seed)
                         : test::run_whole_call(*owner.ctx, c.in_width, c.in_height, c.out_width,
                                                c.out_height, seed, level->flags);
    h.rc = r.rc;
    h.out_width = r.out_width;
    h.out_height = r.out_height;
    // Primary planes go to 0, 1, 2 and secondary ones to 3, 4, 5; for i = 1 that is U at index 1
    // and U secondary at index 4.
    for (int i = 0; i < 3; ++i) {
        const test::exact_buffer& p = r.picture.primary[i];
        const test::exact_buffer& s = r.picture.secondary[i];
        // The full stride is hashed and not just the picture's width, so a stray write into the
        // bytes between the row end and the stride changes the hash as well.
        h.planes[i] = test::hash_block(p, p.rows, p.stride);
        h.planes[3 + i] = test::hash_block(s, s.rows, s.stride);
    }
    return h;
}

class GoldenHash : public ::testing::TestWithParam<test::call_config> {};

TEST_P(GoldenHash, EveryLevelGivesTheStoredPlanes) {
    const test::call_config& c = GetParam();
    // Printing comes before the lookup, so a new configuration still prints its row although the
    // test then fails for want of an entry. The variable's value is ignored; being set is enough.
    // The comparisons run afterwards as usual.
    if (std::getenv("DSP_GOLDEN_PRINT") != nullptr) {
        const hashed_call h = run_hashed(c, nullptr);
        std::printf("    {\"%s\", %d, %d, {", c.name, h.out_width, h.out_height);
        // The padding to 16 digits keeps leading zeros, so a hash of 0x44b51814ec585c is printed
        // as 0x0044b51814ec585cu, the form used in the table.
        for (int i = 0; i < 6; ++i) std::printf("%s0x%016" PRIx64 "u", i ? ", " : "", h.planes[i]);
        std::printf("}},\n");
    }
    const golden_entry* g = find_golden(c.name);
    // Must stop the test, because g is dereferenced in the loop below.
    ASSERT_NE(g, nullptr) << "no stored hashes for " << c.name;
    const char* plane_names[] = {"Y", "U", "V", "Y secondary", "U secondary", "V secondary"};
    // The null entry makes run_hashed take the scalar reference, which is therefore checked
    // against the table first. If it fails along with the levels, the output itself has moved; if
    // only a level fails, that level's path has.
    std::vector<const cpu_level*> levels{nullptr};
    // The list needs a name of its own because levels keeps pointers into it; it has to outlive
    // the loop and must not be resized.
    const std::vector<cpu_level> runnable = checkasm::all_levels();
    // The loop variable has to be a reference: the address of a copy would dangle after each step.
    for (const cpu_level& level : runnable) levels.push_back(&level);
    for (const cpu_level* level : levels) {
        // The checks below do not name the level, so this trace adds it to their failure messages.
        // It ends with each pass of the loop.
        SCOPED_TRACE(level == nullptr ? "whole-plane reference" : level->name);
        const hashed_call h = run_hashed(c, level);
        // The hashes of a refused call say nothing about the kernels, so a non-zero code ends the
        // test here, including the levels still to come.
        ASSERT_EQ(h.rc, 0);
        EXPECT_EQ(h.out_width, g->out_width);
        EXPECT_EQ(h.out_height, g->out_height);
        // EXPECT lets all six planes be reported, which shows whether luma, chroma or only the
        // secondary buffers differ.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(h.planes[i], g->planes[i]) << plane_names[i];
    }
}

// The configurations drive the test, not the stored table: one without an entry fails, while an
// entry whose configuration has gone is never looked up and goes unnoticed.
INSTANTIATE_TEST_SUITE_P(Configurations, GoldenHash,
                         ::testing::ValuesIn(test::call_configs,
                                             test::call_configs + test::call_config_count),
                         [](const ::testing::TestParamInfo<test::call_config>& info) {
                             // GoogleTest needs these names to be unique and free of spaces and
                             // punctuation.
                             return std::string(info.param.name);
                         });

}  // namespace
