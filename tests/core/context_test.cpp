// Creating and configuring contexts: initial values, refusals and what they
// leave behind, derived fields and the field-mode flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "dsp_resample.h"

namespace {

// Checks how a context reacts when a host writes its public fields and then calls
// dsp_resample_set_param. The tests create contexts through make(), set fields such as method,
// field_mode or the window, and compare the return code and the fields afterwards. Results are 0
// for accepted, -1 for a null context and -2 for a refusal. State carries over between calls on
// one context, so several tests make two or more calls in a fixed order. No picture is resampled
// here.
struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

// When init refuses the sizes the pointer is empty, and unique_ptr then skips the deleter, so
// callers assert on it before use.
ctx_ptr make(int32_t iw, int32_t ih, int32_t ow, int32_t oh) {
    return ctx_ptr(dsp_resample_init(iw, ih, ow, oh));
}

TEST(ContextInit, ReducingContextStartsWithTheInputAsWindow) {
    ctx_ptr c = make(1920, 1080, 960, 540);
    ASSERT_TRUE(c);
    const resample_geometry& g = c->geometry;
    EXPECT_EQ(c->enlarging, 0);
    EXPECT_EQ(c->method, 0);
    EXPECT_EQ(c->needs_scaling, 1);
    EXPECT_EQ(c->configured, 1);
    EXPECT_EQ(c->reserved_flags[0], 1);
    EXPECT_EQ(c->reserved_flags[1], 1);
    EXPECT_EQ(g.window_width, 1920);
    EXPECT_EQ(g.window_height, 1080);
    EXPECT_EQ(g.window_left, 0);
    EXPECT_EQ(g.window_top, 0);
    // The horizontal chroma phases start at -1, not 0. The later zero_chroma_phase checks rely on
    // this to see a change.
    EXPECT_EQ(g.out_chroma_phase_x, -1);
    EXPECT_EQ(g.in_chroma_phase_x, -1);
    EXPECT_EQ(g.out_chroma_phase_y, 0);
    EXPECT_EQ(g.in_chroma_phase_y, 0);
    EXPECT_EQ(g.hi_progressive, 1);
    EXPECT_EQ(g.lo_progressive, 1);
    EXPECT_EQ(g.hi_is_field + g.lo_is_field + g.hi_bottom_field + g.lo_bottom_field, 0);
    EXPECT_EQ(c->work.stride, 0);
    EXPECT_EQ(c->work.picture, nullptr);
}

// The window covers the larger picture: the input when reducing, the output when enlarging.
TEST(ContextInit, EnlargingContextTakesTheOutputAsWindow) {
    ctx_ptr c = make(352, 288, 704, 576);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->enlarging, 1);
    EXPECT_EQ(c->geometry.window_width, 704);
    EXPECT_EQ(c->geometry.window_height, 576);
}

// 100x50 to 80x60 shrinks the width but grows the height, and a context has a single direction for
// both axes. One unchanged axis is allowed, and equal sizes count as reducing, so enlarging stays
// 0 for them.
TEST(ContextInit, RefusesOppositeDirectionsAndSizesBelowOne) {
    EXPECT_EQ(dsp_resample_init(100, 50, 80, 60), nullptr);
    EXPECT_EQ(dsp_resample_init(80, 60, 100, 50), nullptr);
    EXPECT_EQ(dsp_resample_init(0, 16, 16, 16), nullptr);
    EXPECT_EQ(dsp_resample_init(16, 16, 16, -1), nullptr);
    ctx_ptr width_only = make(720, 576, 704, 576);
    ASSERT_TRUE(width_only);
    EXPECT_EQ(width_only->enlarging, 0);
    ctx_ptr equal = make(64, 64, 64, 64);
    ASSERT_TRUE(equal);
    EXPECT_EQ(equal->enlarging, 0);
}

TEST(SetParam, NullContext) { EXPECT_EQ(dsp_resample_set_param(nullptr, 1, 1, 1, 1), -1); }

// The sizes are stored before they are judged. After a -2 the context therefore no longer
// describes its last accepted setup, and a caller has to set valid sizes again before resampling.
TEST(SetParam, RefusalKeepsTheNewSizes) {
    ctx_ptr c = make(64, 64, 32, 32);
    EXPECT_EQ(dsp_resample_set_param(c.get(), 100, 50, 80, 60), -2);
    EXPECT_EQ(c->geometry.in_width, 100);
    EXPECT_EQ(c->geometry.in_height, 50);
    EXPECT_EQ(c->geometry.out_width, 80);
    EXPECT_EQ(c->geometry.out_height, 60);
    // Even a size of 0 is stored, although init would have returned null for it.
    EXPECT_EQ(dsp_resample_set_param(c.get(), 0, 50, 80, 60), -2);
    EXPECT_EQ(c->geometry.in_width, 0);
}

