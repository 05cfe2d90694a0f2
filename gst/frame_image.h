// A mapped GstVideoFrame as the host layer's image.
#ifndef DSP_GST_FRAME_IMAGE_H
#define DSP_GST_FRAME_IMAGE_H

#include <gst/video/video.h>

#include "dsp_resample_host.h"

// Components, not planes: YV12 stores V before U, which the component order
// hides. Strides are the buffer's own.
inline dsp_host_image frame_image(GstVideoFrame *frame) {
    dsp_host_image image;
    for (int c = 0; c < 3; ++c) {
        image.plane[c] = static_cast<uint8_t *>(GST_VIDEO_FRAME_COMP_DATA(frame, c));
        image.stride[c] = GST_VIDEO_FRAME_COMP_STRIDE(frame, c);
    }
    return image;
}

#endif
