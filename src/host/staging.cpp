/*
 * Sizes the planes a library call works in, hands them out as pointer-and-stride views, and copies
 * and pads pictures through those views. A view owns nothing and holds only while the vectors
 * behind it are neither reassigned nor destroyed. The picture has to be in place at the top left
 * before padding, because the edge fills read its last column and rows.
 */
#include "host/staging.h"

#include <algorithm>
#include <cstring>

namespace dsp_host {

void make_contract_buffers(contract_buffers& b, const library_call& call, bool with_secondary) {
    b.width = std::max(call.in_width, call.out_width);
    b.height = std::max(call.in_height, call.out_height);
    const size_t luma = static_cast<size_t>(b.width) * b.height;
    // Halving rounds down here while chroma_extent rounds up, so the two agree only for even
    // buffer sizes: 6 gives 3 both ways, 5 would give 2 against 3.
    const size_t chroma = static_cast<size_t>(b.width >> 1) * (b.height >> 1);
    for (int i = 0; i < 3; ++i) {
        b.primary[i].assign(i == 0 ? luma : chroma, 0);
        if (with_secondary) b.secondary[i].assign(i == 0 ? luma : chroma, 0);
    }
}

namespace {

picture_view view_of_planes(std::vector<uint8_t> (&planes)[3], int32_t width) {
    picture_view v;
    for (int i = 0; i < 3; ++i) {
        // A plane that was never allocated, such as a secondary one of a one-frame call, gives a
        // null pointer.
        v.plane[i] = planes[i].empty() ? nullptr : planes[i].data();
        v.stride[i] = i == 0 ? width : width >> 1;
    }
    return v;
}

}  // namespace

picture_view primary_view(contract_buffers& b) { return view_of_planes(b.primary, b.width); }
picture_view secondary_view(contract_buffers& b) { return view_of_planes(b.secondary, b.width); }

picture_view view_of(const dsp_host_image& image) {
    picture_view v;
    for (int i = 0; i < 3; ++i) {
        v.plane[i] = image.plane[i];
        v.stride[i] = image.stride[i];
    }
    return v;
}

void copy_picture(const picture_view& from, const picture_view& to, int32_t width, int32_t height) {
    for (int i = 0; i < 3; ++i) {
        const int32_t w = i == 0 ? width : chroma_extent(width);
        const int32_t h = i == 0 ? height : chroma_extent(height);
        // A plane already in place is skipped, as memcpy must not be given overlapping rows.
        if (from.plane[i] == to.plane[i] && from.stride[i] == to.stride[i]) continue;
        for (int32_t r = 0; r < h; ++r)
            std::memcpy(to.plane[i] + r * to.stride[i], from.plane[i] + r * from.stride[i],
                        static_cast<size_t>(w));
    }
}

void fill_beyond(const picture_view& where, const contract_buffers& b, int32_t width,
                 int32_t height, int32_t fill_width, int32_t fill_height, pad_fill fill) {
    for (int i = 0; i < 3; ++i) {
        const bool chroma = i != 0;
        const int32_t w = chroma ? chroma_extent(width) : width;
        const int32_t h = chroma ? chroma_extent(height) : height;
        const int32_t buffer_w = chroma ? b.width >> 1 : b.width;
        const int32_t buffer_h = chroma ? b.height >> 1 : b.height;
        const int32_t fw = std::min(buffer_w, chroma ? (fill_width + 1) >> 1 : fill_width);
        const int32_t fh = std::min(buffer_h, chroma ? (fill_height + 1) >> 1 : fill_height);
        uint8_t* base = where.plane[i];
        const ptrdiff_t stride = where.stride[i];
        if (fill == pad_fill::grey) {
            // Only what the library reads: it writes every output sample.
            for (int32_t r = 0; r < fh; ++r) {
                uint8_t* row = base + r * stride;
                // Rows beside the picture start after its last column; rows below it are grey from
                // column 0.
                const int32_t from = r < h ? w : 0;
                if (from < fw) std::memset(row + from, 128, static_cast<size_t>(fw - from));
            }
            continue;
        }
        for (int32_t r = 0; r < h; ++r) {
            uint8_t* row = base + r * stride;
            if (fw > w) std::memset(row + w, row[w - 1], static_cast<size_t>(fw - w));
        }
        // The rows below are copied after the right side is padded, so the corner gets filled as
        // well.
        const int32_t row_bytes = std::max(fw, w);
        for (int32_t r = h; r < fh; ++r) {
            int32_t source = h - 1;
            // With h = 6, row 6 copies row 4 and row 7 copies row 5. A one-row picture has no
            // second field and repeats its only row.
            if (fill == pad_fill::edge_per_field && h >= 2) {
                // The last row of the same field.
                source = ((h - 1) & 1) == (r & 1) ? h - 1 : h - 2;
            }
            std::memcpy(base + r * stride, base + source * stride, static_cast<size_t>(row_bytes));
        }
    }
}

}  // namespace dsp_host
