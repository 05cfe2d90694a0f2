// FFmpeg's libswscale, one thread, with and without its exact-rounding flags.
extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>

#include "peers.h"

namespace {

// Appends one method to out, or leaves out as it was when the context cannot be allocated or
// initialised, so a refused variant has no row in the results.
void add_method(const peer_geometry& g, const char* name, int flags,
                std::vector<peer_method>& out) {
    SwsContext* raw = sws_alloc_context();
    if (raw == nullptr) return;
    // A std::function must be copyable, so the lambda below shares the context instead of owning
    // it alone; the last copy of the method frees it. The early return on refusal frees it too.
    std::shared_ptr<SwsContext> ctx(raw, [](SwsContext* c) { sws_freeContext(c); });
    // The options must be set before sws_init_context, which builds the filters for exactly these
    // sizes. The images scaled later have to match them.
    av_opt_set_int(raw, "srcw", g.src_width, 0);
    av_opt_set_int(raw, "srch", g.src_height, 0);
    av_opt_set_int(raw, "src_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(raw, "dstw", g.dst_width, 0);
    av_opt_set_int(raw, "dsth", g.dst_height, 0);
    av_opt_set_int(raw, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(raw, "sws_flags", flags, 0);
    // Versions with slice threading take a thread count; one keeps the
    // comparison single-threaded. Older versions have no threads at all.
    av_opt_set_int(raw, "threads", 1, 0);
    if (sws_init_context(raw, nullptr, nullptr) < 0) {
        std::fprintf(stderr, "libswscale %s refused\n", name);
        return;
    }
    const int src_height = g.src_height;
    // One call passes the whole picture as a single slice, from row 0 to src_height. For one field
    // of a 1080-row frame the geometry says 540 rows and the view's stride is doubled, so the
    // scaler steps over the other field. The fourth plane stays null because YUV420P has three.
    out.push_back({name, [ctx, src_height](const peer_image& s, const peer_image& d) {
                       const uint8_t* const src[4] = {s.plane[0], s.plane[1], s.plane[2], nullptr};
                       const int src_stride[4] = {static_cast<int>(s.stride[0]),
                                                  static_cast<int>(s.stride[1]),
                                                  static_cast<int>(s.stride[2]), 0};
                       uint8_t* const dst[4] = {d.plane[0], d.plane[1], d.plane[2], nullptr};
                       const int dst_stride[4] = {static_cast<int>(d.stride[0]),
                                                  static_cast<int>(d.stride[1]),
                                                  static_cast<int>(d.stride[2]), 0};
                       sws_scale(ctx.get(), src, src_stride, 0, src_height, dst, dst_stride);
                   }});
}

}  // namespace

std::vector<peer_method> swscale_methods(const peer_geometry& g) {
    std::vector<peer_method> out;
    // These flags ask for accurate rounding and bit-exact output, which can rule out faster code,
    // so each filter is timed both ways.
    const int exact = SWS_ACCURATE_RND | SWS_BITEXACT;
    add_method(g, "libswscale lanczos", SWS_LANCZOS, out);
    add_method(g, "libswscale bicubic", SWS_BICUBIC, out);
    add_method(g, "libswscale lanczos exact", SWS_LANCZOS | exact, out);
    add_method(g, "libswscale bicubic exact", SWS_BICUBIC | exact, out);
    return out;
}
