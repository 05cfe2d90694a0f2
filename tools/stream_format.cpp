#include "stream_format.h"

#include <cmath>
#include <numeric>

#include "y4m_writer.h"

stream_format format_from_y4m(const y4m_stream_header& h) {
    stream_format f;
    f.width = h.width;
    f.height = h.height;
    f.rate = h.frame_rate;
    f.aspect = h.aspect;
    f.order = h.interlace == y4m_interlace::top_first      ? field_order::top_first
              : h.interlace == y4m_interlace::bottom_first ? field_order::bottom_first
                                                           : field_order::progressive;
    f.siting = siting_from_y4m_tag(h.chroma_tag);
    for (const std::string& x : h.extensions) {
        // The siting extension would contradict a changed C tag.
        if (x.compare(0, 6, "YSCSS=") != 0) f.extensions.push_back(x);
    }
    return f;
}

bool y4m_header_for(const stream_format& f, y4m_stream_header& h) {
    h = y4m_stream_header{};
    if (!y4m_tag_for_siting(f.siting, h.chroma_tag)) return false;
    h.width = f.width;
    h.height = f.height;
    h.frame_rate = f.rate;
    h.aspect = f.aspect;
    h.interlace = f.order == field_order::top_first      ? y4m_interlace::top_first
                  : f.order == field_order::bottom_first ? y4m_interlace::bottom_first
                                                         : y4m_interlace::progressive;
    // The reader takes header lines of at most y4m_max_header_bytes; the
    // tokens this header writes may be longer than the input's (a larger
    // size, a rate or aspect with more digits), so the carried extensions
    // stop where the line would pass that bound.
    size_t length = format_y4m_stream_header(h).size();
    for (const std::string& x : f.extensions) {
        if (length + 2 + x.size() > y4m_max_header_bytes) break;
        h.extensions.push_back(x);
        length += 2 + x.size();
    }
    return true;
}

y4m_ratio reduced_ratio(int64_t num, int64_t den) {
    if (num <= 0 || den <= 0) return y4m_ratio{};
    const int64_t g = std::gcd(num, den);
    num /= g;
    den /= g;
    if (num <= INT32_MAX && den <= INT32_MAX)
        return y4m_ratio{static_cast<int32_t>(num), static_cast<int32_t>(den)};
    // Best approximation with terms below 2^31 by continued fractions.
    const double target = static_cast<double>(num) / static_cast<double>(den);
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = target;
    for (int i = 0; i < 64; ++i) {
        const double a = std::floor(x);
        const int64_t ai = static_cast<int64_t>(a);
        const int64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        if (p2 > INT32_MAX || q2 > INT32_MAX) break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        if (x - a < 1e-12) break;
        x = 1.0 / (x - a);
    }
    if (p1 <= 0 || q1 <= 0) return y4m_ratio{};
    return y4m_ratio{static_cast<int32_t>(p1), static_cast<int32_t>(q1)};
}
