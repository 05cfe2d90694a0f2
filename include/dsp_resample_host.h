/*
 * dsp_resample_host: exact resizing of planar YUV 4:2:0 8-bit frames at any
 * size, on top of dsp_resample.
 *
 * The core library resamples in place in buffers of its own contract, aligns
 * the smaller picture to whole macroblocks and scales whole windows. This
 * layer turns that into what a video application expects: a source frame
 * with any strides and any size from 1 to 16384 per side (odd sizes
 * included), an output frame of exactly the size asked for, and an output
 * sampling grid that is the centre-aligned mapping
 *     x_in = (x_out + 1/2) * in / out - 1/2
 * (chroma by the sitings given), as ffmpeg and zimg use it. It pads the
 * source by edge replication, picks padded sizes and windows whose ratio is
 * in : out, runs large reductions as stages of at most 2x, runs a reduction
 * in one direction and an enlargement in the other as two calls, and crops.
 *
 * Usage: fill a dsp_host_settings with dsp_host_settings_init and write the
 * fields to change; dsp_host_plan_create checks them and plans the library
 * calls; dsp_host_worker_create makes the contexts and staging buffers for
 * one thread; dsp_host_resize runs the plan on a frame. A plan is read only
 * after creation and may be shared by threads; a worker must not be used by
 * two threads at once (make one per thread).
 *
 * Return codes: DSP_HOST_OK, or one of the negative codes below. No function
 * throws; out of memory is a return code. Nothing is printed or logged.
 */
#ifndef DSP_RESAMPLE_HOST_H
#define DSP_RESAMPLE_HOST_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define DSP_HOST_API __declspec(dllexport)
#elif defined(__GNUC__)
#define DSP_HOST_API __attribute__((visibility("default")))
#else
#define DSP_HOST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define DSP_HOST_OK 0
#define DSP_HOST_NULL_ARGUMENT (-1) /* a required pointer is NULL */
#define DSP_HOST_REFUSED (-2)       /* settings no plan can serve (message given) */
#define DSP_HOST_NO_MEMORY (-3)     /* an allocation failed; nothing changed */

/* Methods: the core library's RESAMPLE_* numbers. */
#define DSP_HOST_GENERIC 0 /* any ratio, every field mode, chroma siting */
#define DSP_HOST_DYADIC 1  /* exactly 2, 4 or 8, the same in both directions */
#define DSP_HOST_CROP 2    /* cut the window out, or pad into grey; no filter */
#define DSP_HOST_LANCZOS 3 /* enlargement, Lanczos-3 */
#define DSP_HOST_SIXTAP 4  /* enlargement, six-tap eighth samples */

/* Field handling (generic method only, except PROGRESSIVE). */
#define DSP_HOST_PROGRESSIVE 0        /* frames stay frames */
#define DSP_HOST_INTERLACED 1         /* both fields resampled apart, output interlaced */
#define DSP_HOST_TOP_FIELD 2          /* reducing: the top field becomes a progressive frame;
                                         enlarging: a progressive frame becomes an
                                         interlaced frame on the top field's grid */
#define DSP_HOST_BOTTOM_FIELD 3       /* the same with the bottom field */
#define DSP_HOST_FRAMES_TO_FIELDS_TFF 4 /* two progressive frames -> one interlaced frame,
                                           the first giving the top field; out <= in */
#define DSP_HOST_FRAMES_TO_FIELDS_BFF 5 /* the first giving the bottom field */
#define DSP_HOST_FIELDS_TO_FRAMES_TFF 6 /* one interlaced frame -> two progressive frames,
                                           the first from the top field; out >= in, equal
                                           sizes included (a bob) */
#define DSP_HOST_FIELDS_TO_FRAMES_BFF 7 /* the first from the bottom field */

/* Chroma siting as the core library's phases, in quarters of a chroma
 * sample: x -1 left (co-sited, MPEG-2), x 0 centred (JPEG); y -1 top, y 0
 * centred, y 1 bottom. */
typedef struct dsp_host_settings {
    int32_t in_width;  /* source luma size, 1 .. 16384 each */
    int32_t in_height;
    int32_t out_width; /* output luma size, 1 .. 16384 each */
    int32_t out_height;
    int32_t method;     /* DSP_HOST_GENERIC .. DSP_HOST_SIXTAP */
    int32_t field_mode; /* DSP_HOST_PROGRESSIVE .. DSP_HOST_FIELDS_TO_FRAMES_BFF */
    int32_t in_chroma_phase_x;
    int32_t in_chroma_phase_y;
    int32_t out_chroma_phase_x;
    int32_t out_chroma_phase_y;
    int32_t level; /* passed to the core; above 30 its shifts follow the sizes */
    /* A window of the larger picture (window_width 0: none). Reducing: the
     * part of the source that becomes the whole output. Enlarging: the part
     * of the output that the whole source becomes (the rest is grey). Crop:
     * the part cut out (reducing) or where the source is placed (enlarging). */
    int32_t window_left;
    int32_t window_top;
    int32_t window_width;
    int32_t window_height;
    /* 1: a generic reduction beyond 2x in a direction is one library call
     * with the core's own filter for that ratio; 0 (default): stages of at
     * most 2x, which keep aliasing down at large ratios. */
    int32_t single_call;
    int32_t reserved[8]; /* 0 */
} dsp_host_settings;