struct method_case {
    int32_t method;
    int32_t iw, ih, ow, oh;
    int32_t expected;
};

class SetParamMethod : public ::testing::TestWithParam<method_case> {};

TEST_P(SetParamMethod, AcceptsOrRefuses) {
    const method_case& m = GetParam();
    // The context starts with output equal to input, which init accepts for every row, so the
    // return code below depends only on the method and the sizes given to set_param.
    ctx_ptr c = make(m.iw, m.ih, m.iw, m.ih);
    ASSERT_TRUE(c);
    c->method = m.method;
    EXPECT_EQ(dsp_resample_set_param(c.get(), m.iw, m.ih, m.ow, m.oh), m.expected);
}

// The dyadic rows need one exact factor of 1, 2, 4 or 8 shared by both axes: 1408 / 176 and 1152 /
// 144 are both 8. Lanczos and sixtap refuse to reduce but accept an axis that stays the same, as
// in 352x288 to 352x576.
INSTANTIATE_TEST_SUITE_P(
    Table, SetParamMethod,
    ::testing::Values(method_case{RESAMPLE_DYADIC, 352, 288, 704, 576, 0},
                      method_case{RESAMPLE_DYADIC, 1408, 1152, 176, 144, 0},
                      method_case{RESAMPLE_DYADIC, 352, 288, 1056, 864, -2},  // factor 3
                      method_case{RESAMPLE_DYADIC, 352, 288, 704, 288, -2},   // two factors
                      method_case{RESAMPLE_DYADIC, 352, 288, 2816, 2304, 0},  // factor 8
                      method_case{RESAMPLE_DYADIC, 352, 288, 5632, 4608, -2}, // factor 16
                      method_case{RESAMPLE_DYADIC, 64, 64, 64, 64, 0},        // factor 1
                      method_case{RESAMPLE_DYADIC, 352, 288, 705, 576, -2},   // not exact
                      method_case{RESAMPLE_LANCZOS, 704, 576, 352, 288, -2},
                      method_case{RESAMPLE_LANCZOS, 352, 288, 352, 576, 0},
                      method_case{RESAMPLE_SIXTAP, 704, 576, 352, 288, -2},
                      method_case{RESAMPLE_SIXTAP, 352, 288, 352, 576, 0},
                      method_case{RESAMPLE_CROP, 720, 576, 704, 576, 0}));

// Crop takes the smaller width, 704, as its window and generic takes the larger, 720. The window
// is worked out again on each call here, so switching the method on a live context is enough to
// change it.
TEST(SetParam, WindowFollowsTheSizesPerMethod) {
    ctx_ptr c = make(720, 576, 704, 576);
    c->method = RESAMPLE_CROP;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 720, 576, 704, 576), 0);
    EXPECT_EQ(c->geometry.window_width, 704);
    EXPECT_EQ(c->geometry.window_height, 576);
    c->method = RESAMPLE_GENERIC;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 720, 576, 704, 576), 0);
    EXPECT_EQ(c->geometry.window_width, 720);
}

// The context was created reducing and is now given larger output sizes. Under the crop method
// enlarging and needs_scaling keep their old values, and the window becomes the 352-wide input.
// The padding test in driver_test.cpp depends on this state.
TEST(SetParam, CropMethodKeepsTheDirection) {
    ctx_ptr c = make(704, 576, 352, 288);
    c->method = RESAMPLE_CROP;
    c->needs_scaling = 0;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 352, 288, 704, 576), 0);
    EXPECT_EQ(c->enlarging, 0);
    EXPECT_EQ(c->needs_scaling, 0);
    EXPECT_EQ(c->geometry.window_width, 352);
}

TEST(SetParam, PhaseAndFieldChecksNeedTheGenericMethod) {
    ctx_ptr c = make(64, 64, 32, 32);
    c->method = RESAMPLE_CROP;
    c->zero_chroma_phase = 1;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), -2);
    // Cleared first, so that the next refusal can come only from check_field_mode.
    c->zero_chroma_phase = 0;
    c->check_field_mode = 1;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), -2);

    // check_field_mode is still 1 from above, so the generic method now tests the range: 6 and -1
    // are refused and 5 passes.
    c->method = RESAMPLE_GENERIC;
    c->field_mode = 6;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), -2);
    c->field_mode = -1;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), -2);
    c->field_mode = 5;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);

    c->zero_chroma_phase = 1;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    EXPECT_EQ(c->geometry.in_chroma_phase_x, 0);
    EXPECT_EQ(c->geometry.out_chroma_phase_x, 0);
    // Flags act only when they hold exactly 1.
    c->geometry.in_chroma_phase_x = -1;
    // The call above left 0 in the phase, so -1 is put back by hand. It must survive, because a
    // flag value of 2 does not count as set.
    c->zero_chroma_phase = 2;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    EXPECT_EQ(c->geometry.in_chroma_phase_x, -1);
}

