// Fields-to-frames output: one interleaved input frame gives two progressive
// output frames, each with half of the input's time.
#ifndef DSP_GST_TWO_FRAME_OUTPUT_H
#define DSP_GST_TWO_FRAME_OUTPUT_H

#include <gst/video/video.h>

#include "dsp_resample_host.h"

// Timestamps and flags of the two output buffers from the input's: the first
// starts with the input, the second half its duration later. An input
// without a duration takes it from the input frame rate; without either,
// the second frame has no timestamp of its own.
void split_frame_timing(GstBuffer *input, const GstVideoInfo &in_info, GstBuffer *first,
                        GstBuffer *second);

// Resizes input into first and second (mapped with their infos). Returns
// the host layer's code, or DSP_HOST_NULL_ARGUMENT when a buffer cannot be
// mapped.
int32_t resize_into_two_frames(dsp_host_worker *worker, GstBuffer *input,
                               const GstVideoInfo &in_info, GstBuffer *first, GstBuffer *second,
                               const GstVideoInfo &out_info);

#endif
