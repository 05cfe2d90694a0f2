// The host layer's plan: the library calls that make one output frame, with
// the padded sizes and windows chosen so that the output lands on the
// centre-aligned grid, and the real picture sizes that enter and leave each
// call.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp_resample_host.h"

namespace dsp_host {

// What one context is configured with (dsp_resample_init/set_param sizes and
// the control fields written before set_param).
struct library_call {
    int32_t in_width = 0;
    int32_t in_height = 0;
    int32_t out_width = 0;
    int32_t out_height = 0;
    int32_t method = 0;
    int32_t field_mode = 0;  // the library's 0..5
    int32_t level = 0;
    int32_t in_phase_x = -1;
    int32_t in_phase_y = 0;
    int32_t out_phase_x = -1;
    int32_t out_phase_y = 0;
    bool window_override = false;       // window_mode 2 with the window below
    bool window_position_only = false;  // only window_left and window_top are written
    int32_t window_left = 0;
    int32_t window_top = 0;
    int32_t window_width = 0;
    int32_t window_height = 0;
};

// How the buffer beyond the entering picture is filled before the call.
enum class pad_fill {
    edge,            // repeat the last column and row
    edge_per_field,  // rows repeat the last row of the same field
    grey,            // 128 (the crop method pads into grey)
};

struct stage {
    library_call call;
    int32_t src_width = 0;  // picture entering, at the top-left of the library input
    int32_t src_height = 0;
    int32_t dst_width = 0;  // picture taken from the top-left of the library output
    int32_t dst_height = 0;
    pad_fill fill = pad_fill::edge;
    int32_t frames_in = 1;    // 2: two progressive frames become one interlaced frame
    int32_t frames_out = 1;   // 2: one interlaced frame becomes two progressive frames
    double drift = 0;         // planned deviation from the ideal grid, coarser-grid samples
    bool extra_rows = false;  // the output carries grey rows beyond the window (a bob)
};

struct plan {
    dsp_host_settings settings{};
    std::vector<stage> stages;  // empty: the output is a copy of the source
    int32_t frames_in = 1;
    int32_t frames_out = 1;
    bool out_interlaced = false;
    int32_t out_phase_x = -1;
    int32_t out_phase_y = 0;
    bool out_siting_exact = true;
    bool geometry_exact = true;
    double max_drift = 0;
};

}  // namespace dsp_host
