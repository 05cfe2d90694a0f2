// What the tool knows about a stream besides its frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chroma_siting.h"
#include "field_modes.h"
#include "y4m_reader.h"

struct stream_format {
    int32_t width = 0;
    int32_t height = 0;
    y4m_ratio rate;    // 0:0 unknown
    y4m_ratio aspect;  // 0:0 unknown
    field_order order = field_order::progressive;
    chroma_siting siting;
    std::vector<std::string> extensions;  // Y4M X tokens carried over
};

// The format a Y4M header describes (an Im stream is refused by the caller).
stream_format format_from_y4m(const y4m_stream_header& header);

// The Y4M header for a format; false when Y4M has no chroma tag for its
// siting. Its line is never longer than the reader takes: extensions that
// would make it so are left out (the header then has fewer than the format).
bool y4m_header_for(const stream_format& format, y4m_stream_header& header);

// n/d reduced to lowest terms; when a term does not fit 32 bits, the nearest
// fraction whose terms do.
y4m_ratio reduced_ratio(int64_t num, int64_t den);
