/*
 * Turns test settings and frames into calls on the host interface and hands back what they
 * produce. A resize goes through a fixed chain: a plan is made from the settings, a worker from
 * the plan, and the worker fills output frames that were allocated beforehand. Planes are passed
 * as bare pointers and strides, so the frames must outlive the call that uses them.
 */
#include "host/host_frames.h"

#include <gtest/gtest.h>

dsp_host_image test_frame::image() {
    dsp_host_image im{};
    for (int i = 0; i < 3; ++i) {
        // Only a pointer is stored, so assigning to or resizing this plane afterwards leaves the
        // image dangling.
        im.plane[i] = plane[i].data();
        im.stride[i] = plane_width(i);
    }
    return im;
}

test_frame make_frame(int32_t width, int32_t height, uint8_t fill) {
    test_frame f;
    f.width = width;
    f.height = height;
    for (int i = 0; i < 3; ++i)
        f.plane[i].assign(static_cast<size_t>(f.plane_width(i)) * f.plane_height(i), fill);
    return f;
}

std::vector<test_frame> host_resize(const dsp_host_settings& s, std::vector<test_frame>& sources) {
    std::vector<test_frame> out;
    dsp_host_plan* plan = nullptr;
    char error[256];
    const int32_t rc = dsp_host_plan_create(&s, &plan, error, sizeof error);
    EXPECT_EQ(rc, DSP_HOST_OK) << error;
    if (rc != DSP_HOST_OK) return out;
    dsp_host_plan_info info{};
    dsp_host_plan_get_info(plan, &info);
    dsp_host_worker* worker = nullptr;
    EXPECT_EQ(dsp_host_worker_create(plan, &worker), DSP_HOST_OK);
    // The worker runs after its plan is gone, so info has to be read before this line.
    dsp_host_plan_destroy(plan);
    if (worker == nullptr) return out;
    std::vector<dsp_host_image> in;
    for (test_frame& f : sources) in.push_back(f.image());
    EXPECT_EQ(static_cast<int32_t>(in.size()), info.frames_in);
    for (int32_t i = 0; i < info.frames_out; ++i) out.push_back(make_frame(s.out_width, s.out_height, 0));
    std::vector<dsp_host_image> images;
    for (test_frame& f : out) images.push_back(f.image());
    EXPECT_EQ(dsp_host_resize(worker, in.data(), images.data()), DSP_HOST_OK);
    dsp_host_worker_destroy(worker);
    return out;
}

std::string plan_text(const dsp_host_settings& s) {
    dsp_host_plan* plan = nullptr;
    char error[256] = "";
    if (dsp_host_plan_create(&s, &plan, error, sizeof error) != DSP_HOST_OK) return error;
    // The first call, with no buffer, gives the length. One byte is added for the terminator,
    // which pop_back removes again at the end.
    std::string text(dsp_host_plan_describe(plan, nullptr, 0) + 1, '\0');
    dsp_host_plan_describe(plan, &text[0], text.size());
    dsp_host_plan_destroy(plan);
    text.pop_back();
    return text;
}
