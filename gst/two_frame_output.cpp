/*
 * Turns one interleaved input buffer into two progressive ones in two independent steps: one
 * divides the input's time and clears the field flags, the other maps the three buffers and lets
 * the host worker fill both outputs in a single call. Neither step keeps state or takes ownership
 * of a buffer; the caller supplies both outputs and goes on owning them.
 */
#include "two_frame_output.h"

#include "frame_image.h"

void split_frame_timing(GstBuffer *input, const GstVideoInfo &in_info, GstBuffer *first,
                        GstBuffer *second) {
    GstClockTime duration = GST_BUFFER_DURATION(input);
    // A rate of 0 gives no duration and would be a division by zero. At 25/1 the result is 40 ms.
    if (!GST_CLOCK_TIME_IS_VALID(duration) && GST_VIDEO_INFO_FPS_N(&in_info) > 0)
        duration = gst_util_uint64_scale_int(GST_SECOND, GST_VIDEO_INFO_FPS_D(&in_info),
                                             GST_VIDEO_INFO_FPS_N(&in_info));
    const GstClockTime half =
        GST_CLOCK_TIME_IS_VALID(duration) ? duration / 2 : GST_CLOCK_TIME_NONE;
    // GST_CLOCK_TIME_NONE is the largest 64-bit value, so adding to it would wrap round to a time
    // that looks valid.
    auto later = [half](GstClockTime t) {
        return GST_CLOCK_TIME_IS_VALID(t) && GST_CLOCK_TIME_IS_VALID(half) ? t + half
                                                                           : GST_CLOCK_TIME_NONE;
    };
    GST_BUFFER_PTS(first) = GST_BUFFER_PTS(input);
    GST_BUFFER_DTS(first) = GST_BUFFER_DTS(input);
    GST_BUFFER_DURATION(first) = half;
    GST_BUFFER_PTS(second) = later(GST_BUFFER_PTS(input));
    GST_BUFFER_DTS(second) = later(GST_BUFFER_DTS(input));
    // The remainder, not half again, so no nanosecond is lost: 33333333 splits into 16666666 and
    // 16666667.
    GST_BUFFER_DURATION(second) =
        GST_CLOCK_TIME_IS_VALID(duration) ? duration - half : GST_CLOCK_TIME_NONE;

    // Progressive frames: no field flags. The second frame continues the
    // first.
    const GstBufferFlags field_flags =
        static_cast<GstBufferFlags>(GST_VIDEO_BUFFER_FLAG_INTERLACED | GST_VIDEO_BUFFER_FLAG_TFF |
                                    GST_VIDEO_BUFFER_FLAG_RFF | GST_VIDEO_BUFFER_FLAG_ONEFIELD);
    GST_BUFFER_FLAG_UNSET(first, field_flags);
    GST_BUFFER_FLAG_UNSET(second, field_flags);
    GST_BUFFER_FLAG_UNSET(second, GST_BUFFER_FLAG_DISCONT);
    GST_BUFFER_OFFSET(first) = GST_BUFFER_OFFSET(second) = GST_BUFFER_OFFSET_NONE;
    GST_BUFFER_OFFSET_END(first) = GST_BUFFER_OFFSET_END(second) = GST_BUFFER_OFFSET_NONE;
}

int32_t resize_into_two_frames(dsp_host_worker *worker, GstBuffer *input,
                               const GstVideoInfo &in_info, GstBuffer *first, GstBuffer *second,
                               const GstVideoInfo &out_info) {
    GstVideoFrame in_frame, out_frames[2];
    if (!gst_video_frame_map(&in_frame, const_cast<GstVideoInfo *>(&in_info), input, GST_MAP_READ))
        return DSP_HOST_NULL_ARGUMENT;
    GstBuffer *outputs[2] = {first, second};
    // Counts the outputs mapped so far, so that after a failure exactly those are unmapped, last
    // one first.
    int mapped = 0;
    while (mapped < 2 &&
           gst_video_frame_map(&out_frames[mapped], const_cast<GstVideoInfo *>(&out_info),
                               outputs[mapped], GST_MAP_WRITE))
        ++mapped;
    int32_t rc = DSP_HOST_NULL_ARGUMENT;
    if (mapped == 2) {
        const dsp_host_image source = frame_image(&in_frame);
        // The first output takes index 0, which fixes the order of the frames.
        const dsp_host_image output[2] = {frame_image(&out_frames[0]), frame_image(&out_frames[1])};
        rc = dsp_host_resize(worker, &source, output);
    }
    while (mapped > 0) gst_video_frame_unmap(&out_frames[--mapped]);
    // Reached on success and failure alike, since the input is mapped whenever this point is
    // reached.
    gst_video_frame_unmap(&in_frame);
    return rc;
}
