// Creating, configuring and destroying a resampler context.
#include <algorithm>
#include <new>

#include "dsp_resample.h"

namespace dsp_internal {

namespace {

// Returned for settings that are not accepted, as distinct from -1 for a null context.
constexpr int32_t refused = -2;

// An axis that keeps its size conflicts with nothing: 100x50 to 100x80 passes, while 100x50 to
// 80x60 is refused.
bool shrinks_one_grows_other(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h) {
    return (in_w > out_w && in_h < out_h) || (in_w < out_w && in_h > out_h);
}

bool any_below_one(int32_t a, int32_t b, int32_t c, int32_t d) {
    return a < 1 || b < 1 || c < 1 || d < 1;
}

bool is_dyadic_factor(int32_t q) { return q == 1 || q == 2 || q == 4 || q == 8; }

// One factor of 1, 2, 4 or 8 that takes the smaller size exactly to the
// larger one in both directions. Products are formed in 64 bits so that no
// size can make them wrap.
bool has_dyadic_factor(int32_t small_w, int32_t small_h, int32_t large_w, int32_t large_h) {
    // The division truncates, so the factor is multiplied back to catch a remainder: 100 to 250
    // gives 2, and 200 is not 250. Callers have already refused sizes below 1, so the divisor is
    // not zero.
    const int32_t q = large_w / small_w;
    return is_dyadic_factor(q) && int64_t{q} * small_w == large_w &&
           int64_t{q} * small_h == large_h;
}

// The host's window must lie in the larger picture and cover the smaller one
// (exactly, for the crop method, which moves it without filtering).
bool window_fits(const resample_ctx& ctx) {
    const resample_geometry& g = ctx.geometry;
    // Taking the minimum and maximum per axis finds the smaller and larger picture in either
    // direction, because sizes that shrink on one axis and grow on the other were refused earlier.
    const int32_t small_w = std::min(g.in_width, g.out_width);
    const int32_t small_h = std::min(g.in_height, g.out_height);
    const int32_t large_w = std::max(g.in_width, g.out_width);
    const int32_t large_h = std::max(g.in_height, g.out_height);
    if (ctx.method == RESAMPLE_CROP && (small_w != g.window_width || small_h != g.window_height)) {
        return false;
    }
    // The sums are formed in 64 bits so that a large offset cannot wrap and appear to fit. In a
    // picture 1920 wide, a window of width 1820 fits at left 100 but not at 101.
    return g.window_left >= 0 && g.window_top >= 0 && small_w <= g.window_width &&
           small_h <= g.window_height &&
           int64_t{large_w} >= int64_t{g.window_left} + g.window_width &&
           int64_t{large_h} >= int64_t{g.window_top} + g.window_height;
}

void translate_field_mode(resample_ctx& ctx) {
    resample_geometry& g = ctx.geometry;
    // Reads the direction that set_param has just worked out, so this must run after enlarging is
    // updated.
    const bool reducing = ctx.enlarging == 0;
    switch (ctx.field_mode) {
        case 1:
            g.lo_progressive = 0;
            g.hi_progressive = 0;
            break;
        case 2:
        case 3:
            g.hi_progressive = 0;
            // Modes 2 and 3 differ only when reducing, where mode 3 selects the bottom field; when
            // enlarging they set the same flags.
            if (reducing) {
                g.hi_is_field = 1;
                g.hi_bottom_field = ctx.field_mode == 3 ? 1 : 0;
            }
            break;
        case 4:
        case 5:
            g.lo_progressive = 0;
            g.lo_is_field = 1;
            break;
        default:
            break;
    }
}

}  // namespace

}  // namespace dsp_internal

// The exported functions stay at global scope, where the public header
// declares them.
using namespace dsp_internal;

extern "C" resample_ctx* dsp_resample_init(int32_t in_width, int32_t in_height,
                                           int32_t out_width, int32_t out_height) {
    if (any_below_one(in_width, in_height, out_width, out_height) ||
        shrinks_one_grows_other(in_width, in_height, out_width, out_height)) {
        return nullptr;
    }
    resample_ctx* ctx = new resample_ctx{};
    ctx->reserved_flags[0] = 1;
    ctx->reserved_flags[1] = 1;
    ctx->needs_scaling = 1;
    ctx->configured = 1;
    ctx->method = RESAMPLE_GENERIC;
    resample_geometry& g = ctx->geometry;
    g.hi_progressive = 1;
    g.lo_progressive = 1;
    g.in_width = in_width;
    g.in_height = in_height;
    g.out_width = out_width;
    g.out_height = out_height;
    g.out_chroma_phase_x = -1;
    g.in_chroma_phase_x = -1;
    // Equal sizes count as not enlarging.
    ctx->enlarging = (in_width < out_width || in_height < out_height) ? 1 : 0;
    // The initial window spans the whole larger picture, with its offsets left as the
    // value-initialised context has them.
    g.window_width = std::max(in_width, out_width);
    g.window_height = std::max(in_height, out_height);
    return ctx;
}

