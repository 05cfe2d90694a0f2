/* A host written in C99 against the public header only: creates a context,
 * configures a crop, resamples one picture and checks the result. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dsp_resample.h"

#define IN_W 32
#define IN_H 16
#define OUT_W 16
#define OUT_H 8

static int fail(const char *what) {
    fprintf(stderr, "c_host: %s\n", what);
    return 1;
}

int main(void) {
    static uint8_t y[IN_W * IN_H], u[(IN_W / 2) * (IN_H / 2)], v[(IN_W / 2) * (IN_H / 2)];
    yuv_picture pic;
    int32_t w = 0, h = 0, r, c;
    resample_ctx *ctx = dsp_resample_init(IN_W, IN_H, OUT_W, OUT_H);
    if (ctx == NULL) return fail("init returned NULL");
    if (ctx->enlarging != 0 || ctx->geometry.window_width != IN_W) return fail("init fields");

    for (r = 0; r < IN_H; ++r)
        for (c = 0; c < IN_W; ++c) y[r * IN_W + c] = (uint8_t)(r * IN_W + c);
    memset(u, 50, sizeof u);
    memset(v, 60, sizeof v);

    /* Crop a window at (4, 2): method 2 with the window the output size. */
    ctx->method = RESAMPLE_CROP;
    ctx->geometry.window_left = 4;
    ctx->geometry.window_top = 2;
    if (dsp_resample_set_param(ctx, IN_W, IN_H, OUT_W, OUT_H) != 0) return fail("set_param");

    memset(&pic, 0, sizeof pic);
    pic.y.primary = y;
    pic.u.primary = u;
    pic.v.primary = v;
    if (dsp_resample(ctx, &pic, &w, &h) != 0) return fail("dsp_resample");
    if (w != OUT_W || h != OUT_H) return fail("reported size");
    for (r = 0; r < OUT_H; ++r)
        for (c = 0; c < OUT_W; ++c)
            if (y[r * IN_W + c] != (uint8_t)((r + 2) * IN_W + c + 4)) return fail("cropped luma");
    if (dsp_resample(NULL, &pic, &w, &h) != -1) return fail("null context");
    if (dsp_resample_destroy(ctx) != 0) return fail("destroy");
    if (dsp_resample_destroy(NULL) != -1) return fail("destroy NULL");
    puts("c_host: ok");
    return 0;
}
