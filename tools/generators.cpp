#include "generators.h"

#include <cmath>
#include <cstdlib>

namespace {

uint8_t clip_sample(double v) {
    const long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

// Rings whose spatial frequency grows linearly with the distance from the
// centre up to 0.45 cycles per sample at the corners, so the source itself
// stays below its Nyquist limit everywhere and any moire in an output is the
// resampler's; the phase moves with the frame number so the rings expand
// over time.
void draw_zoneplate(const generator_params& params, int64_t index, const plane_set& planes) {
    const double pi = 3.14159265358979323846;
    // Phase k r^2 has the local frequency k r / pi cycles per sample.
    const double corner = 0.5 * std::hypot(params.width, params.height);
    const double k = pi * 0.45 / corner;
    const double motion = static_cast<double>(index % 48) * (2.0 * pi / 48.0);
    const double cx = 0.5 * params.width, cy = 0.5 * params.height;
    const plane_view& y = planes.plane[0];
    for (int32_t r = 0; r < params.height; ++r) {
        uint8_t* row = y.row(r);
        const double dy = r + 0.5 - cy;
        for (int32_t c = 0; c < params.width; ++c) {
            const double dx = c + 0.5 - cx;
            row[c] = clip_sample(126.0 + 96.0 * std::cos(k * (dx * dx + dy * dy) - motion));
        }
    }
    // Chroma: a horizontal sweep in U and a vertical one in V; per chroma
    // sample they reach the luma's frequency at the picture's edges, again
    // below the chroma planes' Nyquist limit.
    const int32_t cw = chroma_extent(params.width), ch = chroma_extent(params.height);
    for (int32_t r = 0; r < ch; ++r) {
        uint8_t* u = planes.plane[1].row(r);
        uint8_t* v = planes.plane[2].row(r);
        const double dy = 2.0 * r + 1.0 - cy;
        for (int32_t c = 0; c < cw; ++c) {
            const double dx = 2.0 * c + 1.0 - cx;
            u[c] = clip_sample(128.0 + 40.0 * std::cos(0.5 * k * dx * dx + motion));
            v[c] = clip_sample(128.0 + 40.0 * std::cos(0.5 * k * dy * dy - motion));
        }
    }
}

// 75% bars (BT.601 limited range) over the top two thirds, a luma ramp that
// scrolls by two samples per frame below.
void draw_bars(const generator_params& params, int64_t index, const plane_set& planes) {
    static const uint8_t bars[7][3] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44},
                                       {112, 72, 58},   {84, 184, 198}, {65, 100, 212},
                                       {35, 212, 114}};
    const int32_t split = params.height * 2 / 3;
    const int64_t shift = index * 2;
    for (int32_t r = 0; r < params.height; ++r) {
        uint8_t* row = planes.plane[0].row(r);
        for (int32_t c = 0; c < params.width; ++c) {
            if (r < split) {
                row[c] = bars[static_cast<int64_t>(c) * 7 / params.width][0];
            } else {
                const int64_t x = (c + shift) % params.width;
                row[c] =
                    static_cast<uint8_t>(16 + x * 219 / (params.width > 1 ? params.width - 1 : 1));
            }
        }
    }
    const int32_t cw = chroma_extent(params.width), ch = chroma_extent(params.height);
    for (int32_t r = 0; r < ch; ++r) {
        for (int32_t c = 0; c < cw; ++c) {
            const bool in_bars = 2 * r < split;
            const int64_t bar = static_cast<int64_t>(2 * c) * 7 / params.width;
            planes.plane[1].row(r)[c] = in_bars ? bars[bar][1] : 128;
            planes.plane[2].row(r)[c] = in_bars ? bars[bar][2] : 128;
        }
    }
}

bool parse_int(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || text[0] == '-' || text[0] == '+' || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

bool parse_generator_params(const std::string& text, generator_params& params, std::string& error) {
    params = generator_params{};
    const size_t first = text.find(':');
    const std::string name = text.substr(0, first);
    if (name == "zoneplate") {
        params.kind = generator_kind::zoneplate;
    } else if (name == "bars") {
        params.kind = generator_kind::bars;
    } else {
        error = "unknown generator '" + name + "' (expected zoneplate or bars)";
        return false;
    }
    if (first == std::string::npos) return true;
    const size_t second = text.find(':', first + 1);
    const std::string size = text.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    const size_t x = size.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !parse_int(size.substr(0, x), 2, 4096, w) ||
        !parse_int(size.substr(x + 1), 2, 4096, h)) {
        error = "bad generator size '" + size + "' (expected WxH, 2 to 4096 each)";
        return false;
    }
    params.width = static_cast<int32_t>(w);
    params.height = static_cast<int32_t>(h);
    if (second == std::string::npos) return true;
    int64_t frames = 0;
    if (!parse_int(text.substr(second + 1), 1, 1000000, frames)) {
        error = "bad generator frame count '" + text.substr(second + 1) + "' (1 to 1000000)";
        return false;
    }
    params.frames = frames;
    return true;
}

void generate_frame(const generator_params& params, int64_t index, const plane_set& planes) {
    if (params.kind == generator_kind::zoneplate)
        draw_zoneplate(params, index, planes);
    else
        draw_bars(params, index, planes);
}
