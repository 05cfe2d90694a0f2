// Views of picture planes, and plain plane buffers of an even-sized picture
// for tools that hold one frame: Y holds H rows of W bytes, U and V H/2 rows
// of W/2 bytes, each plane with a primary and, on request, a secondary buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>


struct plane_view {
    uint8_t* data = nullptr;
    int32_t stride = 0;
    int32_t rows = 0;
    uint8_t* row(int32_t r) const { return data + static_cast<size_t>(r) * stride; }
};

struct plane_set {
    plane_view plane[3];  // Y, U, V
};

struct picture_buffers {
    int32_t width = 0;   // W, even
    int32_t height = 0;  // H, even
    std::vector<uint8_t> primary[3];
    std::vector<uint8_t> secondary[3];  // empty unless requested
};

picture_buffers make_picture_buffers(int32_t width, int32_t height, bool with_secondary);
plane_set primary_planes(picture_buffers& buffers);
plane_set secondary_planes(picture_buffers& buffers);
int64_t picture_buffer_bytes(int32_t width, int32_t height, bool with_secondary);

// Chroma plane size of a picture of w x h luma samples: odd sizes round up,
// as Y4M stores them.
inline int32_t chroma_extent(int32_t luma) { return (luma + 1) / 2; }
