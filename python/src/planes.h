// numpy arrays in and out of the host layer's frame descriptors: the checks
// a frame's planes must pass, and the new arrays a resize fills.
#ifndef DSP_RESAMPLE_PY_PLANES_H
#define DSP_RESAMPLE_PY_PLANES_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "dsp_resample_host.h"

namespace py = pybind11;

struct frame_size {
    int64_t width;
    int64_t height;
};

// Source frames as the host layer reads them, with the arrays that hold
// their samples (the caller's, or compact copies of planes whose rows are
// not contiguous).
struct source_frames {
    frame_size size;
    std::vector<dsp_host_image> images;
    std::vector<py::array> owners;
};

// Checks the planes of `frames` frames (2-D arrays for one frame, arrays of
// shape (frames, height, width) for more): uint8, and chroma of the 4:2:0
// size of the luma plane. Throws std::invalid_argument naming the rule that
// failed, py::type_error for an object that is no array at all.
source_frames frames_from_planes(const py::object& y, const py::object& u, const py::object& v,
                                 int32_t frames);

// New planes for `frames` output frames of the given size, in the same
// layout as frames_from_planes takes.
struct output_frames {
    std::vector<dsp_host_image> images;
    py::array y, u, v;
};
output_frames new_output_planes(frame_size size, int32_t frames);

// Bytes in one I420 frame: the luma plane and two chroma planes of
// ((width + 1) / 2) x ((height + 1) / 2), back to back.
int64_t i420_frame_bytes(frame_size size);

// The frames of an I420 buffer: any contiguous buffer of uint8 (a numpy
// array of any shape, bytes, bytearray, memoryview) of exactly `frames`
// frames back to back.
source_frames frames_from_i420(const py::object& buffer, frame_size size, int32_t frames);

// A new I420 buffer for `frames` frames, shaped (height * 3 / 2, width) per
// frame, as OpenCV lays I420 out, when `shaped` and both sizes are even;
// flat otherwise.
struct output_buffer {
    std::vector<dsp_host_image> images;
    py::array data;
};
output_buffer new_i420_buffer(frame_size size, int32_t frames, bool shaped);

// Whether a buffer handed to frames_from_i420 is an array of two or more
// dimensions (so its output is shaped like it).
bool is_shaped_buffer(const py::object& buffer);

#endif
