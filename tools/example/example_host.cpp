// A small host: resamples a generated picture and prints what it did.
#include <cstdio>
#include <vector>

#include "dsp_resample.h"

int main() {
    const int32_t in_w = 352, in_h = 288, out_w = 176, out_h = 144;
    resample_ctx* ctx = dsp_resample_init(in_w, in_h, out_w, out_h);
    if (ctx == nullptr) return 1;
    // Each chroma plane has a quarter of the luma samples, 25344 of 101376, and stays at zero
    // because the vectors are zero-filled.
    std::vector<uint8_t> y(static_cast<size_t>(in_w) * in_h), u(y.size() / 4), v(y.size() / 4);
    // A diagonal ramp that wraps at 256: row 2, column 251 gives 257, stored as 1.
    for (int32_t r = 0; r < in_h; ++r)
        for (int32_t c = 0; c < in_w; ++c) y[static_cast<size_t>(r) * in_w + c] = (r * 3 + c) & 0xff;
    // The picture points into the three vectors, which must stay alive and unresized during the
    // call.
    yuv_picture pic = {{in_w, in_h, y.data(), nullptr},
                       {in_w / 2, in_h / 2, u.data(), nullptr},
                       {in_w / 2, in_h / 2, v.data(), nullptr}};
    int32_t w = 0, h = 0;
    const int32_t rc = dsp_resample(ctx, &pic, &w, &h);
    std::printf("resampled %dx%d -> %dx%d (requested %dx%d), result %d\n", in_w, in_h, w, h, out_w,
                out_h, rc);
    dsp_resample_destroy(ctx);
    // The result was saved before the context was destroyed, and any nonzero value becomes exit
    // status 1.
    return rc == 0 ? 0 : 1;
}
