/* A C99 host of the host layer: the header compiles as C99 and a plan runs
 * end to end through the shared library. */
#include <dsp_resample_host.h>
#include <stdio.h>
#include <string.h>

/* Shrinks a flat 9x5 picture to 4x2 through settings, plan and worker, in that order, and returns
   1 at the first failure. Chroma sizes round up, so the 9x5 luma plane comes with 5x3 chroma
   planes. */
int main(void) {
    static uint8_t y[9 * 5], u[5 * 3], v[5 * 3], oy[4 * 2], ou[2], ov[2];
    dsp_host_settings s;
    dsp_host_plan *plan = NULL;
    dsp_host_worker *worker = NULL;
    dsp_host_image src, dst;
    char error[128];
    memset(y, 90, sizeof y);
    memset(u, 100, sizeof u);
    memset(v, 110, sizeof v);
    dsp_host_settings_init(&s, 9, 5, 4, 2);
    if (dsp_host_plan_create(&s, &plan, error, sizeof error) != DSP_HOST_OK) {
        fprintf(stderr, "plan refused: %s\n", error);
        return 1;
    }
    if (dsp_host_worker_create(plan, &worker) != DSP_HOST_OK) return 1;
    /* The plan is destroyed before the worker runs, so the worker must not depend on the caller's
       plan handle. */
    dsp_host_plan_destroy(plan);
    src.plane[0] = y, src.plane[1] = u, src.plane[2] = v;
    src.stride[0] = 9, src.stride[1] = 5, src.stride[2] = 5;
    dst.plane[0] = oy, dst.plane[1] = ou, dst.plane[2] = ov;
    dst.stride[0] = 4, dst.stride[1] = 2, dst.stride[2] = 2;
    if (dsp_host_resize(worker, &src, &dst) != DSP_HOST_OK) return 1;
    dsp_host_worker_destroy(worker);
    /* Checks the last sample of each output plane, index 4 * 2 - 1 = 7 for luma. */
    if (oy[7] != 90 || ou[1] != 100 || ov[1] != 110) {
        fprintf(stderr, "flat picture changed: %d %d %d\n", oy[7], ou[1], ov[1]);
        return 1;
    }
    return 0;
}
