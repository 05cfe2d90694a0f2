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
    int64_t total_frames = -1;   // frames left to read, -1 when unknown
    int64_t frames_read = 0;     // after the skipped ones
    int64_t frames_skipped = 0;  // by --start, as far as the input went
    int64_t read_limit = -1;     // frames to read at most, -1 all
};

// Opens the input the options name, reads its header and skips the frames
// --start asks to skip. Throws tool_failure.
void open_source(const tool_options& options, stream_source& source);

// Reads no more input frames than `output_frames` output frames need when
// each call turns frames_in input frames into frames_out output frames.
void limit_source_frames(stream_source& source, int64_t output_frames, int frames_in,
                         int frames_out);

// Reads the next frame into the top-left of the planes; false at the end.
bool read_source_frame(stream_source& source, const plane_set& planes);
