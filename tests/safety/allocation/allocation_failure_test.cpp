// Out of memory inside dsp_resample: every allocation of a call, one after
// the other, is made to fail. The exception must reach the caller, every
// block allocated so far must be freed, and the planes and the context must
// be exactly as before, so that the host can retry; the retry then gives the
// same picture as a call that never failed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "dsp_resample.h"
#include "support/test_picture.h"

namespace {

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

struct call_case {
    const char* name;
    int32_t init_in_w, init_in_h, init_out_w, init_out_h;  // dsp_resample_init
    int32_t in_w, in_h, out_w, out_h;                      // dsp_resample_set_param
    int32_t method;
    int32_t field_mode;
};

void PrintTo(const call_case& c, std::ostream* os) { *os << c.name; }

ctx_ptr configure(const call_case& c) {
    ctx_ptr ctx(dsp_resample_init(c.init_in_w, c.init_in_h, c.init_out_w, c.init_out_h));
    if (!ctx) return ctx;
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ctx->check_field_mode = c.method == RESAMPLE_GENERIC ? 1 : 0;
    if (dsp_resample_set_param(ctx.get(), c.in_w, c.in_h, c.out_w, c.out_h) != 0) ctx.reset();
    return ctx;
}

// Every byte of the six buffers, to compare before and after.
std::vector<std::vector<uint8_t>> contents(const test::test_picture& p) {
    std::vector<std::vector<uint8_t>> bytes;
    for (const test::exact_buffer* b : {&p.primary[0], &p.primary[1], &p.primary[2],
                                        &p.secondary[0], &p.secondary[1], &p.secondary[2]}) {
        bytes.emplace_back(b->data(), b->data() + b->size);
    }
    return bytes;
}

std::vector<uint8_t> context_bytes(const resample_ctx& c) {
    const auto* first = reinterpret_cast<const uint8_t*>(&c);
    return std::vector<uint8_t>(first, first + sizeof c);
}

test::test_picture random_picture(const call_case& c) {
    test::test_picture p = test::make_test_picture(c.in_w, c.in_h, c.out_w, c.out_h);
    test::rng gen(static_cast<uint64_t>(c.in_w) * 7 + c.out_h);
    test::fill_random(p, gen);
    return p;
}

class AllocationFailure : public ::testing::TestWithParam<call_case> {};

TEST_P(AllocationFailure, EveryFailingAllocationLeavesNothingBehind) {
    const call_case& c = GetParam();
    ctx_ptr ctx = configure(c);
    ASSERT_TRUE(ctx);

    // What the call gives when nothing fails.
    test::test_picture reference = random_picture(c);
    yuv_picture reference_descriptor = reference.descriptor();
    int32_t reference_w = 0, reference_h = 0;
    ASSERT_EQ(dsp_resample(ctx.get(), &reference_descriptor, &reference_w, &reference_h), 0);

    test::test_picture picture = random_picture(c);
    yuv_picture descriptor = picture.descriptor();
    const auto planes_before = contents(picture);
    ctx->needs_scaling = 7;  // a call that fails must not even write this
    const auto ctx_before = context_bytes(*ctx);

    int64_t allowed = 0;
    for (;; ++allowed) {
        SCOPED_TRACE("allocations allowed: " + std::to_string(allowed));
        int32_t out_w = -1, out_h = -1;
        const int64_t live_before = counting_allocator::live_blocks();
        bool threw = false;
        int32_t rc = 0;
        counting_allocator::fail_after(allowed);
        try {
            rc = dsp_resample(ctx.get(), &descriptor, &out_w, &out_h);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const int64_t failures = counting_allocator::failures();
        counting_allocator::disarm();
        ASSERT_EQ(counting_allocator::live_blocks(), live_before) << "blocks leaked";
        if (!threw) {
            ASSERT_EQ(rc, 0);
            ASSERT_EQ(failures, 0) << "an allocation failure was swallowed";
            EXPECT_EQ(out_w, reference_w);
            EXPECT_EQ(out_h, reference_h);
            break;
        }
        ASSERT_EQ(failures, 1);
        ASSERT_EQ(out_w, -1);
        ASSERT_EQ(out_h, -1);
        ASSERT_TRUE(contents(picture) == planes_before) << "a failed call changed a plane";
        ASSERT_TRUE(context_bytes(*ctx) == ctx_before) << "a failed call changed the context";
        ASSERT_LT(allowed, 1000) << "the call never succeeds";
    }
    // picture, line, kernel_table and the four scratch lines at least.
    EXPECT_GE(allowed, 7);
    EXPECT_TRUE(contents(picture) == contents(reference))
        << "the call after the failures differs from one that never failed";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMethodAndFieldMode, AllocationFailure,
    ::testing::Values(
        call_case{"generic_reduce", 176, 144, 88, 72, 176, 144, 88, 72, 0, 0},
        call_case{"generic_reduce_interlaced", 176, 144, 88, 72, 176, 144, 88, 72, 0, 1},
        call_case{"generic_reduce_top_field", 176, 144, 88, 72, 176, 144, 88, 72, 0, 2},
        call_case{"generic_reduce_bottom_field", 176, 144, 88, 72, 176, 144, 88, 72, 0, 3},
        call_case{"generic_reduce_two_frames_top", 176, 144, 88, 72, 176, 144, 88, 72, 0, 4},
        call_case{"generic_reduce_two_frames_bottom", 176, 144, 88, 72, 176, 144, 88, 72, 0, 5},
        call_case{"generic_enlarge", 88, 72, 176, 144, 88, 72, 176, 144, 0, 0},
        call_case{"generic_enlarge_interlaced", 88, 72, 176, 144, 88, 72, 176, 144, 0, 1},
        call_case{"generic_enlarge_top_field", 88, 72, 176, 144, 88, 72, 176, 144, 0, 2},
        call_case{"generic_enlarge_bottom_field", 88, 72, 176, 144, 88, 72, 176, 144, 0, 3},
        call_case{"generic_enlarge_two_frames_top", 88, 72, 176, 144, 88, 72, 176, 144, 0, 4},
        call_case{"generic_enlarge_two_frames_bottom", 88, 72, 176, 144, 88, 72, 176, 144, 0, 5},
        call_case{"dyadic_up", 44, 36, 176, 144, 44, 36, 176, 144, 1, 0},
        call_case{"dyadic_down", 176, 144, 22, 18, 176, 144, 22, 18, 1, 0},
        call_case{"crop", 180, 144, 176, 144, 180, 144, 176, 144, 2, 0},
        call_case{"crop_pad", 176, 144, 88, 72, 88, 72, 176, 144, 2, 0},
        call_case{"crop_enlarging", 88, 72, 176, 144, 88, 72, 176, 144, 2, 0},
        call_case{"lanczos", 88, 72, 175, 143, 88, 72, 175, 143, 3, 0},
        call_case{"sixtap", 88, 72, 175, 143, 88, 72, 175, 143, 4, 0}),
    [](const ::testing::TestParamInfo<call_case>& info) { return std::string(info.param.name); });

// Pictures far beyond memory: the work set cannot be had, so the call raises
// before it touches anything. The planes handed in are tiny on purpose: the
// library must not write a byte of them (AddressSanitizer reports any write
// past their end).
TEST(AbsurdSizes, FailBeforeTouchingAnything) {
    const call_case cases[] = {
        {"reduce", 60000, 60000, 30000, 30000, 60000, 60000, 30000, 30000, 0, 0},
        {"enlarge", 30000, 30000, 60000, 60000, 30000, 30000, 60000, 60000, 0, 0},
        {"dyadic", 60000, 60000, 30000, 30000, 60000, 60000, 30000, 30000, 1, 0},
        {"lanczos", 30000, 30000, 60000, 60000, 30000, 30000, 60000, 60000, 3, 0},
        {"sixtap", 30000, 30000, 60000, 60000, 30000, 30000, 60000, 60000, 4, 0},
        {"two_frames", 60000, 60000, 30000, 30000, 60000, 60000, 30000, 30000, 0, 4},
    };
    for (const call_case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx_ptr ctx = configure(c);
        ASSERT_TRUE(ctx);
        const test::test_picture tiny = test::make_test_picture(1, 1, 1, 1);
        yuv_picture descriptor = tiny.descriptor();
        const auto planes_before = contents(tiny);
        const auto ctx_before = context_bytes(*ctx);
        const int64_t live_before = counting_allocator::live_blocks();
        int32_t out_w = -1, out_h = -1;
        EXPECT_THROW(dsp_resample(ctx.get(), &descriptor, &out_w, &out_h), std::bad_alloc);
        EXPECT_EQ(counting_allocator::live_blocks(), live_before);
        EXPECT_EQ(out_w, -1);
        EXPECT_EQ(out_h, -1);
        EXPECT_TRUE(contents(tiny) == planes_before);
        EXPECT_TRUE(context_bytes(*ctx) == ctx_before);
    }
}

}  // namespace
