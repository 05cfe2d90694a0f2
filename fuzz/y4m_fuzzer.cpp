// Fuzz target for the YUV4MPEG2 stream parser of yuvresample: the stream
// header, then frame headers and frame data as the tool walks them.
//
// What must hold, whatever the bytes: no access outside the input, no
// undefined behaviour, and results that keep their promises: an accepted
// header consumed whole lines inside the input, within the size limits, with
// no error text; a refused one says why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "y4m_reader.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "y4m_fuzzer: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(cond, what) \
    do {                       \
        if (!(cond)) fail(what); \
    } while (0)

void check_error(const std::string& error) {
    FUZZ_CHECK(!error.empty(), "refused without a message");
    FUZZ_CHECK(error.find('\n') == std::string::npos, "message longer than one line");
}

void check_line(const uint8_t* data, size_t size, size_t consumed) {
    FUZZ_CHECK(consumed >= 1 && consumed <= size, "consumed bytes outside the input");
    FUZZ_CHECK(consumed <= y4m_max_header_bytes, "header line longer than the bound");
    FUZZ_CHECK(data[consumed - 1] == '\n', "header line does not end at its newline");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)has_y4m_magic(data, size);
    const y4m_header_result stream = parse_y4m_stream_header(data, size);
    if (!stream.ok) {
        check_error(stream.error);
        return 0;
    }
    FUZZ_CHECK(has_y4m_magic(data, size), "accepted a stream without the magic");
    FUZZ_CHECK(stream.error.empty(), "accepted with an error message");
    check_line(data, size, stream.consumed);
    const y4m_stream_header& h = stream.header;
    FUZZ_CHECK(h.width >= 1 && h.width <= y4m_max_dimension, "width outside the limits");
    FUZZ_CHECK(h.height >= 1 && h.height <= y4m_max_dimension, "height outside the limits");
    FUZZ_CHECK(int64_t{h.width} * h.height <= y4m_max_luma_samples, "picture above the limit");

    const int64_t frame_bytes = y4m_frame_bytes(h.width, h.height);
    const int64_t chroma = int64_t{(h.width + 1) / 2} * ((h.height + 1) / 2);
    FUZZ_CHECK(frame_bytes == int64_t{h.width} * h.height + 2 * chroma, "wrong frame size");

    // Walk the frames the way the tool reads a stream.
    size_t pos = stream.consumed;
    for (int frame = 0; frame < 16 && pos < size; ++frame) {
        const y4m_frame_header_result f = parse_y4m_frame_header(data + pos, size - pos);
        if (!f.ok) {
            check_error(f.error);
            break;
        }
        FUZZ_CHECK(f.error.empty(), "accepted a frame header with an error message");
        check_line(data + pos, size - pos, f.consumed);
        pos += f.consumed;
        if (static_cast<uint64_t>(frame_bytes) > size - pos) break;
        pos += static_cast<size_t>(frame_bytes);
    }
    return 0;
}