extern "C" int32_t dsp_resample_set_param(resample_ctx* ctx, int32_t in_width, int32_t in_height,
                                          int32_t out_width, int32_t out_height) {
    if (ctx == nullptr) return -1;
    resample_geometry& g = ctx->geometry;
    g.in_width = in_width;
    g.in_height = in_height;
    g.out_width = out_width;
    g.out_height = out_height;
    if (any_below_one(in_width, in_height, out_width, out_height) ||
        shrinks_one_grows_other(in_width, in_height, out_width, out_height)) {
        return refused;
    }
    ctx->configured = 1;
    // Methods numbered above RESAMPLE_CROP are for enlarging only, so a reduction on either axis
    // is refused.
    if (ctx->method > RESAMPLE_CROP && (in_width > out_width || in_height > out_height)) {
        return refused;
    }
    if (ctx->method != RESAMPLE_CROP) {
        ctx->needs_scaling = 1;
        // The dyadic test, the window defaults and the field mode step come later because the
        // first and last of them depend on this direction.
        ctx->enlarging = (in_width < out_width || in_height < out_height) ? 1 : 0;
    }
    if (ctx->method == RESAMPLE_DYADIC) {
        // The smaller size has to go first, so the arguments swap when reducing.
        const bool ok = ctx->enlarging != 0
                            ? has_dyadic_factor(in_width, in_height, out_width, out_height)
                            : has_dyadic_factor(out_width, out_height, in_width, in_height);
        if (!ok) return refused;
    }
    if (ctx->window_override == 1) {
        if (ctx->method == RESAMPLE_DYADIC) return refused;
        if (ctx->method == RESAMPLE_CROP && in_width < out_width) return refused;
        // Locking the window keeps the default step further down from overwriting the host's own
        // values. Only window mode 1 is tested against the picture sizes; mode 2 is accepted
        // without that test, and other modes are refused.
        ctx->window_locked = 1;
        if (g.window_mode == 1) {
            if (!window_fits(*ctx)) return refused;
        } else if (g.window_mode != 2) {
            return refused;
        }
    }
    if (ctx->zero_chroma_phase == 1) {
        // Only the generic method takes this request, which replaces all four phases, including
        // the -1 horizontal ones set at creation.
        if (ctx->method != RESAMPLE_GENERIC) return refused;
        g.out_chroma_phase_x = 0;
        g.out_chroma_phase_y = 0;
        g.in_chroma_phase_x = 0;
        g.in_chroma_phase_y = 0;
    }
    if (ctx->check_field_mode == 1) {
        if (ctx->method != RESAMPLE_GENERIC) return refused;
        ctx->needs_scaling = 1;
        if (ctx->field_mode < 0 || ctx->field_mode > 5) return refused;
    }
    // Crop moves samples without scaling, so its default window has the smaller size; the other
    // methods work on the larger one. For 1920x1080 to 1280x720 that is 1280x720 for crop and
    // 1920x1080 otherwise.
    if (ctx->window_locked == 0) {
        if (ctx->method == RESAMPLE_CROP) {
            g.window_width = std::min(in_width, out_width);
            g.window_height = std::min(in_height, out_height);
        } else {
            g.window_width = std::max(in_width, out_width);
            g.window_height = std::max(in_height, out_height);
        }
    }
    // Field modes belong to the generic method, so the others finish here with their field flags
    // untouched.
    if (ctx->method != RESAMPLE_GENERIC) return 0;
    translate_field_mode(*ctx);
    return 0;
}

extern "C" int32_t dsp_resample_destroy(resample_ctx* ctx) {
    if (ctx == nullptr) return -1;
    // Every work set lives inside one dsp_resample call; the record in the
    // context is never filled by the library, so whatever a host wrote there
    // is not the library's to free.
    delete ctx;
    return 0;
}
