/*
 * Allocates zeroed 4:2:0 plane storage for one picture and hands out non-owning views that point
 * straight into its vectors, so a view holds only while the picture_buffers lives and its vectors
 * are not resized.
 */
#include "picture_buffers.h"

picture_buffers make_picture_buffers(int32_t width, int32_t height, bool with_secondary) {
    picture_buffers b;
    b.width = width;
    b.height = height;
    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = static_cast<size_t>(width >> 1) * (height >> 1);
    for (int i = 0; i < 3; ++i) {
        b.primary[i].assign(i == 0 ? luma : chroma, 0);
        if (with_secondary) b.secondary[i].assign(i == 0 ? luma : chroma, 0);
    }
    return b;
}

// Matches what make_picture_buffers allocates: 4 x 4 gives 16 + 2 * 4 = 24 bytes, 48 with the
// secondary set.
int64_t picture_buffer_bytes(int32_t width, int32_t height, bool with_secondary) {
    const int64_t one = int64_t{width} * height + 2 * int64_t{width >> 1} * (height >> 1);
    return with_secondary ? 2 * one : one;
}

namespace {

plane_set planes_of(std::vector<uint8_t> (&buffers)[3], int32_t width, int32_t height) {
    plane_set s;
    for (int i = 0; i < 3; ++i) {
        // Null data marks a set that was not allocated; stride and rows are filled in regardless.
        s.plane[i].data = buffers[i].empty() ? nullptr : buffers[i].data();
        s.plane[i].stride = i == 0 ? width : width >> 1;
        s.plane[i].rows = i == 0 ? height : height >> 1;
    }
    return s;
}

}  // namespace

plane_set primary_planes(picture_buffers& b) { return planes_of(b.primary, b.width, b.height); }

plane_set secondary_planes(picture_buffers& b) { return planes_of(b.secondary, b.width, b.height); }
