// Hosts write the control fields of these records directly, so every offset
// and size is part of the ABI and must never move.
#include <gtest/gtest.h>

#include <cstddef>

#include "dsp_resample.h"

// Checks the byte layout of the public records at compile time, so a moved field stops the build
// instead of failing a test run. PIN compares offsetof with a literal and shows the field's name
// when they differ. The sizeof checks catch what offsets miss, such as a field appended at the
// end. The numbers assume 8-byte pointers. The one runtime test fixes the values of the method
// constants.
#define PIN(type, field, offset) static_assert(offsetof(type, field) == (offset), #field)

PIN(resample_ctx, reserved_words, 0);
PIN(resample_ctx, reserved_flags, 16);
PIN(resample_ctx, method, 20);
PIN(resample_ctx, field_mode, 24);
// Eight one-byte flags fill bytes 28 to 35, so geometry follows at 36 without a gap.
PIN(resample_ctx, needs_scaling, 28);
PIN(resample_ctx, enlarging, 29);
PIN(resample_ctx, window_override, 30);
PIN(resample_ctx, zero_chroma_phase, 31);
PIN(resample_ctx, window_locked, 32);
PIN(resample_ctx, reserved_flag, 33);
PIN(resample_ctx, configured, 34);
PIN(resample_ctx, check_field_mode, 35);
PIN(resample_ctx, geometry, 36);
// geometry ends at 36 + 80 = 116, but the pointers inside work need 8-byte alignment, so four
// padding bytes come first. 120 + 64 then gives the total of 184.
PIN(resample_ctx, work, 120);
static_assert(sizeof(resample_ctx) == 184, "resample_ctx size");

PIN(resample_geometry, window_mode, 0);
PIN(resample_geometry, level, 4);
PIN(resample_geometry, hi_progressive, 8);
PIN(resample_geometry, hi_is_field, 9);
PIN(resample_geometry, hi_bottom_field, 10);
PIN(resample_geometry, reserved_hi, 11);
PIN(resample_geometry, out_width, 12);
PIN(resample_geometry, out_height, 16);
PIN(resample_geometry, reserved_out, 20);
PIN(resample_geometry, out_chroma_phase_x, 28);
PIN(resample_geometry, out_chroma_phase_y, 32);
PIN(resample_geometry, window_width, 36);
PIN(resample_geometry, window_height, 40);
PIN(resample_geometry, window_left, 44);
PIN(resample_geometry, window_top, 48);
PIN(resample_geometry, in_chroma_phase_x, 52);
PIN(resample_geometry, in_chroma_phase_y, 56);
PIN(resample_geometry, lo_progressive, 60);
PIN(resample_geometry, lo_is_field, 61);
PIN(resample_geometry, lo_bottom_field, 62);
PIN(resample_geometry, reserved_lo, 63);
PIN(resample_geometry, in_width, 64);
PIN(resample_geometry, in_height, 68);
PIN(resample_geometry, reserved_in, 72);
static_assert(sizeof(resample_geometry) == 80, "resample_geometry size");

PIN(work_buffers, stride, 0);
PIN(work_buffers, picture, 8);
PIN(work_buffers, line, 16);
PIN(work_buffers, kernel_table, 24);
PIN(work_buffers, aux1, 32);
PIN(work_buffers, aux2, 40);
PIN(work_buffers, aux3, 48);
PIN(work_buffers, line_out, 56);
static_assert(sizeof(work_buffers) == 64, "work_buffers size");

PIN(yuv_plane, stride, 0);
PIN(yuv_plane, rows, 4);
PIN(yuv_plane, primary, 8);
PIN(yuv_plane, secondary, 16);
static_assert(sizeof(yuv_plane) == 24, "yuv_plane size");
PIN(yuv_picture, y, 0);
PIN(yuv_picture, u, 24);
PIN(yuv_picture, v, 48);
static_assert(sizeof(yuv_picture) == 72, "yuv_picture size");

// Hosts store these numbers in the method field, so renumbering would make an already built host
// select a different method.
TEST(AbiLayout, MethodConstants) {
    EXPECT_EQ(RESAMPLE_GENERIC, 0);
    EXPECT_EQ(RESAMPLE_DYADIC, 1);
    EXPECT_EQ(RESAMPLE_CROP, 2);
    EXPECT_EQ(RESAMPLE_LANCZOS, 3);
    EXPECT_EQ(RESAMPLE_SIXTAP, 4);
}