// Mode 3 is refused, yet the lock is already set by then and clearing window_override does not
// release it. From then on set_param neither recomputes nor validates the window: 48x40 stays,
// although it is smaller than the new 64x64 output, which mode 1 would refuse.
TEST(SetParam, WindowLockIsOneWay) {
    ctx_ptr c = make(64, 64, 32, 32);
    c->window_override = 1;
    c->geometry.window_mode = 3;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), -2);
    EXPECT_EQ(c->window_locked, 1);
    c->window_override = 0;
    c->geometry.window_width = 48;
    c->geometry.window_height = 40;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 128, 128, 64, 64), 0);
    EXPECT_EQ(c->geometry.window_width, 48);
    EXPECT_EQ(c->geometry.window_height, 40);
    EXPECT_EQ(c->window_locked, 1);
}

// The dyadic method refuses an override before the lock is set, unlike the refused mode 3 above. A
// later set_param on that context can still derive the window itself.
TEST(SetParam, WindowOverrideRefusals) {
    ctx_ptr dyadic = make(64, 64, 32, 32);
    dyadic->method = RESAMPLE_DYADIC;
    dyadic->window_override = 1;
    dyadic->geometry.window_mode = 2;
    EXPECT_EQ(dsp_resample_set_param(dyadic.get(), 64, 64, 32, 32), -2);
    EXPECT_EQ(dyadic->window_locked, 0);

    // This crop context was created enlarging and keeps that direction, and mode 2 is refused for
    // it too.
    ctx_ptr crop = make(32, 32, 64, 64);
    crop->method = RESAMPLE_CROP;
    crop->window_override = 1;
    crop->geometry.window_mode = 2;
    EXPECT_EQ(dsp_resample_set_param(crop.get(), 32, 32, 64, 64), -2);
}

struct window_case {
    int32_t method;
    int32_t left, top, width, height;
    int32_t expected;
};

class WindowModeOne : public ::testing::TestWithParam<window_case> {};

// Mode 1 validates the host's window against the two pictures and keeps it.
TEST_P(WindowModeOne, ValidatesTheHostWindow) {
    const window_case& w = GetParam();
    ctx_ptr c = make(720, 576, 352, 288);
    c->method = w.method;
    c->window_override = 1;
    c->geometry.window_mode = 1;
    c->geometry.window_left = w.left;
    c->geometry.window_top = w.top;
    c->geometry.window_width = w.width;
    c->geometry.window_height = w.height;
    EXPECT_EQ(dsp_resample_set_param(c.get(), 720, 576, 352, 288), w.expected);
    // These hold for refused rows as well: a rejected window is left as the host wrote it, neither
    // clamped nor reset, and the lock is on either way.
    EXPECT_EQ(c->geometry.window_left, w.left);
    EXPECT_EQ(c->geometry.window_width, w.width);
    EXPECT_EQ(c->window_locked, 1);
}

// Left plus width may reach the input width but not pass it: 8 + 704 = 712 fits in 720, while 20 +
// 704 = 724 does not. The generic method takes any size from the output up to the input, both ends
// included. Crop needs exactly the output size, since it copies samples without scaling.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowModeOne,
    ::testing::Values(window_case{RESAMPLE_GENERIC, 8, 0, 704, 576, 0},
                      window_case{RESAMPLE_GENERIC, 0, 0, 720, 576, 0},
                      window_case{RESAMPLE_GENERIC, 0, 0, 352, 288, 0},
                      window_case{RESAMPLE_GENERIC, 20, 0, 704, 576, -2},   // past the right
                      window_case{RESAMPLE_GENERIC, 0, 1, 704, 576, -2},    // past the bottom
                      window_case{RESAMPLE_GENERIC, -2, 0, 704, 576, -2},   // negative edge
                      window_case{RESAMPLE_GENERIC, 0, 0, 351, 288, -2},    // smaller than output
                      window_case{RESAMPLE_GENERIC, 0, 0, 0, 0, -2},        // empty
                      window_case{RESAMPLE_CROP, 100, 50, 352, 288, 0},
                      window_case{RESAMPLE_CROP, 100, 50, 360, 288, -2}));  // crop needs equality

// lo_bottom_field has no column because the test expects 0 for every mode.
struct field_case {
    int32_t in_size, out_size;  // square pictures
    int32_t field_mode;
    uint8_t hi_progressive, hi_is_field, hi_bottom_field, lo_progressive, lo_is_field;
};

