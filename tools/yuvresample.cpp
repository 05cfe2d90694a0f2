// yuvresample: resamples Y4M and raw planar 4:2:0 8-bit streams with the
// dsp_resample library.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <thread>

#include "clean_stop.h"
#include "cli_options.h"
#include "frame_io.h"
#include "frame_pipeline.h"
#include "library_context.h"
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

void fill_input(const resample_plan& plan, const plane_set& planes) {
    if (plan.pad_with_grey)
        fill_beyond_picture_grey(planes, plan.input.width, plan.input.height);
    else
        fill_beyond_picture(planes, plan.input.width, plan.input.height,
                            plan.fields.input_interlaced);
}

void run(const tool_options& given, output_stream& out, progress_meter& meter) {
    stream_source source;
    open_source(given, source);
    tool_options o = given;
    settle_options_for_input(o, source.format, source.generated || source.layout.y4m);
    resample_plan plan = make_plan(o, source.format);
    const call_result probe = probe_library(plan);
    if (o.keep_aligned) {
        // The library stores only what lies inside the buffers.
        plan.output.width = std::min(probe.reported_width, plan.buffer_width);
        plan.output.height = std::min(probe.reported_height, plan.buffer_height);
    }

    if (!source.generated && is_input_file(source.stream, o.output_path))
        fail_usage(o.output_path + ": OUTPUT is the INPUT file");
    open_output(o.output_path, out);
    const frame_layout out_layout{o.y4m_output, plan.output.width, plan.output.height};
    if (o.y4m_output) {
        y4m_stream_header header;
        y4m_header_for(plan.output, header);
        const std::string line = format_y4m_stream_header(header);
        write_bytes(out, line.data(), line.size());
    }

    const field_plan& fields = plan.fields;
    limit_source_frames(source, o.frame_limit, fields.frames_in, fields.frames_out);
    const int threads = o.threads > 0 ? o.threads : default_threads();
    report_verbose(stderr, o, source, plan, threads);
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
    io.read = [&](frame_job& job) {
        if (stop_requested()) return false;
        job.first_frame = source.frames_skipped + source.frames_read + 1;
        const plane_set first = primary_planes(job.buffers);
        if (!read_source_frame(source, first)) return false;
        fill_input(plan, first);
        if (fields.frames_in == 2) {
            const plane_set second = secondary_planes(job.buffers);
            if (read_source_frame(source, second)) {
                fill_input(plan, second);
            } else {
                copy_planes(first, second);
                if (!o.quiet)
                    std::fprintf(stderr,
                                 "yuvresample: %s: odd number of frames; the last frame makes "
                                 "both fields of the last output frame\n",
                                 source.name.c_str());
            }
        }
        return true;
    };
    io.write = [&](frame_job& job) {
        write_frame(out, out_layout, primary_planes(job.buffers));
        ++frames_written;
        if (fields.frames_out == 2 && frames_written != o.frame_limit) {
            write_frame(out, out_layout, secondary_planes(job.buffers));
            ++frames_written;
        }
        update_progress(meter, frames_written);
    };
    pipeline_setup setup;
    setup.plan = &plan;
    setup.input_name = source.name;
    setup.threads = threads;
    run_pipeline(setup, io);
    finish_output(out);
    finish_progress(meter, frames_written);
    warn_after_run(stderr, o, source);
    if (stop_requested()) report_stop(stderr, "yuvresample", frames_written);

    if (o.stats) {
        const double seconds = elapsed_seconds(meter);
        const double frames = static_cast<double>(source.frames_read);
        std::fprintf(
            stderr,
            "yuvresample: stats: %lld frames in, %lld frames out, %.3f ms per input "
            "frame, %.1f input frames per second\n",
            static_cast<long long>(source.frames_read), static_cast<long long>(frames_written),
            frames > 0 ? 1000.0 * seconds / frames : 0.0, seconds > 0 ? frames / seconds : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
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
        // Everything written so far reaches the output before the message.
        if (out.file != nullptr) {
            try {
                finish_output(out);
            } catch (const tool_failure&) {
            }
        }
        if (meter.shown) std::fputc('\n', stderr);
        report(failure);
        return failure.exit_code;
    } catch (const std::bad_alloc&) {
        if (meter.shown) std::fputc('\n', stderr);
        std::fputs("yuvresample: out of memory\n", stderr);
        return exit_failed;
    }
}
