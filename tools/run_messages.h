// What the tool tells the user about a run besides errors: warnings about an
// input the options or the stream make doubtful (silenced by --quiet), and
// with --verbose what was detected and what was planned. All on stderr, one
// line each, starting with the program's name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "cli_options.h"
#include "dsp_resample_host.h"
#include "resample_plan.h"
#include "stream_source.h"

// Before the first frame: a field mode that does not fit the input's
// interlacing, --start beyond the input's end, extensions the output header
// leaves out.
void warn_before_run(FILE* to, const tool_options& options, const stream_source& source,
                     const resample_plan& plan);

// After the last frame: an input that held a header and no frames.
void warn_after_run(FILE* to, const tool_options& options, const stream_source& source);

// --verbose: the input as detected, the output and its header, the plan of
// library calls. `threads` is the number of workers asked for.
void report_verbose(FILE* to, const tool_options& options, const stream_source& source,
                    const resample_plan& plan, int threads);

// The library calls of the tool's own plan, on one line.
std::string plan_description(const resample_plan& plan);

// --verbose for a run through the host layer: the host plan's own
// description of its library calls (stages, padding, windows), each line
// prefixed with the program's name. Nothing without --verbose.
void report_host_plan(FILE* to, const tool_options& options, const dsp_host_plan* plan);
