#include "frame_io.h"

#include <string>
#include <vector>

#include "tool_failure.h"
#include "y4m_writer.h"

namespace {

// Reads one header line, newline included, or as much as there is up to the
// bound (the parser then reports what is wrong).
std::vector<uint8_t> read_header_line(input_stream& in) {
    std::vector<uint8_t> line;
    while (line.size() < y4m_max_header_bytes) {
        const int c = read_byte(in);
        if (c < 0) break;
        line.push_back(static_cast<uint8_t>(c));
        if (c == '\n') break;
    }
    return line;
}

std::string frame_name(int64_t number) { return "frame " + std::to_string(number); }

}  // namespace

bool input_is_y4m(input_stream& in) {
    uint8_t head[9];
    const size_t got = peek_bytes(in, head, sizeof(head));
    return has_y4m_magic(head, got);
}

y4m_stream_header read_y4m_stream_header(input_stream& in) {
    const std::vector<uint8_t> line = read_header_line(in);
    const y4m_header_result r = parse_y4m_stream_header(line.data(), line.size());
    if (!r.ok) fail_input(in.name + ": " + r.error);
    return r.header;
}

namespace {

// The rows of the picture in the planes, in file order. Reused from frame to
// frame by each thread.
const std::vector<byte_span>& picture_rows(const frame_layout& layout, const plane_set& planes) {
    thread_local std::vector<byte_span> rows;
    rows.clear();
    for (int i = 0; i < 3; ++i) {
        const int32_t w = i == 0 ? layout.width : chroma_extent(layout.width);
        const int32_t h = i == 0 ? layout.height : chroma_extent(layout.height);
        for (int32_t r = 0; r < h; ++r)
            rows.push_back(byte_span{planes.plane[i].row(r), static_cast<size_t>(w)});
    }
    return rows;
}

// "FRAME\n" is what nearly every stream has: the header is read with a
// refill of that size, so that the frame's data that follows is read straight
// into the planes.
const size_t plain_frame_line = 6;

}  // namespace

bool read_frame(input_stream& in, const frame_layout& layout, const plane_set& planes,
                int64_t number) {
    if (layout.y4m) {
        const int first = read_byte(in, plain_frame_line);
        if (first < 0) return false;
        std::vector<uint8_t> line = read_header_line(in);
        line.insert(line.begin(), static_cast<uint8_t>(first));
        const y4m_frame_header_result r = parse_y4m_frame_header(line.data(), line.size());
        if (!r.ok) fail_input(in.name + ": " + frame_name(number) + ": " + r.error);
    }
    const int64_t expected = y4m_frame_bytes(layout.width, layout.height);
    const std::vector<byte_span>& rows = picture_rows(layout, planes);
    const int64_t done = static_cast<int64_t>(read_spans(in, rows.data(), rows.size()));
    if (done == expected) return true;
    if (done == 0 && !layout.y4m) return false;
    fail_input(in.name + ": " + frame_name(number) + " is truncated (" + std::to_string(done) +
               " of " + std::to_string(expected) + " bytes)");
}

void write_frame(output_stream& out, const frame_layout& layout, const plane_set& planes) {
    if (layout.y4m) write_bytes(out, y4m_frame_line(), 6);
    const std::vector<byte_span>& rows = picture_rows(layout, planes);
    write_spans(out, rows.data(), rows.size());
}

int64_t count_frames(const input_stream& in, const frame_layout& layout) {
    if (in.size < 0) return -1;
    const int64_t per_frame = y4m_frame_bytes(layout.width, layout.height) + (layout.y4m ? 6 : 0);
    const int64_t left = in.size - in.position;
    return left < 0 ? -1 : left / per_frame;
}
