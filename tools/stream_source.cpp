#include "stream_source.h"

#include <cstring>

#include "tool_failure.h"

namespace {

std::string size_text(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

void open_stream_input(const tool_options& o, stream_source& s) {
    open_input(o.input_path, s.stream);
    s.name = s.stream.name;
    uint8_t head[9];
    const size_t got = peek_bytes(s.stream, head, sizeof(head));
    // A stream that starts like the magic but does not complete it is a bad
    // Y4M stream rather than raw frames: let the parser name the problem.
    const bool looks_y4m = got >= 8 && std::memcmp(head, "YUV4MPEG", 8) == 0;
    if (input_is_y4m(s.stream) || looks_y4m) {
        const y4m_stream_header h = read_y4m_stream_header(s.stream);
        if (h.interlace == y4m_interlace::mixed && !o.have_interlace)
            fail_input(s.name +
                       ": mixed interlacing (Im) is not supported; give --interlace to "
                       "treat every frame alike");
        s.format = format_from_y4m(h);
        if (o.have_input_size && (o.input_size.width != h.width || o.input_size.height != h.height))
            fail_usage("--input-size " + size_text(o.input_size.width, o.input_size.height) +
                       " does not match the Y4M header of " + s.name + " (" +
                       size_text(h.width, h.height) + ")");
        s.layout.y4m = true;
    } else {
        if (!o.have_input_size) {
            if (got == 0) fail_input(s.name + ": empty input");
            fail_usage(s.name +
                       ": not a Y4M stream (no YUV4MPEG2 magic); raw input needs --input-size WxH");
        }
        s.format = stream_format{};
        s.format.width = o.input_size.width;
        s.format.height = o.input_size.height;
        s.format.rate = y4m_ratio{25, 1};
        s.layout.y4m = false;
    }
    if (o.have_rate) s.format.rate = o.rate;
    if (o.have_aspect) s.format.aspect = o.aspect;
    s.layout.width = s.format.width;
    s.layout.height = s.format.height;
    s.total_frames = count_frames(s.stream, s.layout);
}

}  // namespace

void open_source(const tool_options& o, stream_source& s) {
    if (!o.generate) {
        open_stream_input(o, s);
        return;
    }
    s.generated = true;
    s.generator = o.generator;
    s.name = std::string("--generate ") +
             (o.generator.kind == generator_kind::zoneplate ? "zoneplate" : "bars");
    s.format = stream_format{};
    s.format.width = o.generator.width;
    s.format.height = o.generator.height;
    s.format.rate = o.have_rate ? o.rate : y4m_ratio{25, 1};
    s.format.aspect = o.have_aspect ? o.aspect : y4m_ratio{1, 1};
    s.layout.width = s.format.width;
    s.layout.height = s.format.height;
    s.total_frames = o.generator.frames;
}

bool read_source_frame(stream_source& s, const plane_set& planes) {
    if (s.generated) {
        if (s.frames_read >= s.generator.frames) return false;
        generate_frame(s.generator, s.frames_read, planes);
    } else if (!read_frame(s.stream, s.layout, planes, s.frames_read + 1)) {
        return false;
    }
    ++s.frames_read;
    return true;
}
