// Running a plan: one context and one set of contract buffers per call and
// frame in flight, reused for every frame.
#pragma once

#include <memory>
#include <vector>

#include "dsp_resample.h"
#include "host/host_plan.h"
#include "host/staging.h"

namespace dsp_host {

struct context_deleter {
    void operator()(resample_ctx* ctx) const { dsp_resample_destroy(ctx); }
};
using context_owner = std::unique_ptr<resample_ctx, context_deleter>;

struct stage_state {
    context_owner ctx;
    std::vector<contract_buffers> lanes;  // one per library call of the stage
};

struct worker_state {
    plan p;
    std::vector<stage_state> stages;
    contract_buffers copy_source[2];  // a plan of no calls stages the source here
};

// DSP_HOST_OK or DSP_HOST_REFUSED (the library refused a planned call).
// Throws std::bad_alloc.
int32_t prepare_worker(worker_state& w);

// Where source frame `index` is staged.
picture_view staged_source(worker_state& w, int32_t index);

// Runs the plan on the staged sources and sets the views of the output
// frames. DSP_HOST_OK or DSP_HOST_REFUSED.
int32_t run_staged(worker_state& w, picture_view* outputs);

}  // namespace dsp_host
