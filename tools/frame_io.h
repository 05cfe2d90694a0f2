// Reading and writing the frames of Y4M and raw planar 4:2:0 8-bit streams.
// Raw frames are the Y4M frame data without the FRAME line: Y, then U and V
// of (w+1)/2 x (h+1)/2 samples.
#pragma once

#include <cstdint>

#include "picture_buffers.h"
#include "stream_io.h"
#include "y4m_reader.h"

struct frame_layout {
    bool y4m = false;
    int32_t width = 0;
    int32_t height = 0;
};

// Reads the stream header of a Y4M input (the magic has been seen).
y4m_stream_header read_y4m_stream_header(input_stream& in);

// True when the input starts with the Y4M magic; nothing is consumed.
bool input_is_y4m(input_stream& in);

// Reads frame `number` (1-based, for messages) into the top-left of the
// planes. False at the end of the stream before the frame's first byte;
// a frame that ends early is an error naming the frame.
bool read_frame(input_stream& in, const frame_layout& layout, const plane_set& planes,
                int64_t number);

// Writes one frame of the layout's size from the top-left of the planes.
void write_frame(output_stream& out, const frame_layout& layout, const plane_set& planes);

// Frames in a regular file that holds a stream of this layout from `offset`
// on, assuming plain FRAME lines; -1 when unknown.
int64_t count_frames(const input_stream& in, const frame_layout& layout);
