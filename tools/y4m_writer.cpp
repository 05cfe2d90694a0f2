/*
 * Builds the stream header line from a y4m_stream_header, with the tokens in a fixed order and in
 * the form that parse_y4m_stream_header reads back.
 */
#include "y4m_writer.h"

namespace {

char interlace_letter(y4m_interlace interlace) {
    switch (interlace) {
        case y4m_interlace::progressive:
            return 'p';
        case y4m_interlace::top_first:
            return 't';
        case y4m_interlace::bottom_first:
            return 'b';
        case y4m_interlace::mixed:
            return 'm';
        case y4m_interlace::unknown:
            // Leaves the switch for the '?' below.
            break;
    }
    return '?';
}

std::string ratio_text(y4m_ratio r) { return std::to_string(r.num) + ":" + std::to_string(r.den); }

}  // namespace

std::string format_y4m_stream_header(const y4m_stream_header& h) {
    std::string line = "YUV4MPEG2 W" + std::to_string(h.width) + " H" + std::to_string(h.height);
    line += " F" + ratio_text(h.frame_rate);
    line += " I";
    line += interlace_letter(h.interlace);
    line += " A" + ratio_text(h.aspect);
    // An empty tag would leave a bare C, which the reader refuses.
    line += " C" + h.chroma_tag;
    for (const std::string& x : h.extensions) line += " X" + x;
    line += '\n';
    return line;
}
