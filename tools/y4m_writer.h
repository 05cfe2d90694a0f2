// Formatting of YUV4MPEG2 stream headers.
#pragma once

#include <string>

#include "y4m_reader.h"

// The header line, newline included. The chroma tag must be set; the frame
// rate and aspect are written as 0:0 when unknown; the interlacing is written
// as I?, Ip, It or Ib. Extensions are written back with their X.
std::string format_y4m_stream_header(const y4m_stream_header& header);

// The line that precedes every frame's data.
inline const char* y4m_frame_line() { return "FRAME\n"; }
