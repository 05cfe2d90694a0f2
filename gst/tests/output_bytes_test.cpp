// The element's output bytes equal the host layer's for the same frame and
// the same settings, whatever strides the buffers carry.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "element_harness.h"

namespace {

// A row says the same thing twice: as properties and caps for the element, and as settings for the
// host layer. The two must be changed together.
struct bytes_case {
    const char *name;
    const char *properties;
    const char *upstream;
    const char *downstream;
    dsp_host_settings expected;  // what the host layer is asked to do
};

std::ostream &operator<<(std::ostream &os, const bytes_case &c) { return os << c.name; }

// Lets a table row write its settings as one expression. Each setter returns the builder itself
// for chaining, and the conversion at the end copies the settings out, so nothing refers to the
// temporary builder after the row is built.
struct settings_builder {
    dsp_host_settings s;
    // dsp_host_settings_init supplies the defaults, so a chain names only what the row sets
    // explicitly.
    settings_builder(int iw, int ih, int ow, int oh) { dsp_host_settings_init(&s, iw, ih, ow, oh); }
    settings_builder &method(int m) {
        s.method = m;
        return *this;
    }
    settings_builder &fields(int f) {
        s.field_mode = f;
        return *this;
    }
    // The rows pair jpeg with 0,0, mpeg2 with -1,0 and cosited with -1,-1. Where downstream names
    // no siting, the expected output site repeats the input's.
    settings_builder &in_site(int x, int y) {
        s.in_chroma_phase_x = x;
        s.in_chroma_phase_y = y;
        return *this;
    }
    settings_builder &out_site(int x, int y) {
        s.out_chroma_phase_x = x;
        s.out_chroma_phase_y = y;
        return *this;
    }
    settings_builder &window(int l, int t, int w, int h) {
        s.window_left = l;
        s.window_top = t;
        s.window_width = w;
        s.window_height = h;
        return *this;
    }
    settings_builder &single_call() {
        s.single_call = 1;
        return *this;
    }
    settings_builder &level(int l) {
        s.level = l;
        return *this;
    }
    // Implicit on purpose of use: a chain stands directly where a dsp_host_settings is wanted,
    // both in the tables and in calls of host_layer_output.
    operator dsp_host_settings() const { return s; }
};

class OutputBytes : public ::testing::TestWithParam<bytes_case> {};

TEST_P(OutputBytes, EqualHostLayer) {
    const bytes_case &c = GetParam();
    element_harness eh(c.properties, c.upstream, c.downstream);
    GstBuffer *source = make_strided_frame(eh.input, 7);
    // Computed while the test still owns source; after the push the buffer belongs to the harness.
    const std::vector<uint8_t> want = host_layer_output(c.expected, source, eh.input);
    ASSERT_EQ(gst_harness_push(eh.h, source), GST_FLOW_OK) << eh.error_text();
    GstBuffer *out = gst_harness_pull(eh.h);
    ASSERT_NE(out, nullptr);
    const GstVideoInfo out_info = eh.output();
    // The size is asserted before the bytes, so a wrong negotiation shows as two numbers instead
    // of a plain mismatch of the planes.
    ASSERT_EQ(GST_VIDEO_INFO_WIDTH(&out_info), c.expected.out_width);
    ASSERT_EQ(GST_VIDEO_INFO_HEIGHT(&out_info), c.expected.out_height);
    EXPECT_TRUE(packed_planes(out, out_info) == want);
    gst_buffer_unref(out);
}

// A macro, not a constant, because the rows join it to further literals at compile time. The tests
// further down use it as well, so it has to stay defined to the end.
#define I420 "video/x-raw,format=I420,framerate=30/1,pixel-aspect-ratio=1/1,"

INSTANTIATE_TEST_SUITE_P(
    Methods, OutputBytes,
    ::testing::Values(
        bytes_case{"generic_reduce_odd", "", I420 "width=175,height=97,chroma-site=mpeg2",
                   "video/x-raw,width=64,height=50",
                   settings_builder(175, 97, 64, 50).in_site(-1, 0).out_site(-1, 0)},
        bytes_case{"generic_enlarge_new_siting", "", I420 "width=96,height=64,chroma-site=jpeg",
                   "video/x-raw,width=200,height=130,chroma-site=cosited",
                   settings_builder(96, 64, 200, 130).in_site(0, 0).out_site(-1, -1)},
        bytes_case{"dyadic", "method=dyadic", I420 "width=128,height=96,chroma-site=mpeg2",
                   "video/x-raw,width=32,height=24",
                   settings_builder(128, 96, 32, 24)
                       .method(DSP_HOST_DYADIC)
                       .in_site(-1, 0)
                       .out_site(-1, 0)},
        bytes_case{"crop_window",
                   "method=crop window-left=10 window-top=20 window-width=64 "
                   "window-height=48",
                   I420 "width=160,height=120,chroma-site=mpeg2", "video/x-raw,width=64,height=48",
                   settings_builder(160, 120, 64, 48)
                       .method(DSP_HOST_CROP)
                       .in_site(-1, 0)
                       .out_site(-1, 0)
                       .window(10, 20, 64, 48)},
        bytes_case{"lanczos", "method=lanczos", I420 "width=64,height=48,chroma-site=jpeg",
                   "video/x-raw,width=150,height=100",
                   settings_builder(64, 48, 150, 100)
                       .method(DSP_HOST_LANCZOS)
                       .in_site(0, 0)
                       .out_site(0, 0)},
        bytes_case{
            "sixtap", "method=sixtap", I420 "width=64,height=48,chroma-site=jpeg",
            "video/x-raw,width=128,height=96",
            settings_builder(64, 48, 128, 96).method(DSP_HOST_SIXTAP).in_site(0, 0).out_site(0, 0)},
        bytes_case{"single_call_and_level", "single-call=true level=31",
                   I420 "width=400,height=300,chroma-site=jpeg", "video/x-raw,width=64,height=48",
                   settings_builder(400, 300, 64, 48)
                       .in_site(0, 0)
                       .out_site(0, 0)
                       .single_call()
                       .level(31)},
        bytes_case{"yv12_planes_swapped", "",
                   "video/x-raw,format=YV12,framerate=30/1,width=120,height=90,chroma-site=jpeg",
                   "video/x-raw,width=64,height=48",
                   settings_builder(120, 90, 64, 48).in_site(0, 0).out_site(0, 0)}),
    ::testing::PrintToStringParamName());

// With no field-mode property the interleaved caps alone must lead to the interlaced mode. The
// forced row has the same interleaving but no fields() call, so it expects the mode set by
// dsp_host_settings_init. The bottom field of 120 lines has 60, the height of the output, so that
// row reduces the width only.
INSTANTIATE_TEST_SUITE_P(
    Fields, OutputBytes,
    ::testing::Values(
        bytes_case{"interlaced_by_caps", "",
                   I420 "width=160,height=120,chroma-site=mpeg2,interlace-mode=interleaved,"
                        "field-order=top-field-first",
                   "video/x-raw,width=96,height=60",
                   settings_builder(160, 120, 96, 60)
                       .fields(DSP_HOST_INTERLACED)
                       .in_site(-1, 0)
                       .out_site(-1, 0)},
        bytes_case{"progressive_forced", "field-mode=progressive",
                   I420 "width=160,height=120,chroma-site=mpeg2,interlace-mode=interleaved",
                   "video/x-raw,width=96,height=60",
                   settings_builder(160, 120, 96, 60).in_site(-1, 0).out_site(-1, 0)},
        bytes_case{"bottom_field_to_frame", "field-mode=bottom-field",
                   I420 "width=160,height=120,chroma-site=mpeg2,interlace-mode=interleaved,"
                        "field-order=top-field-first",
                   "video/x-raw,width=80,height=60",
                   settings_builder(160, 120, 80, 60)
                       .fields(DSP_HOST_BOTTOM_FIELD)
                       .in_site(-1, 0)
                       .out_site(-1, 0)}),
    ::testing::PrintToStringParamName());

}  // namespace

