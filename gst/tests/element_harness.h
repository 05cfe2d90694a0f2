// A GstHarness around one dspresample element, and the frames pushed
// through it.
#ifndef DSP_GST_TESTS_ELEMENT_HARNESS_H
#define DSP_GST_TESTS_ELEMENT_HARNESS_H

#include <gst/check/gstharness.h>
#include <gst/video/video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dsp_resample_host.h"

struct element_harness {
    GstHarness *h;
    GstBus *bus;         // the element's messages
    GstVideoInfo input;  // the upstream caps' picture

    // properties: as gst-launch writes them, e.g. "method=dyadic level=3".
    element_harness(const std::string &properties, const std::string &upstream_caps,
                    const std::string &downstream_caps);
    ~element_harness();
    element_harness(const element_harness &) = delete;
    element_harness &operator=(const element_harness &) = delete;

    // The caps the element sent downstream (NULL before negotiation); a new
    // reference. And the picture they describe.
    GstCaps *output_caps() const;
    GstVideoInfo output() const;
    // The text of the first error message posted, or "" if none.
    std::string error_text();
};

// A frame of the upstream caps whose planes have strides wider than the
// picture (and are laid out apart), so that the element must honour the
// strides its buffers carry. Samples are seeded random.
GstBuffer *make_strided_frame(const GstVideoInfo &info, uint32_t seed);

// The host layer's output for one frame (both frames for fields-to-frames,
// one after the other), in tightly packed I420 order (Y, U, V), and the same
// for a mapped GStreamer frame.
std::vector<uint8_t> host_layer_output(const dsp_host_settings &settings, GstBuffer *source,
                                       const GstVideoInfo &in_info);
std::vector<uint8_t> packed_planes(GstBuffer *buffer, const GstVideoInfo &info);

#endif
