// Resizes a file of raw 4:2:0 frames through the host layer, frame by
// frame, so that a pipeline's output can be compared with it byte for byte.
//
//   host_reference IN OUT IN_WxH OUT_WxH [method=N] [fields=N]
//                  [in-site=X,Y] [out-site=X,Y] [window=L,T,W,H] [yv12]
//
// Methods and field modes are the host layer's numbers (a two-frame output
// mode writes both frames of each input frame); yv12 reads and writes V
// before U.
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp_resample_host.h"

namespace {

// Succeeds only when exactly two numbers are read. The extra %c catches trailing text: "1920x1080"
// converts 2 items, "1920x1080p" converts 3 and is refused, "1920" converts 1. The format is put
// together at run time because sep differs between sizes and sitings.
bool parse_pair(const char *text, char sep, int *a, int *b) {
    char tail = 0;
    const char format[] = {'%', 'd', sep, '%', 'd', '%', 'c', 0};
    return std::sscanf(text, format, a, b, &tail) == 2;
}

// Chroma sides round up, so odd sizes keep their last column and row: 175x97 has 88x49 chroma
// planes and takes 16975 + 2 * 4312 = 25599 bytes. The casts come before the products so that
// these are computed in size_t.
size_t frame_size(int w, int h) {
    return static_cast<size_t>(w) * h + 2 * static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
}

// The image only points into buffer, which must outlive it and must not be resized. Plane 1 is U
// and plane 2 is V in both layouts; yv12 swaps their offsets alone. For 4x2, U lies at 8 and V at
// 10, or the other way round with yv12.
dsp_host_image packed_image(std::vector<uint8_t> &buffer, int w, int h, bool yv12) {
    const size_t luma = static_cast<size_t>(w) * h;
    const size_t chroma = static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
    dsp_host_image image;
    image.plane[0] = buffer.data();
    image.plane[yv12 ? 2 : 1] = buffer.data() + luma;
    image.plane[yv12 ? 1 : 2] = buffer.data() + luma + chroma;
    image.stride[0] = w;
    image.stride[1] = image.stride[2] = (w + 1) / 2;
    return image;
}

int fail(const char *what) {
    std::fprintf(stderr, "host_reference: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    int iw = 0, ih = 0, ow = 0, oh = 0;
    // The count is tested first, so argv[3] and argv[4] are read only when they exist.
    if (argc < 5 || !parse_pair(argv[3], 'x', &iw, &ih) || !parse_pair(argv[4], 'x', &ow, &oh))
        return fail(
            "usage: IN OUT IN_WxH OUT_WxH [method=N] [fields=N] [in-site=X,Y] "
            "[out-site=X,Y] [window=L,T,W,H] [yv12]");
    dsp_host_settings settings;
    // Defaults come first; the options below then overwrite single fields, and a repeated option
    // wins over an earlier one.
    dsp_host_settings_init(&settings, iw, ih, ow, oh);
    bool yv12 = false;
    // The scans write straight into settings. A window with fewer than four numbers may have
    // stored some of them, but it matches no branch and ends the program as an unknown argument.
    for (int i = 5; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "yv12") == 0)
            yv12 = true;
        else if (std::sscanf(arg, "method=%d", &settings.method) == 1)
            continue;
        else if (std::sscanf(arg, "fields=%d", &settings.field_mode) == 1)
            continue;
        else if (std::sscanf(arg, "window=%d,%d,%d,%d", &settings.window_left, &settings.window_top,
                             &settings.window_width, &settings.window_height) == 4)
            continue;
        else if (std::strncmp(arg, "in-site=", 8) == 0 &&
                 parse_pair(arg + 8, ',', &settings.in_chroma_phase_x, &settings.in_chroma_phase_y))
            continue;
        else if (std::strncmp(arg, "out-site=", 9) == 0 &&
                 parse_pair(arg + 9, ',', &settings.out_chroma_phase_x,
                            &settings.out_chroma_phase_y))
            continue;
        else
            return fail("unknown argument");
    }
    // Starts empty so that a failure without a text falls back to "no plan".
    char error[256] = "";
    dsp_host_plan *plan = nullptr;
    if (dsp_host_plan_create(&settings, &plan, error, sizeof error) != DSP_HOST_OK)
        return fail(error[0] ? error : "no plan");
    dsp_host_plan_info info;
    dsp_host_plan_get_info(plan, &info);
    dsp_host_worker *worker = nullptr;
    const int32_t made = dsp_host_worker_create(plan, &worker);
    // Released whether or not the worker was made, so the failure return below has no plan to
    // clean up. The info was filled in before this.
    dsp_host_plan_destroy(plan);
    if (made != DSP_HOST_OK) return fail("no worker");

    FILE *in = std::fopen(argv[1], "rb");
    FILE *out = std::fopen(argv[2], "wb");
    if (in == nullptr || out == nullptr) return fail("cannot open the files");
    // Fields-to-frames makes two output frames of each input frame.
    const int frames_out = info.frames_out == 2 ? 2 : 1;
    std::vector<uint8_t> source(frame_size(iw, ih));
    // Both buffers exist even when one frame is written, so dst[1] points at real storage in any
    // mode.
    std::vector<uint8_t> result[2] = {std::vector<uint8_t>(frame_size(ow, oh)),
                                      std::vector<uint8_t>(frame_size(ow, oh))};
    // The images are built once. Each fread refills the same storage, so they stay valid for the
    // whole loop.
    const dsp_host_image src = packed_image(source, iw, ih, yv12);
    const dsp_host_image dst[2] = {packed_image(result[0], ow, oh, yv12),
                                   packed_image(result[1], ow, oh, yv12)};
    int status = 0;
    // A short read ends the loop, so an incomplete last frame is dropped without changing the
    // status.
    while (std::fread(source.data(), 1, source.size(), in) == source.size()) {
        bool written = dsp_host_resize(worker, &src, dst) == DSP_HOST_OK;
        // Starting from the resize result, the loop writes nothing after a failed resize and stops
        // at the first short write.
        for (int i = 0; written && i < frames_out; ++i)
            written = std::fwrite(result[i].data(), 1, result[i].size(), out) == result[i].size();
        if (!written) {
            status = fail("resize or write failed");
            break;
        }
    }
    dsp_host_worker_destroy(worker);
    std::fclose(in);
    // Buffered bytes may reach the file only at the close, so its result counts as a write result
    // too.
    if (std::fclose(out) != 0) status = fail("write failed");
    return status;
}