namespace {

// A property set while streaming takes effect from the next frame on: the
// element plans anew for the same caps.
TEST(OutputBytesWhileStreaming, PropertyChangeReplans) {
    const char *caps = I420 "width=160,height=120,chroma-site=jpeg";
    element_harness eh("", caps, "video/x-raw,width=80,height=60");
    // Refers to the harness's own info, so eh must outlive it.
    const GstVideoInfo &in = eh.input;
    GstVideoInfo out = in;
    // One layout serves both frames, because the property change leaves the output at 80x60 I420.
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_I420, 80, 60);

    GstBuffer *first = make_strided_frame(in, 11);
    // The reference has to come before the push that gives first away.
    const auto whole = host_layer_output(
        settings_builder(160, 120, 80, 60).in_site(0, 0).out_site(0, 0), first, in);
    ASSERT_EQ(gst_harness_push(eh.h, first), GST_FLOW_OK) << eh.error_text();
    GstBuffer *pulled = gst_harness_pull(eh.h);
    EXPECT_TRUE(packed_planes(pulled, out) == whole);
    gst_buffer_unref(pulled);

    // gst_harness_find_element returns a reference of its own, which is released once the
    // properties are set.
    GstElement *element = gst_harness_find_element(eh.h, "dspresample");
    g_object_set(element, "window-left", 16, "window-top", 8, "window-width", 120, "window-height",
                 90, nullptr);
    gst_object_unref(element);
    GstBuffer *second = make_strided_frame(in, 12);
    const auto windowed = host_layer_output(
        settings_builder(160, 120, 80, 60).in_site(0, 0).out_site(0, 0).window(16, 8, 120, 90),
        second, in);
    ASSERT_EQ(gst_harness_push(eh.h, second), GST_FLOW_OK) << eh.error_text();
    pulled = gst_harness_pull(eh.h);
    // Compared with the windowed reference of the second frame, the first one pushed after the
    // change.
    EXPECT_TRUE(packed_planes(pulled, out) == windowed);
    gst_buffer_unref(pulled);
}

}  // namespace