/* Defaults: generic method, progressive, level 0, no window, cascaded
 * reductions, and the core's default sitings (x -1, y 0: left, as MPEG-2 and
 * H.264 put 4:2:0 chroma) on both sides. */
DSP_HOST_API void dsp_host_settings_init(dsp_host_settings *settings, int32_t in_width,
                                         int32_t in_height, int32_t out_width,
                                         int32_t out_height);

typedef struct dsp_host_plan dsp_host_plan;

/* Checks the settings and plans the library calls. On success *plan is a new
 * plan. DSP_HOST_REFUSED writes a one-line message naming the rule into
 * error (when error is not NULL and error_size > 0; always terminated). */
DSP_HOST_API int32_t dsp_host_plan_create(const dsp_host_settings *settings,
                                          dsp_host_plan **plan, char *error, size_t error_size);
DSP_HOST_API void dsp_host_plan_destroy(dsp_host_plan *plan);

typedef struct dsp_host_plan_info {
    int32_t frames_in;      /* source frames per dsp_host_resize: 2 for frames-to-fields */
    int32_t frames_out;     /* output frames per call: 2 for fields-to-frames */
    int32_t out_interlaced; /* the output frames are interlaced */
    int32_t out_chroma_phase_x; /* where the output's chroma really lies */
    int32_t out_chroma_phase_y;
    int32_t out_siting_exact; /* 1: those phases describe the output chroma exactly;
                                 0: no phase pair does (fixed kernels place chroma
                                 on their own grid) */
    int32_t library_calls;  /* core calls per output frame (per pair for two-frame modes) */
    int32_t geometry_exact; /* 1: the output grid is the centre-aligned mapping within
                               1/32 of a sample of the coarser grid (generic method) */
    double max_drift;       /* largest planned deviation from that mapping, in samples of
                               the coarser grid (before the core's 1/16 rounding) */
} dsp_host_plan_info;

DSP_HOST_API int32_t dsp_host_plan_get_info(const dsp_host_plan *plan, dsp_host_plan_info *info);

/* The planned library calls as text (sizes, padding, windows, stages), one
 * line each. Writes at most size bytes including the terminator and returns
 * the length of the whole text, as snprintf does. */
DSP_HOST_API size_t dsp_host_plan_describe(const dsp_host_plan *plan, char *text, size_t size);

/* A frame: three planes with their strides in bytes. The chroma planes hold
 * (w + 1) / 2 x (h + 1) / 2 samples of a w x h frame. */
typedef struct dsp_host_image {
    uint8_t *plane[3]; /* Y, U, V */
    ptrdiff_t stride[3];
} dsp_host_image;

typedef struct dsp_host_worker dsp_host_worker;

/* Contexts and staging buffers for one thread. The worker keeps its own copy
 * of the plan: the plan may be destroyed afterwards. */
DSP_HOST_API int32_t dsp_host_worker_create(const dsp_host_plan *plan, dsp_host_worker **worker);
DSP_HOST_API void dsp_host_worker_destroy(dsp_host_worker *worker);

/* Resizes source[0 .. frames_in - 1] (each in_width x in_height) into
 * output[0 .. frames_out - 1] (each out_width x out_height). Only the
 * pictures are read and written: source and output must not overlap. */
DSP_HOST_API int32_t dsp_host_resize(dsp_host_worker *worker, const dsp_host_image *source,
                                     const dsp_host_image *output);

/* Zero-copy use: dsp_host_source_frame gives the planes inside the worker
 * where source frame `index` may be written directly (in_width x in_height
 * with the strides given); dsp_host_resize_staged then resizes what was
 * written there and points result[0 .. frames_out - 1] at the output frames
 * inside the worker, valid until the next call on the worker. */
DSP_HOST_API int32_t dsp_host_source_frame(dsp_host_worker *worker, int32_t index,
                                           dsp_host_image *where);
DSP_HOST_API int32_t dsp_host_resize_staged(dsp_host_worker *worker, dsp_host_image *result);

#ifdef __cplusplus
}
#endif

#endif /* DSP_RESAMPLE_HOST_H */
