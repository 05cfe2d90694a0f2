// From the command line and the input's format to what every library call
// does and what the output stream looks like. All rule checks with readable
// messages happen here, before the first frame is read.
#pragma once

#include <cstdint>
#include <string>

#include "cli_options.h"
#include "field_modes.h"
#include "stream_format.h"

// What every worker writes into its own context.
struct library_settings {
    // Sizes as the library sees them: odd picture sizes rounded up to even.
    int32_t in_width = 0;
    int32_t in_height = 0;
    int32_t out_width = 0;
    int32_t out_height = 0;
    int32_t method = 0;
    int32_t field_mode = 0;
    int32_t level = 0;
    chroma_siting in_siting;
    chroma_siting out_siting;
    bool window_override = false;       // window_mode 2 with `window`
    bool window_position_only = false;  // only window_left and window_top
    window_rect window;
};

struct resample_plan {
    stream_format input;
    stream_format output;  // its size is what is written
    library_settings library;
    field_plan fields;
    bool enlarging = false;
    bool pad_with_grey = false;  // fill beyond the input with grey, not its edges
    int32_t buffer_width = 0;    // the buffer contract's larger picture
    int32_t buffer_height = 0;
};

// Throws tool_failure (exit_usage) when the options do not fit the input.
resample_plan make_plan(const tool_options& options, const stream_format& input);

// The method's name as the command line spells it.
const char* method_name(int32_t method);
