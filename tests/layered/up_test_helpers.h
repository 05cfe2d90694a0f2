// Shared pieces of the enlarger tests: a work set to run filters on, a
// context owner, and the filters of the enlarger written out for one column,
// so tests can state expected values from source samples and positions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/work_buffers.h"
#include "dsp_resample.h"
#include "layered/up_filters.h"

using namespace dsp_internal;

namespace uptest {

struct work_set {
    work_buffers_owner owner;
    work_set(int32_t width, int32_t height) { allocate_work_buffers(owner.set, width, height); }
    work_buffers& w() { return owner.set; }
    int32_t& at(int32_t row, int32_t col) {
        return owner.set.picture[static_cast<ptrdiff_t>(row) * owner.set.stride + col];
    }
};

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

inline int32_t clip255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int32_t clamp_to(int32_t i, int32_t n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// One output sample of the 16-phase filter at position p (sixteenths) over
// source samples s, for source values given once (the other direction at
// phase 0): (taps . 32 s + 512) >> 10, clipped.
inline int32_t filtered(const std::vector<int32_t>& s, int32_t p, bool chroma) {
    const int32_t n = static_cast<int32_t>(s.size());
    const int32_t i = p >> 4;
    const int32_t k = p & 15;
    int32_t sum = 0;
    if (chroma) {
        sum = up_chroma_table[k][0] * 32 * s[clamp_to(i, n)] +
              up_chroma_table[k][1] * 32 * s[clamp_to(i + 1, n)];
    } else {
        for (int t = 0; t < 4; ++t) sum += up_luma_table[k][t] * 32 * s[clamp_to(i - 1 + t, n)];
    }
    return clip255((sum + 512) >> 10);
}

// The postfilter's midway value between rows a and b (with their outer
// neighbours before and after for luma).
inline int32_t midway_luma(int32_t before, int32_t a, int32_t b, int32_t after) {
    return clip255((16 + 19 * (a + b) - 3 * (before + after)) >> 5);
}
inline int32_t midway_chroma(int32_t a, int32_t b) { return (a + b + 1) >> 1; }

}  // namespace uptest
