#include "picture_buffers.h"

#include <cstring>

namespace {

void fill_plane_beyond(const plane_view& p, int32_t width, int32_t height, bool interlaced) {
    const int32_t stride = p.stride;
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = p.row(r);
        std::memset(row + width, row[width - 1], static_cast<size_t>(stride - width));
    }
    for (int32_t r = height; r < p.rows; ++r) {
        int32_t from = height - 1;
        if (interlaced && height >= 2 && (from & 1) != (r & 1)) from = height - 2;
        std::memcpy(p.row(r), p.row(from), static_cast<size_t>(stride));
    }
}

}  // namespace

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

int64_t picture_buffer_bytes(int32_t width, int32_t height, bool with_secondary) {
    const int64_t one = int64_t{width} * height + 2 * int64_t{width >> 1} * (height >> 1);
    return with_secondary ? 2 * one : one;
}

namespace {

plane_set planes_of(std::vector<uint8_t> (&buffers)[3], int32_t width, int32_t height) {
    plane_set s;
    for (int i = 0; i < 3; ++i) {
        s.plane[i].data = buffers[i].empty() ? nullptr : buffers[i].data();
        s.plane[i].stride = i == 0 ? width : width >> 1;
        s.plane[i].rows = i == 0 ? height : height >> 1;
    }
    return s;
}

}  // namespace

plane_set primary_planes(picture_buffers& b) { return planes_of(b.primary, b.width, b.height); }

plane_set secondary_planes(picture_buffers& b) { return planes_of(b.secondary, b.width, b.height); }

yuv_picture picture_descriptor(picture_buffers& b) {
    const plane_set p = primary_planes(b);
    const plane_set s = secondary_planes(b);
    yuv_picture pic;
    yuv_plane* out[3] = {&pic.y, &pic.u, &pic.v};
    for (int i = 0; i < 3; ++i) {
        out[i]->stride = p.plane[i].stride;
        out[i]->rows = p.plane[i].rows;
        out[i]->primary = p.plane[i].data;
        out[i]->secondary = s.plane[i].data;
    }
    return pic;
}

void fill_beyond_picture(const plane_set& planes, int32_t width, int32_t height, bool interlaced) {
    fill_plane_beyond(planes.plane[0], width, height, interlaced);
    for (int i = 1; i < 3; ++i)
        fill_plane_beyond(planes.plane[i], chroma_extent(width), chroma_extent(height), interlaced);
}

void fill_beyond_picture_grey(const plane_set& planes, int32_t width, int32_t height) {
    for (int i = 0; i < 3; ++i) {
        const plane_view& p = planes.plane[i];
        const int32_t w = i == 0 ? width : chroma_extent(width);
        const int32_t h = i == 0 ? height : chroma_extent(height);
        for (int32_t r = 0; r < p.rows; ++r) {
            const int32_t from = r < h ? w : 0;
            std::memset(p.row(r) + from, 128, static_cast<size_t>(p.stride - from));
        }
    }
}
