// zimg: the filter graph API, single-threaded by design.
#include <zimg.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "peers.h"

namespace {

// Owns what one method needs for its calls. Both members start null and both free functions accept
// null, so a scaler whose graph was refused can still be destroyed.
struct zimg_scaler {
    zimg_filter_graph* graph = nullptr;
    void* scratch = nullptr;
    ~zimg_scaler() {
        zimg_filter_graph_free(graph);
        std::free(scratch);
    }
};

// Source and destination formats differ only in size, so the graph has no colour, range or depth
// conversion to do and the time is that of resizing. The subsampling values are powers of two: 1
// halves each direction, giving 640x360 chroma for 1280x720.
zimg_image_format picture_format(int width, int height) {
    zimg_image_format f;
    zimg_image_format_default(&f, ZIMG_API_VERSION);
    f.width = static_cast<unsigned>(width);
    f.height = static_cast<unsigned>(height);
    f.pixel_type = ZIMG_PIXEL_BYTE;
    f.subsample_w = 1;
    f.subsample_h = 1;
    f.color_family = ZIMG_COLOR_YUV;
    f.matrix_coefficients = ZIMG_MATRIX_BT709;
    f.transfer_characteristics = ZIMG_TRANSFER_BT709;
    f.color_primaries = ZIMG_PRIMARIES_BT709;
    f.pixel_range = ZIMG_RANGE_LIMITED;
    f.depth = 8;
    return f;
}

void add_method(const peer_geometry& g, const char* name, zimg_resample_filter_e filter,
                double taps, std::vector<peer_method>& out) {
    const zimg_image_format src = picture_format(g.src_width, g.src_height);
    const zimg_image_format dst = picture_format(g.dst_width, g.dst_height);
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.resample_filter = filter;
    // Chroma has its own filter setting; without this line it would keep the default and the
    // planes would be scaled by different filters.
    params.resample_filter_uv = filter;
    // A taps value of 0 leaves the filter parameters at the library's defaults, as the bicubic
    // method does; Lanczos passes 3.
    if (taps > 0) {
        params.filter_param_a = taps;
        params.filter_param_a_uv = taps;
    }
    params.cpu_type = ZIMG_CPU_AUTO;
    auto scaler = std::make_shared<zimg_scaler>();
    scaler->graph = zimg_filter_graph_build(&src, &dst, &params);
    size_t scratch_size = 0;
    if (scaler->graph == nullptr ||
        zimg_filter_graph_get_tmp_size(scaler->graph, &scratch_size) != ZIMG_ERROR_SUCCESS) {
        char message[256] = {};
        zimg_get_last_error(message, sizeof message);
        std::fprintf(stderr, "zimg %s refused: %s\n", name, message);
        return;
    }
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up to 64; the added
    // 64 keeps it above zero when the graph needs no scratch. 100 bytes become 128 + 64 = 192.
    scaler->scratch = std::aligned_alloc(64, (scratch_size + 63) / 64 * 64 + 64);
    out.push_back({name, [scaler](const peer_image& s, const peer_image& d) {
                       zimg_image_buffer_const in{};
                       zimg_image_buffer outb{};
                       in.version = ZIMG_API_VERSION;
                       outb.version = ZIMG_API_VERSION;
                       for (int p = 0; p < 3; ++p) {
                           in.plane[p].data = s.plane[p];
                           in.plane[p].stride = s.stride[p];
                           // This mask says that the buffer holds the whole plane, not a ring of a
                           // few lines.
                           in.plane[p].mask = ZIMG_BUFFER_MAX;
                           outb.plane[p].data = d.plane[p];
                           outb.plane[p].stride = d.stride[p];
                           outb.plane[p].mask = ZIMG_BUFFER_MAX;
                       }
                       // Copies of the method share one scratch buffer, so their calls must not
                       // overlap. The null arguments mean no callbacks for feeding or draining
                       // lines.
                       zimg_filter_graph_process(scaler->graph, &in, &outb, scaler->scratch,
                                                 nullptr, nullptr, nullptr, nullptr);
                   }});
}

}  // namespace

std::vector<peer_method> zimg_methods(const peer_geometry& g) {
    std::vector<peer_method> out;
    add_method(g, "zimg lanczos3", ZIMG_RESIZE_LANCZOS, 3.0, out);
    add_method(g, "zimg bicubic", ZIMG_RESIZE_BICUBIC, 0.0, out);
    return out;
}
