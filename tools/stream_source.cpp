/*
 * Gives the rest of the tool one way to fetch frames, whether they come from a Y4M stream, raw
 * frames or the generator. open_source settles the name, format and layout, skips the leading
 * frames and works out how many remain. limit_source_frames may then lower that number, and
 * read_source_frame delivers frames until the limit or the end. The skipped and read counters
 * together give the position in the whole input, which selects the generated picture and numbers
 * the frames in the reader's calls.
 */
#include "stream_source.h"

#include <cstring>

#include "tool_failure.h"

namespace {

std::string size_text(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// A stream whose first bytes are the Y4M magic, or (without --input-size) a
// short input that stops partway through it, is a Y4M stream, bad or cut
// off: the parser names its problem rather than the tool asking for the
// size of raw frames.
bool looks_like_y4m(const uint8_t* head, size_t got, bool raw_size_given) {
    static const char magic[] = "YUV4MPEG2";
    // Eight matching bytes are enough, so a stream with a different last character in its magic
    // still goes to the header parser.
    if (got >= 8 && std::memcmp(head, magic, 8) == 0) return true;
    // Fewer than 9 bytes means that the input ended there. An input of just "YUV" counts as a
    // cut-off Y4M stream; an empty one must be excluded, because comparing zero bytes reports a
    // match.
    return !raw_size_given && got > 0 && got < 9 && std::memcmp(head, magic, got) == 0;
}

// Raw frames of a regular file fill it exactly; anything else means the
// frame size (so --input-size) is not what the file holds.
void check_raw_file_size(const stream_source& s) {
    const int64_t frame = y4m_frame_bytes(s.layout.width, s.layout.height);
    const int64_t size = s.stream.size;
    // A pipe has size -1 and cannot be checked in advance. With frames of 1000 bytes, a file of
    // 2000 passes and one of 2500 fails; an empty file passes as zero frames.
    if (size < 0 || size % frame == 0) return;
    fail_input(s.name + ": file size " + std::to_string(size) +
               " bytes is not a multiple of the frame size " + std::to_string(frame) +
               " bytes of --input-size " + size_text(s.layout.width, s.layout.height) +
               " (is the size right?)");
}

void skip_frames(stream_source& s, int64_t count) {
    if (count == 0) return;
    if (s.generated) {
        // Generated frames are made from their index, so skipping is just arithmetic, capped at
        // the number the generator has.
        s.frames_skipped = count < s.generator.frames ? count : s.generator.frames;
        return;
    }
    // Stream frames are read and overwritten in one scratch picture, which works on pipes as well.
    // Odd sizes are rounded up to even, 5 to 6, for the buffers only; the layout keeps the true
    // size.
    picture_buffers scratch = make_picture_buffers(s.layout.width + (s.layout.width & 1),
                                                   s.layout.height + (s.layout.height & 1), false);
    const plane_set planes = primary_planes(scratch);
    // At the end of the input frames_skipped stays below count, which warn_before_run later
    // detects.
    while (s.frames_skipped < count && read_frame(s.stream, s.layout, planes, s.frames_skipped + 1))
        ++s.frames_skipped;
}

void open_stream_input(const tool_options& o, stream_source& s) {
    open_input(o.input_path, s.stream);
    s.name = s.stream.name;
    uint8_t head[9];
    // Peeking leaves the bytes in place, so the header parser or the first raw frame still starts
    // at byte 0.
    const size_t got = peek_bytes(s.stream, head, sizeof(head));
    if (input_is_y4m(s.stream) || looks_like_y4m(head, got, o.have_input_size)) {
        const y4m_stream_header h = read_y4m_stream_header(s.stream);
        // format_from_y4m would turn mixed interlacing into progressive without a word, so it is
        // refused here unless the user has chosen an order.
        if (h.interlace == y4m_interlace::mixed && !o.have_interlace)
            fail_input(s.name +
                       ": mixed interlacing (Im) is not supported; give --interlace to "
                       "treat every frame alike");
        s.format = format_from_y4m(h);
        // For a Y4M stream --input-size cannot change the size, only confirm it.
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
        // Raw frames carry no description, so they start as progressive with unknown aspect and 25
        // frames per second.
        s.format = stream_format{};
        s.format.width = o.input_size.width;
        s.format.height = o.input_size.height;
        s.format.rate = y4m_ratio{25, 1};
        s.layout.y4m = false;
    }
    // Given options override both the header's values and the raw defaults, so this has to follow
    // both branches.
    if (o.have_rate) s.format.rate = o.rate;
    if (o.have_aspect) s.format.aspect = o.aspect;
    s.layout.width = s.format.width;
    s.layout.height = s.format.height;
    // Needs the layout set just above, and comes before skipping so that a wrong size is reported
    // before any frame is read.
    if (!s.layout.y4m) check_raw_file_size(s);
    skip_frames(s, o.start_frame);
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
    skip_frames(s, o.start_frame);
    // total_frames means frames still to come: 100 generated frames with 30 skipped leave 70.
    s.total_frames = o.generator.frames - s.frames_skipped;
}

void limit_source_frames(stream_source& s, int64_t output_frames, int frames_in, int frames_out) {
    if (output_frames < 0) return;
    // For 5 output frames, two-in-one-out reads 10 frames and one-in-two-out reads 3, rounded up,
    // which can yield one output frame more than asked for.
    s.read_limit = frames_in == 2    ? 2 * output_frames
                   : frames_out == 2 ? (output_frames + 1) / 2
                                     : output_frames;
    // An unknown total becomes the limit, so from here on it is an upper bound that a short pipe
    // may not reach.
    if (s.total_frames < 0 || s.total_frames > s.read_limit) s.total_frames = s.read_limit;
}

bool read_source_frame(stream_source& s, const plane_set& planes) {
    if (s.read_limit >= 0 && s.frames_read >= s.read_limit) return false;
    // Counts from 0 over the whole input, skipped frames included, so --start shows the same
    // generated pictures as a full run would from that point.
    const int64_t index = s.frames_skipped + s.frames_read;
    if (s.generated) {
        if (index >= s.generator.frames) return false;
        generate_frame(s.generator, index, planes);
    } else {
        try {
            if (!read_frame(s.stream, s.layout, planes, index + 1)) return false;
        } catch (const tool_failure& failure) {
            // A raw pipe that ends inside a frame most often has another
            // frame size than the one given.
            const bool truncated = std::strstr(failure.what(), " is truncated (") != nullptr;
            // The hint fits only raw input of unknown size, as regular files were checked on
            // opening. It depends on the wording of the reader's message: if that text changes,
            // the original error passes through without the hint.
            if (s.layout.y4m || s.stream.size >= 0 || !truncated) throw;
            fail_input(std::string(failure.what()) + "; is --input-size " +
                       size_text(s.layout.width, s.layout.height) + " the stream's size?");
        }
    }
    // Reached only after a complete frame, so an end or a failure leaves the count as it was.
    ++s.frames_read;
    return true;
}
