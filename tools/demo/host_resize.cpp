// host_resize: a small Y4M resizer on the host layer, for `make demo`: it
// shows one plan of the host (a large reduction as a cascade of 2x stages,
// or with --single-call as one library call) and times the resizing alone.
// Progressive frames, the generic method, the input's chroma siting kept.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dsp_resample_host.h"
#include "frame_io.h"
#include "stream_format.h"
#include "tool_failure.h"
#include "y4m_writer.h"

namespace {

const char usage[] =
    "usage: host_resize [--single-call] WxH INPUT.y4m OUTPUT.y4m\n"
    "Resizes a progressive Y4M stream through the host layer, prints its plan and\n"
    "the milliseconds per frame of the resize calls alone on stderr.\n";

// Copies no samples: the image takes the pointers and strides of the planes, so the buffers behind
// `planes` must outlive it.
dsp_host_image image_of(const plane_set& planes) {
    dsp_host_image image{};
    for (int i = 0; i < 3; ++i) {
        image.plane[i] = planes.plane[i].data;
        image.stride[i] = planes.plane[i].stride;
    }
    return image;
}

// Goes from header to plan to worker to output to frame loop. The header comes first because the
// plan needs the input size, and the output is opened only once the plan and the worker exist, so
// refused sizes are reported before that. Errors leave as exceptions, which main turns into an
// exit code.
void run(bool single_call, int32_t out_w, int32_t out_h, const std::string& in_path,
         const std::string& out_path) {
    input_stream in;
    open_input(in_path, in);
    const stream_format input = format_from_y4m(read_y4m_stream_header(in));

    dsp_host_settings settings;
    dsp_host_settings_init(&settings, input.width, input.height, out_w, out_h);
    // Input and output get the same phases, so the siting carries over. These assignments must
    // follow the init call, which sets up the whole struct.
    settings.in_chroma_phase_x = settings.out_chroma_phase_x = input.siting.phase_x;
    settings.in_chroma_phase_y = settings.out_chroma_phase_y = input.siting.phase_y;
    settings.single_call = single_call ? 1 : 0;
    dsp_host_plan* plan = nullptr;
    // Starts as an empty string, so the message below is well formed even if nothing is written
    // into it.
    char error[256] = "";
    if (dsp_host_plan_create(&settings, &plan, error, sizeof(error)) != DSP_HOST_OK)
        fail_input(std::string("the host layer refused the sizes: ") + error);
    // The first call, without a buffer, only asks for the length; the extra byte is room for the
    // terminating NUL. The second call fills the text, and the resize drops that byte again: a
    // length of 40 gives a buffer of 41 and a string of 40.
    std::string text(dsp_host_plan_describe(plan, nullptr, 0) + 1, '\0');
    text.resize(dsp_host_plan_describe(plan, &text[0], text.size()));
    std::fputs(text.c_str(), stderr);
    dsp_host_worker* worker = nullptr;
    const int32_t created = dsp_host_worker_create(plan, &worker);
    // Released before the result is checked, so both outcomes free the plan. From here on the
    // worker is used without it.
    dsp_host_plan_destroy(plan);
    if (created != DSP_HOST_OK) fail_input("out of memory for the host worker");

    stream_format output = input;
    output.width = out_w;
    output.height = out_h;
    // Keeps the display aspect by changing the sample aspect. Going from 720x576 at 1:1 to
    // 1024x576 gives 720*576 : 576*1024, which is 45:64. The first factor is widened to 64 bits so
    // that the products don't overflow 32.
    output.aspect = reduced_ratio(int64_t{input.aspect.num} * input.width * out_h,
                                  int64_t{input.aspect.den} * input.height * out_w);
    y4m_stream_header header;
    y4m_header_for(output, header);
    output_stream out;
    open_output(out_path, out);
    const std::string line = format_y4m_stream_header(header);
    write_bytes(out, line.data(), line.size());

    // Odd sizes are rounded up to even for the buffers, 175 to 176 for example, while the layouts
    // below keep the true size, so the padding column or row is neither read from the input nor
    // written out.
    picture_buffers source = make_picture_buffers(input.width + (input.width & 1),
                                                  input.height + (input.height & 1), false);
    picture_buffers result = make_picture_buffers(out_w + (out_w & 1), out_h + (out_h & 1), false);
    const plane_set source_planes = primary_planes(source), result_planes = primary_planes(result);
    const dsp_host_image source_image = image_of(source_planes);
    const dsp_host_image result_image = image_of(result_planes);
    const frame_layout in_layout{true, input.width, input.height}, out_layout{true, out_w, out_h};
    double seconds = 0.0;
    int64_t frames = 0;
    // The same two buffers serve every frame, so a result has to be written before the next call.
    // The frame number passed is 1-based, for messages.
    while (read_frame(in, in_layout, source_planes, frames + 1)) {
        const auto start = std::chrono::steady_clock::now();
        const int32_t rc = dsp_host_resize(worker, &source_image, &result_image);
        // Only the library call lies between the two clock readings; reading and writing are left
        // out of the sum.
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != DSP_HOST_OK)
            fail_input("the host layer failed on frame " + std::to_string(frames + 1));
        write_frame(out, out_layout, result_planes);
        ++frames;
    }
    dsp_host_worker_destroy(worker);
    finish_output(out);
    // An empty stream reports 0.000 instead of dividing by zero. Half a second over 100 frames
    // prints as 5.000 ms.
    std::fprintf(stderr, "host_resize: %lld frames, %.3f ms per frame in the resize calls\n",
                 static_cast<long long>(frames), frames > 0 ? 1000.0 * seconds / frames : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool single_call = argc > 1 && std::string(argv[1]) == "--single-call";
    if (single_call) ++first;
    int32_t w = 0, h = 0;
    // The count is tested first, so argv[first] is read only when it exists. A size such as "640x"
    // converts one number instead of two and ends in the usage text.
    if (argc - first != 3 || std::sscanf(argv[first], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) {
        std::fputs(usage, stderr);
        return exit_usage;
    }
    try {
        run(single_call, w, h, argv[first + 1], argv[first + 2]);
    } catch (const tool_failure& failure) {
        std::fprintf(stderr, "host_resize: %s\n", failure.what());
        return failure.exit_code;
    }
    return 0;
}
