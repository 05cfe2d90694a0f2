// Parsing of YUV4MPEG2 stream and frame headers from memory.
//
// The parser works on bytes only (no files, no allocation beyond the result),
// so the tool and a fuzz target call the same code: hand it the bytes at the
// start of a stream and it returns either the parsed header with the number of
// bytes the header line took, or a one-line description of what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest header line accepted, newline included. Real streams use well under
// a hundred bytes; the bound keeps a stream without a newline from being read
// forever.
constexpr size_t y4m_max_header_bytes = 4096;

// Largest picture accepted, so that a header claiming a huge size is refused
// before any frame buffer is allocated for it.
constexpr int32_t y4m_max_dimension = 16384;
constexpr int64_t y4m_max_luma_samples = int64_t{8192} * 8192;

enum class y4m_interlace { unknown, progressive, top_first, bottom_first, mixed };

// A ratio as the header writes it; 0:0 means unknown.
struct y4m_ratio {
    int32_t num = 0;
    int32_t den = 0;
};

struct y4m_stream_header {
    int32_t width = 0;
    int32_t height = 0;
    y4m_ratio frame_rate;                              // F, 0:0 when absent
    y4m_ratio aspect;                                  // A, 0:0 when absent or unknown
    y4m_interlace interlace = y4m_interlace::unknown;  // I, unknown when absent
    std::string chroma_tag;               // C value ("420jpeg", ...); empty when absent
    std::vector<std::string> extensions;  // X tokens, without the leading X
};

struct y4m_header_result {
    bool ok = false;
    std::string error;         // set when !ok; one line, no file name
    y4m_stream_header header;  // set when ok
    size_t consumed = 0;       // bytes of the header line, newline included
};

struct y4m_frame_header_result {
    bool ok = false;
    std::string error;
    size_t consumed = 0;  // bytes of the FRAME line, newline included
};

// Parses the stream header at the start of data[0 .. size). Only 4:2:0 8-bit
// chroma tags (420jpeg, 420mpeg2, 420paldv, 420, or none) are accepted; any
// other C tag is refused with a message naming it.
y4m_header_result parse_y4m_stream_header(const uint8_t* data, size_t size);

// Parses one "FRAME[ params]\n" line at the start of data[0 .. size).
y4m_frame_header_result parse_y4m_frame_header(const uint8_t* data, size_t size);

// Bytes of one frame's picture data (Y, then U and V of (w+1)/2 x (h+1)/2).
int64_t y4m_frame_bytes(int32_t width, int32_t height);

// True when the bytes start with the stream magic "YUV4MPEG2".
bool has_y4m_magic(const uint8_t* data, size_t size);
