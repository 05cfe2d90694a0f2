// From the command line and the input's format to the settings of the host
// layer and what the output stream looks like. All rule checks with readable
// messages happen here, before the first frame is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cli_options.h"
#include "dsp_resample_host.h"
#include "field_modes.h"
#include "stream_format.h"

struct resample_plan {
    stream_format input;
    stream_format output;  // its size is what is written
    // What the host layer plans the library's calls from: the true sizes,
    // method, field handling, sitings, level and window.
    dsp_host_settings host;
    // The planned calls, made once from `host` by plan_host_calls and shared
    // by every worker.
    std::shared_ptr<const dsp_host_plan> host_plan;
    dsp_host_plan_info host_info = {};
    field_plan fields;
    bool enlarging = false;
};

// Throws tool_failure (exit_usage) when the options do not fit the input.
resample_plan make_plan(const tool_options& options, const stream_format& input);

// The method's name as the command line spells it.
const char* method_name(int32_t method);
