/*
 * Holds a table of named resampling calls and turns a row of it into a context ready for use. The
 * rows cover reductions, enlargements and equal sizes across the methods, with some field modes,
 * host windows, chroma phases and levels. A test walks the table by its count, passes each row to
 * configured_context, and then calls dsp_resample_set_param with the same four sizes before it
 * runs the call.
 */
#include "support/call_configs.h"

#include <iterator>

namespace test {

// Rows are filled by position: name, input size, output size, method, field mode, window size and
// offset, level, the zero chroma phase switch, then the host phases. The whole-call test uses each
// name as a test name and hashes it into the seed, so names must be unique, and renaming a row
// changes its data.
const call_config call_configs[] = {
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
    {"reduce_host_phases",
     170,
     130,
     100,
     70,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     0,
     false,
     true,
     {0, 1, -1, 2}},
    {"reduce_level_31", 176, 144, 88, 72, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, 31},
    {"reduce_level_31_odd", 301, 163, 117, 85, RESAMPLE_GENERIC, 2, 0, 0, 0, 0, 31},
    {"enlarge_1to2", 88, 72, 176, 144, RESAMPLE_GENERIC, 0},
    {"enlarge_odd_sizes", 100, 60, 151, 97, RESAMPLE_GENERIC, 0},
    {"enlarge_field_mode_1", 88, 72, 176, 144, RESAMPLE_GENERIC, 1},
    {"enlarge_field_mode_2", 88, 72, 176, 144, RESAMPLE_GENERIC, 2},
    {"enlarge_field_mode_3", 88, 72, 176, 144, RESAMPLE_GENERIC, 3},
    {"enlarge_field_mode_4", 88, 72, 176, 144, RESAMPLE_GENERIC, 4},
    {"enlarge_field_mode_5", 88, 72, 176, 144, RESAMPLE_GENERIC, 5},
    {"enlarge_host_window", 64, 48, 160, 120, RESAMPLE_GENERIC, 0, 120, 90, 11, 9},
    {"enlarge_host_phases",
     70,
     50,
     157,
     111,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     0,
     false,
     true,
     {-1, 1, 0, 0}},
    {"enlarge_level_31", 88, 72, 200, 150, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, 31},
    {"dyadic_up_2", 88, 72, 176, 144, RESAMPLE_DYADIC, 0},
    {"dyadic_up_8", 22, 18, 176, 144, RESAMPLE_DYADIC, 0},
    {"dyadic_up_4_odd", 27, 19, 108, 76, RESAMPLE_DYADIC, 0},
    {"dyadic_down_4", 176, 144, 44, 36, RESAMPLE_DYADIC, 0},
    {"dyadic_down_2_odd", 170, 102, 85, 51, RESAMPLE_DYADIC, 0},
    {"dyadic_down_2_field_mode_4", 176, 144, 88, 72, RESAMPLE_DYADIC, 4},
    {"dyadic_equal_sizes", 72, 40, 72, 40, RESAMPLE_DYADIC, 0},
    {"crop_window", 176, 144, 160, 128, RESAMPLE_CROP, 0, 160, 128, 9, 6},
    {"lanczos_odd_ratio", 64, 48, 150, 97, RESAMPLE_LANCZOS, 0},
    {"lanczos_2x", 88, 72, 176, 144, RESAMPLE_LANCZOS, 0},
    {"lanczos_wide_odd", 133, 41, 301, 95, RESAMPLE_LANCZOS, 0},
    {"sixtap_odd_ratio", 64, 48, 150, 97, RESAMPLE_SIXTAP, 0},
    {"sixtap_3x", 60, 40, 180, 120, RESAMPLE_SIXTAP, 0},
    {"sixtap_wide_odd", 131, 43, 299, 101, RESAMPLE_SIXTAP, 0},
};
const size_t call_config_count = std::size(call_configs);

// Creates the context and writes the row's settings into it, but does not call
// dsp_resample_set_param; that is left to the caller, who also takes ownership of the result.
// Returns null when the context cannot be created.
resample_ctx* configured_context(const call_config& c) {
    resample_ctx* ctx = dsp_resample_init(c.in_width, c.in_height, c.out_width, c.out_height);
    if (ctx == nullptr) return nullptr;
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ctx->zero_chroma_phase = c.zero_chroma_phase ? 1 : 0;
    ctx->geometry.level = c.level;
    // A separate switch is needed because 0 is a valid phase, so the values alone could not tell
    // whether a row sets them. The order is input x, input y, output x, output y: {0, 1, -1, 2}
    // gives an input phase of 0, 1 and an output phase of -1, 2.
    if (c.host_phases) {
        ctx->geometry.in_chroma_phase_x = c.phases[0];
        ctx->geometry.in_chroma_phase_y = c.phases[1];
        ctx->geometry.out_chroma_phase_x = c.phases[2];
        ctx->geometry.out_chroma_phase_y = c.phases[3];
    }
    // A width of 0 means no host window, and the fields then stay as the library set them. For
    // crop_window the window is 160x128 at offset 9, 6.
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

}  // namespace test
