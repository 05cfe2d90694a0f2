/*
 * Checks and reads the text lines of a YUV4MPEG2 stream from a block of memory. Both parse
 * functions follow the same order: test the magic, find the newline within the size bound, and
 * only then accept the line. The stream header is then split at spaces and its tokens are written
 * one by one into the result's header, which is range-checked last. Failures travel as a false
 * return and a message in the result's error string, with ok still false and consumed still 0.
 * Nothing is kept between calls, so the caller advances through the stream by adding consumed
 * itself.
 */
#include "y4m_reader.h"

#include <cstring>

namespace {

// These are arrays, not pointers, so that sizeof gives the text's length plus its terminating
// zero; taking 1 away leaves 9 here and 5 for the frame magic.
const char stream_magic[] = "YUV4MPEG2";
const size_t stream_magic_length = sizeof(stream_magic) - 1;
const char frame_magic[] = "FRAME";
const size_t frame_magic_length = sizeof(frame_magic) - 1;

// Shows up to 16 bytes of a token in a message, with anything unprintable
// escaped, so that a binary file gives a readable one-line error.
std::string printable(const uint8_t* data, size_t size) {
    std::string out;
    const size_t shown = size < 16 ? size : 16;
    for (size_t i = 0; i < shown; ++i) {
        const uint8_t c = data[i];
        // The quote and the backslash are escaped too, since callers put the text in quotes and a
        // backslash starts an escape. Byte 0x1b comes out as \x1b.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // The cut is made by input bytes, not output characters: a 20-byte token shows its first 16
    // and then the dots.
    if (size > shown) out += "...";
    return out;
}

// The first word of a line (up to a space or newline), for naming a bad
// magic as it stands rather than cut to the magic's length.
size_t word_length(const uint8_t* data, size_t size) {
    size_t n = 0;
    while (n < size && data[n] != ' ' && data[n] != '\n') ++n;
    return n;
}

// Why a line that should start with `magic` and a space (or its end) does
// not: it ends inside the magic, glues something onto it, or is something
// else. `bad` starts the message ("bad magic").
std::string bad_magic_message(const uint8_t* data, size_t size, const char* magic,
                              size_t magic_length, const char* bad) {
    const std::string word = "\"" + printable(data, word_length(data, size)) + "\"";
    // Only the bytes that are there are compared, so a short input is not read past its end. "FRA"
    // against FRAME compares three, matches, and goes on to the message about ending inside the
    // magic.
    const size_t compared = size < magic_length ? size : magic_length;
    // Empty input is tested by itself because comparing zero bytes counts as a match and would
    // lead to the wrong message.
    if (size == 0 || std::memcmp(data, magic, compared) != 0)
        return std::string(bad) + " " + word + " (expected " + magic + ")";
    if (size < magic_length)
        return std::string("the input ends inside the magic ") + word + " (expected " + magic + ")";
    // Reached only when the whole magic matches. The callers have by then accepted a space, a
    // newline or the end of the data after it, so some other byte must follow, as in "FRAMEX".
    return std::string(bad) + " " + word + " (no space between " + magic + " and what follows)";
}

// The header line without its newline, or an error when there is none within
// the bound.
bool find_line(const uint8_t* data, size_t size, const char* what, size_t& line_length,
               std::string& error) {
    // The bound includes the newline: one at index 4095 is still found, which makes a line of
    // exactly 4096 bytes.
    const size_t limit = size < y4m_max_header_bytes ? size : y4m_max_header_bytes;
    const void* newline = std::memchr(data, '\n', limit);
    // The size given decides between the two messages, so a caller passing fewer than 4096 bytes
    // gets "cut off" for a missing newline, even if its stream goes on.
    if (newline == nullptr) {
        error = size >= y4m_max_header_bytes
                    ? std::string(what) + " longer than " + std::to_string(y4m_max_header_bytes) +
                          " bytes (no end of line)"
                    : std::string(what) + " is cut off (no end of line)";
        return false;
    }
    line_length = static_cast<size_t>(static_cast<const uint8_t*>(newline) - data);
    return true;
}

// A decimal number without sign; refuses empty strings, other characters and
// values above INT32_MAX.
bool parse_count(const uint8_t* text, size_t length, int32_t& value) {
    if (length == 0) return false;
    // Checking after each digit keeps v at or below INT32_MAX before the next multiplication, so
    // 64 bits cannot overflow however many digits come. Leading zeros are accepted: "0016" gives
    // 16.
    int64_t v = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
        if (v > INT32_MAX) return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

// Splits at the first colon, so "30000:1001" gives 30000 and 1001. A second colon falls into the
// right part, where parse_count refuses it. The left number may already be stored when the right
// one fails.
bool parse_ratio(const uint8_t* text, size_t length, y4m_ratio& ratio) {
    const void* colon = std::memchr(text, ':', length);
    if (colon == nullptr) return false;
    const size_t left = static_cast<size_t>(static_cast<const uint8_t*>(colon) - text);
    return parse_count(text, left, ratio.num) &&
           parse_count(text + left + 1, length - left - 1, ratio.den);
}

// The whole value has to match, so a longer tag that begins with 420 is refused. So is a bare C; a
// header without any C token never gets here.
bool supported_chroma_tag(const std::string& tag) {
    return tag == "420jpeg" || tag == "420mpeg2" || tag == "420paldv" || tag == "420";
}

// Needs a length of at least 1, because the first byte is the token's letter. Values go straight
// into h, so a repeated token replaces the earlier value, except X, which adds to the list.
bool parse_token(const uint8_t* token, size_t length, y4m_stream_header& h, std::string& error) {
    const uint8_t* value = token + 1;
    const size_t value_length = length - 1;
    const std::string shown = "'" + printable(token, length) + "'";
    switch (token[0]) {
        case 'W':
            if (!parse_count(value, value_length, h.width)) {
                error = "bad width token " + shown;
                return false;
            }
            return true;
        case 'H':
            if (!parse_count(value, value_length, h.height)) {
                error = "bad height token " + shown;
                return false;
            }
            return true;
        case 'F':
            // A zero denominator passes only as 0:0, the unknown rate; "25:0" is refused.
            if (!parse_ratio(value, value_length, h.frame_rate) ||
                (h.frame_rate.den == 0 && h.frame_rate.num != 0)) {
                error = "bad frame rate token " + shown;
                return false;
            }
            return true;
        case 'A':
            if (!parse_ratio(value, value_length, h.aspect)) {
                error = "bad aspect ratio token " + shown;
                return false;
            }
            // A zero on either side makes the ratio unusable, so "1:0" is stored as 0:0 and later
            // code sees one form of unknown.
            if (h.aspect.num == 0 || h.aspect.den == 0) h.aspect = y4m_ratio{};
            return true;
        case 'I':
            if (value_length == 1) {
                switch (value[0]) {
                    case '?':
                        h.interlace = y4m_interlace::unknown;
                        return true;
                    case 'p':
                        h.interlace = y4m_interlace::progressive;
                        return true;
                    case 't':
                        h.interlace = y4m_interlace::top_first;
                        return true;
                    case 'b':
                        h.interlace = y4m_interlace::bottom_first;
                        return true;
                    case 'm':
                        h.interlace = y4m_interlace::mixed;
                        return true;
                    default:
                        // Leaves only the inner switch, so an unknown letter reaches the same
                        // error as a value that is not one character long.
                        break;
                }
            }
            error = "bad interlacing token " + shown + " (expected Ip, It, Ib, Im or I?)";
            return false;
        case 'C':
            h.chroma_tag.assign(reinterpret_cast<const char*>(value), value_length);
            if (!supported_chroma_tag(h.chroma_tag)) {
                error = "only 4:2:0 8-bit is supported (found chroma format " + shown + ")";
                return false;
            }
            return true;
        case 'X':
            h.extensions.emplace_back(reinterpret_cast<const char*>(value), value_length);
            return true;
        default:
            error = "unknown header token " + shown;
            return false;
    }
}

}  // namespace

// Looks at the nine magic bytes only; the stricter test of the byte after them is in
// parse_y4m_stream_header.
bool has_y4m_magic(const uint8_t* data, size_t size) {
    return size >= stream_magic_length && std::memcmp(data, stream_magic, stream_magic_length) == 0;
}

int64_t y4m_frame_bytes(int32_t width, int32_t height) {
    // Odd sizes round up: 5x3 has 15 luma samples and two chroma planes of 3x2, 27 bytes in all.
    // Widening before adding and multiplying avoids 32-bit overflow.
    const int64_t chroma = (int64_t{width} + 1) / 2 * ((int64_t{height} + 1) / 2);
    return int64_t{width} * height + 2 * chroma;
}

y4m_header_result parse_y4m_stream_header(const uint8_t* data, size_t size) {
    y4m_header_result result;
    // Data that ends right after the magic passes here, so that find_line reports the missing
    // newline instead of a bad magic.
    const bool magic = has_y4m_magic(data, size) &&
                       (size == stream_magic_length || data[stream_magic_length] == ' ' ||
                        data[stream_magic_length] == '\n');
    if (!magic) {
        result.error = bad_magic_message(data, size, stream_magic, stream_magic_length,
                                         "not a Y4M stream: bad magic");
        return result;
    }
    size_t line_length = 0;
    if (!find_line(data, size, "stream header", line_length, result.error)) return result;

    y4m_stream_header& h = result.header;
    bool have_width = false, have_height = false;
    size_t pos = stream_magic_length;
    while (pos < line_length) {
        // Skipping spaces one at a time allows runs of them and trailing ones, and ensures that
        // parse_token gets a non-empty token.
        if (data[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < line_length && data[end] != ' ') ++end;
        if (!parse_token(data + pos, end - pos, h, result.error)) return result;
        // The flags tell a missing token from one with value 0: without W the message says so,
        // while "W0" goes on to the range check.
        have_width = have_width || data[pos] == 'W';
        have_height = have_height || data[pos] == 'H';
        pos = end;
    }
    if (!have_width || !have_height) {
        result.error =
            have_width ? "stream header has no height (H)" : "stream header has no width (W)";
        return result;
    }
    // Both limits are needed: 16384x4096 has exactly the permitted 67108864 samples, while
    // 16384x16384 fits per side but is refused by the product, computed in 64 bits.
    if (h.width < 1 || h.height < 1 || h.width > y4m_max_dimension ||
        h.height > y4m_max_dimension || int64_t{h.width} * h.height > y4m_max_luma_samples) {
        result.error = "picture size " + std::to_string(h.width) + "x" + std::to_string(h.height) +
                       " is out of range (1 to " + std::to_string(y4m_max_dimension) +
                       " per side, at most " + std::to_string(y4m_max_luma_samples) + " samples)";
        return result;
    }
    result.ok = true;
    // One more for the newline, so data + consumed is where the first frame header begins.
    result.consumed = line_length + 1;
    return result;
}

y4m_frame_header_result parse_y4m_frame_header(const uint8_t* data, size_t size) {
    y4m_frame_header_result result;
    const bool magic = size >= frame_magic_length &&
                       std::memcmp(data, frame_magic, frame_magic_length) == 0 &&
                       (size == frame_magic_length || data[frame_magic_length] == ' ' ||
                        data[frame_magic_length] == '\n');
    if (!magic) {
        result.error =
            bad_magic_message(data, size, frame_magic, frame_magic_length, "bad frame header");
        return result;
    }
    size_t line_length = 0;
    if (!find_line(data, size, "frame header", line_length, result.error)) return result;
    // Frame parameters (per-frame I, X tokens) do not change the picture data
    // layout of 4:2:0 8-bit frames, so they are skipped.
    result.ok = true;
    // The picture data starts right after this many bytes; its length comes from y4m_frame_bytes,
    // not from this line.
    result.consumed = line_length + 1;
    return result;
}
