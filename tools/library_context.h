// Creating a library context for the plan's settings, and one library call
// on a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dsp_resample.h"
#include "picture_buffers.h"
#include "resample_plan.h"

struct context_deleter {
    void operator()(resample_ctx* ctx) const { dsp_resample_destroy(ctx); }
};
using context_owner = std::unique_ptr<resample_ctx, context_deleter>;

// A context with the settings written and accepted by dsp_resample_set_param;
// empty with a message when the library refuses them.
context_owner make_context(const library_settings& settings, std::string& error);

struct call_result {
    int32_t code = 0;  // dsp_resample's return value
    int32_t reported_width = 0;
    int32_t reported_height = 0;
};

// Resamples the picture in the buffers in place.
call_result resample_picture(resample_ctx* ctx, picture_buffers& buffers);

// Runs the library once on a grey picture of the plan's sizes and returns
// the output size it reports, so that a refused combination is found before
// the first frame is read. Throws tool_failure.
call_result probe_library(const resample_plan& plan);
