// The peer libraries, each behind the same small interface so that the
// benchmark times them exactly like our own calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A 4:2:0 8-bit picture in buffers the caller owns: three planes, each with
// its own stride in bytes; width and height are the luma sizes.
struct peer_image {
    uint8_t* plane[3];
    ptrdiff_t stride[3];
    int width;
    int height;
};

// The sizes one scaler is prepared for.
struct peer_geometry {
    int src_width, src_height, dst_width, dst_height;
};

// One prepared method of a peer: scale() resamples src into dst, whose sizes
// are those of the geometry. The preparation (filter tables, contexts,
// scratch memory) is done before the first call, outside the timing.
struct peer_method {
    std::string name;
    std::function<void(const peer_image& src, const peer_image& dst)> scale;
};

// The methods of each peer for one geometry; a method the peer refuses is
// left out. Each is defined only when the peer was found at build time.
std::vector<peer_method> zimg_methods(const peer_geometry& g);
std::vector<peer_method> swscale_methods(const peer_geometry& g);
std::vector<peer_method> libyuv_methods(const peer_geometry& g);