namespace {

// A new field mode changes the output caps: the element renegotiates and
// resizes the next frame in the new mode.
TEST(OutputBytesWhileStreaming, FieldModeChangeRenegotiates) {
    element_harness eh("",
                       I420
                       "width=160,height=120,chroma-site=jpeg,interlace-mode=interleaved,"
                       "field-order=top-field-first",
                       "video/x-raw,width=80,height=60");
    ASSERT_EQ(gst_harness_push(eh.h, make_strided_frame(eh.input, 13)), GST_FLOW_OK);
    // Takes the first frame out of the queue, so that the next pull gives the frame pushed after
    // the change.
    gst_buffer_unref(gst_harness_pull(eh.h));
    // Shows that the output started out interlaced; without this the later check for progressive
    // output would prove no change.
    const GstVideoInfo before = eh.output();
    EXPECT_TRUE(GST_VIDEO_INFO_IS_INTERLACED(&before));

    GstElement *element = gst_harness_find_element(eh.h, "dspresample");
    // Sets the enum from its text form, so the test needs no enum type from the element.
    gst_util_set_object_arg(G_OBJECT(element), "field-mode", "top-field");
    gst_object_unref(element);
    GstBuffer *source = make_strided_frame(eh.input, 14);
    // The top field of 120 lines has 60, so the height is kept and only the width is halved.
    const auto want = host_layer_output(
        settings_builder(160, 120, 80, 60).fields(DSP_HOST_TOP_FIELD).in_site(0, 0).out_site(0, 0),
        source, eh.input);
    ASSERT_EQ(gst_harness_push(eh.h, source), GST_FLOW_OK) << eh.error_text();
    GstBuffer *pulled = gst_harness_pull(eh.h);
    // Read again after the pull, because the info in before describes the old caps.
    const GstVideoInfo out = eh.output();
    EXPECT_FALSE(GST_VIDEO_INFO_IS_INTERLACED(&out));
    EXPECT_TRUE(packed_planes(pulled, out) == want);
    gst_buffer_unref(pulled);
}

}  // namespace
