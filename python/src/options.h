// The keyword arguments shared by resize, resize_i420 and Resizer, turned
// into host-layer settings.
#ifndef DSP_RESAMPLE_PY_OPTIONS_H
#define DSP_RESAMPLE_PY_OPTIONS_H

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "dsp_resample_host.h"
#include "planes.h"

namespace py = pybind11;

struct resize_options {
    std::string method;
    std::optional<std::string> field_mode;  // none: progressive
    std::optional<std::string> in_siting;   // none: the host layer's default (left)
    std::optional<std::string> out_siting;  // none: the same as in_siting
    py::object window;                      // None or (left, top, width, height)
};

// A (width, height) pair. Throws std::invalid_argument naming `what`.
frame_size size_from_object(const py::handle& size, const char* what);

// Source frames each call reads: 2 for the frames-to-fields modes, which
// weave two frames into one.
int32_t frames_in_for(const resize_options& options);

// Throws std::invalid_argument for an unknown name or a malformed window.
dsp_host_settings settings_from_options(frame_size in, frame_size out,
                                        const resize_options& options);

#endif
