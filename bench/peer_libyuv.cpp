// libyuv's I420Scale, box and bilinear filters.
#include <libyuv/scale.h>

#include "peers.h"

namespace {

// The filter is captured by value, so the returned method stands on its own. Strides narrow to the
// int that libyuv takes. Width and height are those of the luma plane; I420Scale works out the
// chroma sizes itself.
peer_method method(const char* name, libyuv::FilterMode filter) {
    return {name, [filter](const peer_image& s, const peer_image& d) {
                libyuv::I420Scale(s.plane[0], static_cast<int>(s.stride[0]), s.plane[1],
                                  static_cast<int>(s.stride[1]), s.plane[2],
                                  static_cast<int>(s.stride[2]), s.width, s.height, d.plane[0],
                                  static_cast<int>(d.stride[0]), d.plane[1],
                                  static_cast<int>(d.stride[1]), d.plane[2],
                                  static_cast<int>(d.stride[2]), d.width, d.height, filter);
            }};
}

}  // namespace

// The geometry goes unused because I420Scale needs no setup and reads the sizes from the images at
// each call.
std::vector<peer_method> libyuv_methods(const peer_geometry&) {
    return {method("libyuv box", libyuv::kFilterBox),
            method("libyuv bilinear", libyuv::kFilterBilinear)};
}