class FieldModeFlags : public ::testing::TestWithParam<field_case> {};

TEST_P(FieldModeFlags, TranslatesTheFieldMode) {
    const field_case& f = GetParam();
    // Each row gets a fresh context, because flags cleared by one field mode would stay cleared
    // for the next.
    ctx_ptr c = make(f.in_size, f.in_size, f.out_size, f.out_size);
    c->field_mode = f.field_mode;
    ASSERT_EQ(dsp_resample_set_param(c.get(), f.in_size, f.in_size, f.out_size, f.out_size), 0);
    const resample_geometry& g = c->geometry;
    EXPECT_EQ(g.hi_progressive, f.hi_progressive);
    EXPECT_EQ(g.hi_is_field, f.hi_is_field);
    EXPECT_EQ(g.hi_bottom_field, f.hi_bottom_field);
    EXPECT_EQ(g.lo_progressive, f.lo_progressive);
    EXPECT_EQ(g.lo_is_field, f.lo_is_field);
    EXPECT_EQ(g.lo_bottom_field, 0);
}

// Mode 1 clears both progressive flags. Modes 2 and 3 clear the hi one, and only a reducing
// context also marks hi as a field, with mode 3 choosing the bottom one: compare 64 to 32 with 32
// to 64. Modes 4 and 5 make lo a field. The unknown mode 9 behaves like 0, as the range is tested
// only when check_field_mode is 1.
INSTANTIATE_TEST_SUITE_P(Table, FieldModeFlags,
                         ::testing::Values(field_case{64, 32, 0, 1, 0, 0, 1, 0},
                                           field_case{64, 32, 1, 0, 0, 0, 0, 0},
                                           field_case{64, 32, 2, 0, 1, 0, 1, 0},
                                           field_case{64, 32, 3, 0, 1, 1, 1, 0},
                                           field_case{32, 64, 2, 0, 0, 0, 1, 0},
                                           field_case{32, 64, 3, 0, 0, 0, 1, 0},
                                           field_case{64, 32, 4, 1, 0, 0, 0, 1},
                                           field_case{32, 64, 5, 1, 0, 0, 0, 1},
                                           field_case{64, 32, 9, 1, 0, 0, 1, 0}));

// The progressive flags are only ever cleared, so returning to mode 0 does not make the pictures
// progressive again. hi_bottom_field differs: mode 3 sets it and mode 2 writes it back to 0.
TEST(SetParam, FieldFlagsAreNeverMovedBack) {
    ctx_ptr c = make(64, 64, 32, 32);
    c->field_mode = 1;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    c->field_mode = 0;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    EXPECT_EQ(c->geometry.hi_progressive, 0);
    EXPECT_EQ(c->geometry.lo_progressive, 0);
    c->field_mode = 3;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    c->field_mode = 2;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 32, 32), 0);
    EXPECT_EQ(c->geometry.hi_bottom_field, 0);
    EXPECT_EQ(c->geometry.hi_is_field, 1);
}

// field_mode 1 would clear both progressive flags under the generic method. Lanczos accepts the
// value and ignores it.
TEST(SetParam, OtherMethodsLeaveTheFieldFlags) {
    ctx_ptr c = make(64, 64, 128, 128);
    c->method = RESAMPLE_LANCZOS;
    c->field_mode = 1;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 64, 128, 128), 0);
    EXPECT_EQ(c->geometry.hi_progressive, 1);
    EXPECT_EQ(c->geometry.lo_progressive, 1);
}

TEST(Destroy, NullContext) { EXPECT_EQ(dsp_resample_destroy(nullptr), -1); }

// The context's work record is the host's to write: destroy frees only the
// context, whatever pointers a host left there.
TEST(Destroy, LeavesPointersTheHostWroteIntoTheWorkRecord) {
    resample_ctx* c = dsp_resample_init(64, 64, 32, 32);
    ASSERT_TRUE(c);
    int32_t host_owned[8] = {};
    c->work.stride = 8;
    c->work.picture = host_owned;
    // Pointers into the middle of a stack array are invalid arguments to free, so a destroy that
    // released them would be likely to crash here.
    c->work.line = host_owned + 1;
    c->work.kernel_table = host_owned + 2;
    c->work.aux1 = c->work.aux2 = c->work.aux3 = host_owned + 3;
    // This address is never mapped in an ordinary process, so even a read through it would fault.
    c->work.line_out = reinterpret_cast<int32_t*>(uintptr_t{0x10});
    EXPECT_EQ(dsp_resample_destroy(c), 0);
    EXPECT_EQ(host_owned[0], 0);
}

}  // namespace
