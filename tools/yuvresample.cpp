// yuvresample: resamples Y4M and raw planar 4:2:0 8-bit streams with the
// dsp_resample library.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "clean_stop.h"
#include "cli_options.h"
#include "frame_io.h"
#include "frame_pipeline.h"
#include "frame_resampler.h"
#include "option_resolution.h"
#include "progress.h"
#include "resample_plan.h"
#include "run_messages.h"
#include "stream_source.h"
#include "tool_failure.h"
#include "y4m_writer.h"

namespace {

void report(const tool_failure& failure) {
    std::fprintf(stderr, "yuvresample: %s%s\n", failure.what(),
                 failure.exit_code == exit_usage ? " (see --help)" : "");
}

int default_threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 256u));
}

// What the --stats line shows of where the time went: each step's time per
// input frame, summed over the workers (so with several workers the steps
// add up to more than the wall time).
void print_stats(const stream_source& source, int64_t frames_written, double seconds,
                 const pipeline_times& t) {
    const double frames = static_cast<double>(source.frames_read);
    const double per = frames > 0 ? 1000.0 / frames : 0.0;
    std::fprintf(stderr,
                 "yuvresample: stats: %lld frames in, %lld frames out, %.3f ms per input "
                 "frame, %.1f input frames per second\n",
                 static_cast<long long>(source.frames_read), static_cast<long long>(frames_written),
                 seconds * per, seconds > 0 ? frames / seconds : 0.0);
    std::fprintf(stderr,
                 "yuvresample: stats: %d worker thread%s; per input frame: reading %.3f ms, "
                 "resampling %.3f ms, writing %.3f ms, waiting for a turn %.3f ms\n",
                 t.workers, t.workers == 1 ? "" : "s", t.reading * per, t.resampling * per,
                 t.writing * per, t.waiting * per);
}

// The picture of one frame from one set of planes into another.
void copy_picture(const plane_set& from, const plane_set& to, int32_t width, int32_t height) {
    for (int i = 0; i < 3; ++i) {
        const int32_t w = i == 0 ? width : chroma_extent(width);
        const int32_t h = i == 0 ? height : chroma_extent(height);
        for (int32_t r = 0; r < h; ++r)
            std::memcpy(to.plane[i].row(r), from.plane[i].row(r), static_cast<size_t>(w));
    }
}

void run(const tool_options& given, output_stream& out, progress_meter& meter) {
    stream_source source;
    open_source(given, source);
    tool_options o = given;
    settle_options_for_input(o, source.format, source.generated || source.layout.y4m);
    resample_plan plan = make_plan(o, source.format);
    plan_host_calls(plan);
    if (o.keep_aligned && !o.quiet)
        std::fputs(
            "yuvresample: --keep-aligned has no effect: the output has exactly the size "
            "asked for\n",
            stderr);

    if (!source.generated && is_input_file(source.stream, o.output_path))
        fail_usage(o.output_path + ": OUTPUT is the INPUT file");
    open_output(o.output_path, out);
    const frame_layout out_layout{o.y4m_output, plan.output.width, plan.output.height};
    if (o.y4m_output) {
        // Queued: it reaches the file with the first frame, or at the end of
        // a stream without frames, never alone when the run fails.
        y4m_stream_header header;
        y4m_header_for(plan.output, header);
        const std::string line = format_y4m_stream_header(header);
        write_bytes(out, line.data(), line.size());
    }

    const field_plan& fields = plan.fields;
    limit_source_frames(source, o.frame_limit, fields.frames_in, fields.frames_out);
    const int threads = o.threads > 0 ? o.threads : default_threads();
    report_verbose(stderr, o, source, plan, threads);
    report_host_plan(stderr, o, plan.host_plan.get());
    warn_before_run(stderr, o, source, plan);
    int64_t total_out = -1;
    if (source.total_frames >= 0)
        total_out = fields.frames_in == 2 ? (source.total_frames + 1) / 2
                                          : source.total_frames * fields.frames_out;
    const bool show = o.progress == progress_mode::always ||
                      (o.progress == progress_mode::automatic && isatty(STDERR_FILENO));
    meter = start_progress(show, total_out);

    int64_t frames_written = 0;
    pipeline_io io;
    io.read = [&](frame_resampler& resampler) {
        if (stop_requested()) return false;
        const plane_set first = resampler_source(resampler, 0);
        if (!read_source_frame(source, first)) return false;
        if (fields.frames_in == 2) {
            const plane_set second = resampler_source(resampler, 1);
            if (!read_source_frame(source, second)) {
                copy_picture(first, second, plan.input.width, plan.input.height);
                if (!o.quiet)
                    std::fprintf(stderr,
                                 "yuvresample: %s: odd number of frames; the last frame makes "
                                 "both fields of the last output frame\n",
                                 source.name.c_str());
            }
        }
        return true;
    };
    io.write = [&](const plane_set* frames) {
        for (int i = 0; i < fields.frames_out && frames_written != o.frame_limit; ++i) {
            write_frame(out, out_layout, frames[i]);
            ++frames_written;
        }
        update_progress(meter, frames_written);
    };
    pipeline_setup setup;
    setup.plan = &plan;
    setup.input_name = source.name;
    setup.first_frame = source.frames_skipped + 1;
    setup.fixed_threads = o.threads > 0;
    setup.threads = threads;
    setup.quiet = o.quiet;
    pipeline_times times;
    run_pipeline(setup, io, &times);
    finish_output(out);
    finish_progress(meter, frames_written);
    warn_after_run(stderr, o, source);
    if (stop_requested()) report_stop(stderr, "yuvresample", frames_written);
    if (o.stats) print_stats(source, frames_written, elapsed_seconds(meter), times);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Worker threads allocate their large buffers once (those are mapped on
    // their own); an arena per thread would only reserve address space,
    // which runs out first under a memory limit.
    mallopt(M_ARENA_MAX, 2);
    // Large blocks (buffers, the library's per-call work sets) always mapped
    // on their own and unmapped when freed: glibc would otherwise raise its
    // threshold after the first free and carve later work sets out of a heap
    // that never shrinks, so that under a memory limit a call could fail
    // even when the memory of earlier ones had been given back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // A closed pipe shows up as a write error with EPIPE, reported like any
    // other, instead of killing the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    install_clean_stop();
    tool_options options;
    try {
        options = parse_options(argc - 1, argv + 1);
    } catch (const tool_failure& failure) {
        report(failure);
        return failure.exit_code;
    }
    if (options.help) {
        print_help(stdout);
        return 0;
    }
    if (options.version) {
        std::puts("yuvresample 1.0.0");
        return 0;
    }
    output_stream out;
    progress_meter meter;
    try {
        run(options, out, meter);
        return stop_requested() ? stop_exit_code() : 0;
    } catch (const tool_failure& failure) {
        // Everything written so far reaches the output before the message;
        // a header with no frame after it would look like a complete stream.
        if (out.written == 0) out.pending.clear();
        try {
            finish_output(out);
        } catch (const tool_failure&) {
        }
        if (meter.shown) std::fputc('\n', stderr);
        report(failure);
        return failure.exit_code;
    } catch (const std::bad_alloc&) {
        if (out.written == 0) out.pending.clear();
        try {
            finish_output(out);
        } catch (const tool_failure&) {
        }
        if (meter.shown) std::fputc('\n', stderr);
        std::fputs("yuvresample: out of memory\n", stderr);
        return exit_failed;
    }
}
