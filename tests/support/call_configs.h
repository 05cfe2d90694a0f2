// A fixed set of whole-call configurations that together reach every method,
// every field mode, both directions, sizes that are and are not multiples of
// the vector widths, host windows, chroma phases and the level above 30.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "dsp_resample.h"

namespace test {

struct call_config {
    const char* name;
    int32_t in_width, in_height, out_width, out_height;
    int32_t method;
    int32_t field_mode;
    // A host window (window_override 1, window_mode 1) when window_width > 0.
    int32_t window_width = 0, window_height = 0, window_left = 0, window_top = 0;
    int32_t level = 0;
    bool zero_chroma_phase = false;
    // Chroma phases written by the host (in x, in y, out x, out y) when set.
    bool host_phases = false;
    int32_t phases[4] = {0, 0, 0, 0};
};

extern const call_config call_configs[];
extern const size_t call_config_count;

// Failure messages name the configuration instead of dumping its bytes.
inline void PrintTo(const call_config& c, std::ostream* os) { *os << c.name; }

// A context for the configuration, before dsp_resample_set_param; null when
// dsp_resample_init refuses the sizes.
resample_ctx* configured_context(const call_config& c);

// Destroys the context it holds.
struct owned_ctx {
    resample_ctx* ctx;
    explicit owned_ctx(resample_ctx* c) : ctx(c) {}
    owned_ctx(const owned_ctx&) = delete;
    owned_ctx& operator=(const owned_ctx&) = delete;
    ~owned_ctx() { dsp_resample_destroy(ctx); }
};

}  // namespace test
