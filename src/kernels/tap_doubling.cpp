/*
 * Detects plans whose output pairs share six input samples and alternate between two weight sets,
 * and picks row kernels for them. A kernel gets the detected shape along with the plan; the scalar
 * ones ignore the shape and run the general row pass.
 */
#include "kernels/tap_doubling.h"

#include <algorithm>

#include "core/cpu_features.h"
#ifdef DSP_RESAMPLE_X86_KERNELS
#include "kernels/x86/tap_doubling_x86.h"
#endif

namespace dsp_internal {

doubling_row find_doubling_row(const tap_plan& plan) {
    doubling_row d;
    // The odd weight set is read from output 1, so a shorter plan stays inactive.
    if (plan.count < 2) return d;
    d.first = plan.first[0];
    std::copy_n(plan.weight, tap_count, d.even);
    std::copy_n(plan.weight + tap_count, tap_count, d.odd);
    for (int32_t i = 0; i < plan.count; ++i) {
        // First indices 5, 5, 6, 6 pass; 5, 6 fails at i = 1, where 5 + 1 / 2 is still 5.
        if (int64_t{plan.first[i]} != int64_t{d.first} + i / 2) return d;
        const int16_t* expected = i % 2 == 0 ? d.even : d.odd;
        if (!std::equal(expected, expected + tap_count, plan.weight + int64_t{i} * tap_count)) {
            return d;
        }
    }
    d.active = true;
    return d;
}

namespace {

void lanczos_doubling_c(const uint8_t* p, const tap_plan& plan, const doubling_row&, uint8_t* out) {
    lanczos_row_c(p, plan, out);
}

void sixtap_doubling_c(const int16_t* p, const tap_plan& plan, const doubling_row&, uint8_t* out) {
    sixtap_row_c(p, plan, out);
}

}  // namespace

doubling_row_kernels choose_doubling_row_kernels(uint32_t cpu_flags) {
    doubling_row_kernels k{lanczos_doubling_c, sixtap_doubling_c, false};
#ifdef DSP_RESAMPLE_X86_KERNELS
    if (cpu_flags & cpu_flag_avx2) k = {lanczos_doubling_avx2, sixtap_doubling_avx2, true};
#else
    (void)cpu_flags;
#endif
    return k;
}

}  // namespace dsp_internal
