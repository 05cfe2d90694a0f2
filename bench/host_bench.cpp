// host_bench: the host layer's cost over the bare library call on jobs whose
// sizes the library's alignment does not keep (the host pads, stages and
// crops there), in one run, single-threaded, on the same generated picture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp_resample.h"
#include "dsp_resample_host.h"
#include "frame_timing.h"

namespace {

struct job {
    int in_w, in_h, out_w, out_h;
};

const job jobs[] = {{960, 540, 1280, 720}, {1280, 720, 960, 540}, {1920, 1080, 480, 270},
                    {1920, 1080, 1280, 720}, {1920, 1080, 960, 540}};

// The plane must already hold w * h bytes, with rows packed at stride w. The product term bends
// the ramps so that rows are not mere shifts of each other, and the mask wraps the sum into a
// byte: x = 10, y = 20 gives 70 + 60 + 6 = 136.
void fill_scene(std::vector<uint8_t>& plane, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[size_t(y) * w + x] = static_cast<uint8_t>((x * 7 + y * 3 + (x * y >> 5)) & 255);
}

// The bare call works in place: one set of planes holds the input and then receives the output, so
// each is sized by the larger of both pictures. For 960x540 to 1280x720 that is 1280x720 luma and
// 640x360 chroma.
double library_ms(const job& j, const timing_settings& t) {
    const int bw = std::max(j.in_w, j.out_w), bh = std::max(j.in_h, j.out_h);
    std::vector<uint8_t> planes[3], source[3];
    for (int p = 0; p < 3; ++p) {
        const int w = p ? bw / 2 : bw, h = p ? bh / 2 : bh;
        source[p].resize(size_t(w) * h);
        fill_scene(source[p], w, h);
        planes[p] = source[p];
    }
    resample_ctx* ctx = dsp_resample_init(j.in_w, j.in_h, j.out_w, j.out_h);
    yuv_picture pic = {{0, 0, planes[0].data(), nullptr},
                       {0, 0, planes[1].data(), nullptr},
                       {0, 0, planes[2].data(), nullptr}};
    const double ms = median_frame_ms(
        [&] {
            // The frame before has overwritten the input with its output, so the source is copied
            // back, untimed, to make each frame scale the same picture.
            for (int p = 0; p < 3; ++p) std::memcpy(planes[p].data(), source[p].data(), source[p].size());
        },
        [&] {
            int32_t w = 0, h = 0;
            dsp_resample(ctx, &pic, &w, &h);
        },
        t);
    dsp_resample_destroy(ctx);
    return ms;
}

// Times the same job through the host layer and stores in calls how many library calls the plan
// makes per its own info, for the table.
double host_ms(const job& j, const timing_settings& t, int* calls) {
    dsp_host_settings s;
    dsp_host_settings_init(&s, j.in_w, j.in_h, j.out_w, j.out_h);
    dsp_host_plan* plan = nullptr;
    dsp_host_plan_create(&s, &plan, nullptr, 0);
    dsp_host_plan_info info{};
    dsp_host_plan_get_info(plan, &info);
    *calls = info.library_calls;
    dsp_host_worker* worker = nullptr;
    dsp_host_worker_create(plan, &worker);
    // The worker is created from the plan, so this has to come after that; from here on only the
    // worker is used.
    dsp_host_plan_destroy(plan);
    std::vector<uint8_t> in[3], out[3];
    dsp_host_image src{}, dst{};
    for (int p = 0; p < 3; ++p) {
        // Chroma sizes round up, so an odd luma size keeps its last column or row: 5 gives 3,
        // while 270 gives 135.
        const int iw = p ? (j.in_w + 1) / 2 : j.in_w, ih = p ? (j.in_h + 1) / 2 : j.in_h;
        const int ow = p ? (j.out_w + 1) / 2 : j.out_w, oh = p ? (j.out_h + 1) / 2 : j.out_h;
        in[p].resize(size_t(iw) * ih);
        fill_scene(in[p], iw, ih);
        out[p].resize(size_t(ow) * oh);
        src.plane[p] = in[p].data();
        src.stride[p] = iw;
        dst.plane[p] = out[p].data();
        dst.stride[p] = ow;
    }
    // Nothing to prepare: input and output are separate buffers, so the source survives from frame
    // to frame.
    const double ms = median_frame_ms([] {}, [&] { dsp_host_resize(worker, &src, &dst); }, t);
    dsp_host_worker_destroy(worker);
    return ms;
}

}  // namespace

int main() {
    timing_settings t;
    std::printf("| job | library call | host layer | library calls | host / library |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const job& j : jobs) {
        int calls = 0;
        const double lib = library_ms(j, t);
        const double host = host_ms(j, t, &calls);
        // A last column above 1 is the host layer's extra cost; 1.10 means 10 percent more time
        // than the bare call.
        std::printf("| %dx%d -> %dx%d | %.3f | %.3f | %d | %.2f |\n", j.in_w, j.in_h, j.out_w,
                    j.out_h, lib, host, calls, host / lib);
    }
    return 0;
}
