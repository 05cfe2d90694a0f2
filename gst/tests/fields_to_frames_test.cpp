// Fields-to-frames: each interleaved input frame gives two progressive
// frames at twice the frame rate, each half as long, in the order the
// input's fields come.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "element_harness.h"

namespace {

// field_order is either empty or starts with its own comma, since it is pasted directly behind the
// interlace-mode value.
struct doubling_case {
    const char *name;
    const char *field_order;  // appended to the upstream caps
    GstClockTime duration;    // of the input buffer (NONE: from the frame rate)
    int32_t host_mode;        // the field the first frame comes from
};

std::ostream &operator<<(std::ostream &os, const doubling_case &c) { return os << c.name; }

class FieldsToFrames : public ::testing::TestWithParam<doubling_case> {};

TEST_P(FieldsToFrames, TwoFramesWithHalfTheTime) {
    const doubling_case &c = GetParam();
    const std::string upstream = std::string(
                                     "video/x-raw,format=I420,framerate=25/1,width=160,height=120,"
                                     "chroma-site=jpeg,interlace-mode=interleaved") +
                                 c.field_order;
    element_harness eh("field-mode=fields-to-frames", upstream, "video/x-raw,width=320,height=240");
    GstBuffer *source = make_strided_frame(eh.input, 21);
    // A start other than zero shows that the second timestamp is counted from the input's: 1 s and
    // 1.02 s, not 0 and 20 ms.
    GST_BUFFER_PTS(source) = GST_SECOND;
    GST_BUFFER_DURATION(source) = c.duration;
    dsp_host_settings settings;
    dsp_host_settings_init(&settings, 160, 120, 320, 240);
    settings.field_mode = c.host_mode;
    // Only the horizontal phases are set for the jpeg siting; the vertical ones stay as
    // dsp_host_settings_init left them.
    settings.in_chroma_phase_x = settings.out_chroma_phase_x = 0;
    // The reference is computed before the push, because gst_harness_push takes over the buffer
    // and source must not be touched afterwards.
    const std::vector<uint8_t> want = host_layer_output(settings, source, eh.input);

    ASSERT_EQ(gst_harness_push(eh.h, source), GST_FLOW_OK) << eh.error_text();
    // Both pulls below would wait for a buffer that never comes if fewer than two were queued, so
    // the count is asserted first.
    ASSERT_EQ(gst_harness_buffers_in_queue(eh.h), 2u);
    GstBuffer *first = gst_harness_pull(eh.h);
    GstBuffer *second = gst_harness_pull(eh.h);
    const GstVideoInfo out = eh.output();
    EXPECT_FALSE(GST_VIDEO_INFO_IS_INTERLACED(&out));
    // Twice the 25/1 upstream rate.
    EXPECT_EQ(GST_VIDEO_INFO_FPS_N(&out), 50);
    EXPECT_EQ(GST_VIDEO_INFO_FPS_D(&out), 1);
    EXPECT_EQ(GST_BUFFER_PTS(first), GST_SECOND);
    // Half of 40 ms. The row without a duration must reach the same value from the rate: 1 s * 1 /
    // 25 is 40 ms, halved to 20 ms.
    EXPECT_EQ(GST_BUFFER_DURATION(first), 20 * GST_MSECOND);
    EXPECT_EQ(GST_BUFFER_PTS(second), GST_SECOND + 20 * GST_MSECOND);
    EXPECT_EQ(GST_BUFFER_DURATION(second), 20 * GST_MSECOND);
    // The reference has to match the planes of the first frame followed by those of the second, so
    // appending in pull order also checks which field came first. Equal pictures in swapped order
    // would fail.
    std::vector<uint8_t> got = packed_planes(first, out);
    const std::vector<uint8_t> got_second = packed_planes(second, out);
    got.insert(got.end(), got_second.begin(), got_second.end());
    EXPECT_TRUE(got == want);
    gst_buffer_unref(first);
    gst_buffer_unref(second);
}

// The row with no field-order expects the same host mode as the top-field-first row, which pins
// down the default. Only the bottom-field-first row expects the other mode.
INSTANTIATE_TEST_SUITE_P(
    Orders, FieldsToFrames,
    ::testing::Values(doubling_case{"top_first", ",field-order=top-field-first", 40 * GST_MSECOND,
                                    DSP_HOST_FIELDS_TO_FRAMES_TFF},
                      doubling_case{"bottom_first", ",field-order=bottom-field-first",
                                    40 * GST_MSECOND, DSP_HOST_FIELDS_TO_FRAMES_BFF},
                      doubling_case{"order_unknown_is_top_first", "", 40 * GST_MSECOND,
                                    DSP_HOST_FIELDS_TO_FRAMES_TFF},
                      doubling_case{"duration_from_frame_rate", ",field-order=top-field-first",
                                    GST_CLOCK_TIME_NONE, DSP_HOST_FIELDS_TO_FRAMES_TFF}),
    ::testing::PrintToStringParamName());

}  // namespace
