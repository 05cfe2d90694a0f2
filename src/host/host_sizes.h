// Size helpers the planning files share: library sizes are even, and
// messages name sizes one way.
#pragma once

#include <cstdint>
#include <string>

#include "dsp_resample_host.h"
#include "host/host_plan.h"

namespace dsp_host {

// The library takes even sizes: 4:2:0 chroma of an odd picture holds
// (w + 1) / 2 samples, which only the next even size carries.
inline int32_t even_up(int32_t v) { return v + (v & 1); }

inline std::string size_text(int32_t w, int32_t h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// " (WxH -> WxH)" for the settings' sizes, as refusals end.
inline std::string sizes_text(const dsp_host_settings& s) {
    return " (" + size_text(s.in_width, s.in_height) + " -> " +
           size_text(s.out_width, s.out_height) + ")";
}

// The caller's sizes, each rounded up to even, as the call's sizes.
inline void set_even_sizes(library_call& c, const dsp_host_settings& s) {
    c.in_width = even_up(s.in_width);
    c.in_height = even_up(s.in_height);
    c.out_width = even_up(s.out_width);
    c.out_height = even_up(s.out_height);
}

}  // namespace dsp_host
