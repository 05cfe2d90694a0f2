#include "scene.h"

#include <algorithm>
#include <cmath>

namespace {

struct yuv {
    double y, u, v;
};

// Deterministic per-sample noise in -1 ... 1, like sensor grain.
double grain(int x, int y, int frame, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^
                 static_cast<uint32_t>(frame) * 0xC2B2AE3Du ^ salt;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<double>(h & 0xffff) / 32767.5 - 1.0;
}

// The scene at picture-relative position (s, t), both in 0 ... 1.
yuv scene(double s, double t, int frame) {
    s += 0.004 * frame;  // a slow pan
    const double horizon = 0.42 + 0.04 * std::sin(5.0 * s) + 0.015 * std::sin(23.0 * s + 1.0);
    yuv c{};
    if (t < horizon) {
        // Sky: a vertical gradient with soft clouds.
        const double clouds = 0.5 + 0.25 * std::sin(9.0 * s + 3.0 * std::sin(4.0 * t)) +
                              0.15 * std::sin(27.0 * s - 13.0 * t) +
                              0.10 * std::sin(61.0 * s + 41.0 * t);
        c = {150.0 + 60.0 * t / horizon + 45.0 * clouds * (1.0 - t / horizon),
             150.0 - 20.0 * clouds, 112.0 + 6.0 * clouds};
        // The sun, a disc with a hard edge.
        const double ds = s - 0.78, dt = (t - 0.14) * 0.5625;
        if (ds * ds + dt * dt < 0.0016) c = {245.0, 110.0, 150.0};
    } else {
        // Ground: furrows in perspective, grass-like texture, a track.
        const double depth = 1.0 / (t - horizon + 0.04);
        const double furrows = std::sin((s - 0.5) * 9.0 * depth + 2.0 * std::sin(depth));
        const double grass = std::sin(150.0 * s + 7.0 * std::sin(90.0 * t)) * std::sin(130.0 * t);
        c = {95.0 + 25.0 * furrows + 14.0 * grass + 20.0 * (t - horizon), 105.0 + 8.0 * furrows,
             125.0 - 6.0 * grass};
        if (std::fabs(s - 0.3 - 0.35 * (t - horizon)) < 0.03 * (t - horizon + 0.05)) {
            c = {165.0 + 10.0 * grass, 122.0, 134.0};
        }
    }
    // A building with a grid of lit windows: hard edges and fine structure.
    if (s > 0.12 && s < 0.34 && t > 0.22 && t < 0.62) {
        const bool window = std::fmod(s * 90.0, 1.0) < 0.55 && std::fmod(t * 60.0, 1.0) < 0.6;
        c = window ? yuv{215.0, 100.0, 160.0}
                   : yuv{48.0 + 10.0 * std::sin(300.0 * t), 126.0, 130.0};
    }
    // A mast: a thin, slanted dark line.
    if (std::fabs(s - 0.6 - 0.08 * t) < 0.0025 && t > 0.1 && t < 0.75) c = {22.0, 128.0, 128.0};
    // A red ball with shading.
    const double bs = s - 0.52, bt = (t - 0.8) * 0.5625;
    const double r2 = bs * bs + bt * bt;
    if (r2 < 0.0049) c = {120.0 - 4000.0 * r2 + 60.0 * bs / 0.07, 100.0, 200.0};
    return c;
}

uint8_t to_byte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 16l, 235l));
}

}  // namespace

void paint_scene(uint8_t* y, ptrdiff_t y_stride, uint8_t* u, uint8_t* v, ptrdiff_t chroma_stride,
                 int width, int height, int frame) {
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const yuv c = scene((col + 0.5) / width, (row + 0.5) / height, frame);
            y[row * y_stride + col] = to_byte(c.y + 4.0 * grain(col, row, frame, 1));
        }
    }
    for (int row = 0; row < height / 2; ++row) {
        for (int col = 0; col < width / 2; ++col) {
            const yuv c = scene((2 * col + 1.0) / width, (2 * row + 1.0) / height, frame);
            u[row * chroma_stride + col] = to_byte(c.u + 2.0 * grain(col, row, frame, 2));
            v[row * chroma_stride + col] = to_byte(c.v + 2.0 * grain(col, row, frame, 3));
        }
    }
}
