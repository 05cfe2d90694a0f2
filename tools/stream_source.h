// Where the frames come from: a Y4M or raw stream, or a built-in generator.
#pragma once

#include <cstdint>
#include <string>

#include "cli_options.h"
#include "frame_io.h"
#include "stream_format.h"
#include "stream_io.h"

struct stream_source {
    std::string name;  // for messages
    stream_format format;
    bool generated = false;
    generator_params generator;
    input_stream stream;
    frame_layout layout;
    int64_t total_frames = -1;  // -1 when unknown
    int64_t frames_read = 0;
};

// Opens the input the options name and reads its header. Throws tool_failure.
void open_source(const tool_options& options, stream_source& source);

// Reads the next frame into the top-left of the planes; false at the end.
bool read_source_frame(stream_source& source, const plane_set& planes);
