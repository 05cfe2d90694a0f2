/*
 * Drives one dspresample element and computes the output it should give by calling the host layer
 * directly. A test can push a frame from make_strided_frame() through the harness, give the same
 * frame to host_layer_output(), and compare that with packed_planes() of the element's buffer.
 * Both results are packed Y, U, V without padding, so they can be compared byte for byte. The
 * harness owns its GstHarness and a bus reference; returned buffers and caps belong to the caller.
 */
#include "element_harness.h"

#include <gtest/gtest.h>

#include <random>

element_harness::element_harness(const std::string &properties, const std::string &upstream_caps,
                                 const std::string &downstream_caps) {
    h = gst_harness_new_parse(("dspresample " + properties).c_str());
    bus = gst_bus_new();
    // Attached before any caps are set, so that an error posted during negotiation is still there
    // for error_text().
    gst_element_set_bus(h->element, bus);
    gst_harness_set_src_caps_str(h, upstream_caps.c_str());
    GstCaps *caps = gst_caps_from_string(upstream_caps.c_str());
    gst_video_info_init(&input);
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(caps != nullptr && gst_video_info_from_caps(&input, caps)) << upstream_caps;
    if (caps != nullptr) gst_caps_unref(caps);
    gst_harness_set_sink_caps_str(h, downstream_caps.c_str());
}

element_harness::~element_harness() {
    gst_harness_teardown(h);
    gst_object_unref(bus);
}

GstCaps *element_harness::output_caps() const { return gst_pad_get_current_caps(h->sinkpad); }

// Without caps this records a test failure and returns the info as initialised.
GstVideoInfo element_harness::output() const {
    GstVideoInfo info;
    gst_video_info_init(&info);
    GstCaps *caps = output_caps();
    EXPECT_TRUE(caps != nullptr && gst_video_info_from_caps(&info, caps));
    if (caps != nullptr) gst_caps_unref(caps);
    return info;
}

// Takes the message off the bus, along with messages of other types queued before it. A second
// call therefore gives the next error, or "".
std::string element_harness::error_text() {
    GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (message == nullptr) return "";
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = error->message;
    g_error_free(error);
    gst_message_unref(message);
    return text;
}

// Rounds up, as 4:2:0 does for odd sizes: width 5 has 3 chroma columns.
static gsize chroma_width(const GstVideoInfo &info) {
    return (GST_VIDEO_INFO_WIDTH(&info) + 1) / 2;
}
static gsize chroma_height(const GstVideoInfo &info) {
    return (GST_VIDEO_INFO_HEIGHT(&info) + 1) / 2;
}

// Each plane starts 7 bytes after the last one ends and has its own stride. For 16x8, Y has stride
// 29 at offset 7 and ends at 239; the second plane has stride 29 at 246 and ends at 362; the third
// has stride 37 at 369, for 517 bytes in all.
GstBuffer *make_strided_frame(const GstVideoInfo &info, uint32_t seed) {
    const gsize width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    gsize offset[GST_VIDEO_MAX_PLANES] = {};
    gint stride[GST_VIDEO_MAX_PLANES] = {};
    gsize size = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const gsize rows = plane == 0 ? height : chroma_height(info);
        const gsize cols = plane == 0 ? width : chroma_width(info);
        stride[plane] = static_cast<gint>(cols + 13 + 8 * plane);
        offset[plane] = size + 7;
        size = offset[plane] + rows * stride[plane];
    }
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    std::mt19937 random(seed);
    // Gaps and padding are filled too, so a wrong stride or offset picks up random bytes and not
    // zeros. A seed gives the same frame on each run.
    for (gsize i = 0; i < size; ++i) map.data[i] = static_cast<uint8_t>(random());
    gst_buffer_unmap(buffer, &map);
    // gst_video_frame_map() takes offsets and strides from this meta; without it the frame would
    // be read with the default layout of info.
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&info),
                                   width, height, 3, offset, stride);
    return buffer;
}

// The reference maps frames on its own rather than with the element's
// helper, so that a mapping fault in the element cannot hide in both.
static dsp_host_image frame_image(GstVideoFrame *frame) {
    dsp_host_image image;
    for (int c = 0; c < 3; ++c) {
        image.plane[c] = static_cast<uint8_t *>(GST_VIDEO_FRAME_COMP_DATA(frame, c));
        image.stride[c] = GST_VIDEO_FRAME_COMP_STRIDE(frame, c);
    }
    return image;
}

// A refused plan records a test failure and returns an empty vector.
std::vector<uint8_t> host_layer_output(const dsp_host_settings &settings, GstBuffer *source,
                                       const GstVideoInfo &in_info) {
    char error[256] = "";
    dsp_host_plan *plan = nullptr;
    if (dsp_host_plan_create(&settings, &plan, error, sizeof error) != DSP_HOST_OK) {
        ADD_FAILURE() << "host layer refused: " << error;
        return {};
    }
    dsp_host_plan_info info;
    EXPECT_EQ(dsp_host_plan_get_info(plan, &info), DSP_HOST_OK);
    dsp_host_worker *worker = nullptr;
    EXPECT_EQ(dsp_host_worker_create(plan, &worker), DSP_HOST_OK);
    // The worker is used after this, so it must not need the caller's plan to stay alive.
    dsp_host_plan_destroy(plan);

    const size_t w = settings.out_width, h = settings.out_height;
    const size_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    const size_t frame_size = w * h + 2 * cw * ch;
    // Frames lie one after the other. For 5x3 output the chroma planes are 3x2, a frame takes 15 +
    // 2 * 6 = 27 bytes, and a second frame starts at byte 27.
    std::vector<uint8_t> out(frame_size * info.frames_out);
    dsp_host_image output[2];
    // The i < 2 bound keeps within output[].
    for (int32_t i = 0; i < info.frames_out && i < 2; ++i) {
        output[i].plane[0] = out.data() + i * frame_size;
        output[i].plane[1] = output[i].plane[0] + w * h;
        output[i].plane[2] = output[i].plane[1] + cw * ch;
        output[i].stride[0] = static_cast<ptrdiff_t>(w);
        output[i].stride[1] = output[i].stride[2] = static_cast<ptrdiff_t>(cw);
    }

    GstVideoFrame frame;
    EXPECT_TRUE(
        gst_video_frame_map(&frame, const_cast<GstVideoInfo *>(&in_info), source, GST_MAP_READ));
    const dsp_host_image input = frame_image(&frame);
    EXPECT_EQ(dsp_host_resize(worker, &input, output), DSP_HOST_OK);
    gst_video_frame_unmap(&frame);
    dsp_host_worker_destroy(worker);
    return out;
}

std::vector<uint8_t> packed_planes(GstBuffer *buffer, const GstVideoInfo &info) {
    GstVideoFrame frame;
    std::vector<uint8_t> out;
    if (!gst_video_frame_map(&frame, const_cast<GstVideoInfo *>(&info), buffer, GST_MAP_READ)) {
        ADD_FAILURE() << "cannot map the output buffer";
        return out;
    }
    // Going by component gives Y, U, V for YV12 as well, the order host_layer_output() writes.
    for (int c = 0; c < 3; ++c) {
        const uint8_t *data = static_cast<const uint8_t *>(GST_VIDEO_FRAME_COMP_DATA(&frame, c));
        const gint stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
        const gsize cols = c == 0 ? GST_VIDEO_INFO_WIDTH(&info) : chroma_width(info);
        const gsize rows = c == 0 ? GST_VIDEO_INFO_HEIGHT(&info) : chroma_height(info);
        // Copies cols bytes of each row and steps by the stride, which drops the padding.
        for (gsize y = 0; y < rows; ++y)
            out.insert(out.end(), data + y * stride, data + y * stride + cols);
    }
    gst_video_frame_unmap(&frame);
    return out;
}
