/*
 * dsp_resample: resampling of planar YUV 4:2:0 8-bit pictures.
 *
 * A host creates a context for an input and an output size, may write the
 * control fields of the context record directly (method, field mode, window,
 * chroma phases, flags), calls dsp_resample_set_param to validate them and
 * derive the rest, then calls dsp_resample once per picture. The picture is
 * resampled in place in the host's plane buffers.
 *
 * Return codes: 0 success, -1 a null argument, -2 a refused parameter
 * combination. dsp_resample_init returns NULL instead.
 *
 * Memory: the library allocates with the C++ standard allocator. When a
 * request cannot be met, std::bad_alloc leaves the exported function; nothing
 * is leaked and the caller's planes and context are unchanged. A C host that
 * cannot catch it should keep picture sizes within available memory.
 *
 * The layout of every record below is part of the ABI.
 */
#ifndef DSP_RESAMPLE_H
#define DSP_RESAMPLE_H

#include <stdint.h>

#if defined(_WIN32)
#define DSP_RESAMPLE_API __declspec(dllexport)
#elif defined(__GNUC__)
#define DSP_RESAMPLE_API __attribute__((visibility("default")))
#else
#define DSP_RESAMPLE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Resampling methods (resample_ctx.method). */
#define RESAMPLE_GENERIC 0 /* arbitrary ratio, layered 12-tap / 4-tap filters */
#define RESAMPLE_DYADIC 1  /* exactly 2, 4 or 8 in both directions */
#define RESAMPLE_CROP 2    /* crop to the window, or pad into grey */
#define RESAMPLE_LANCZOS 3 /* enlargement with a Lanczos-3 kernel */
#define RESAMPLE_SIXTAP 4  /* enlargement with six-tap eighth samples */

/* The per-call integer work set. Only used inside dsp_resample; the copy in
 * resample_ctx is never filled, read or freed by the library. */
typedef struct work_buffers {
    int32_t stride;        /* row length of picture, in ints */
    int32_t *picture;      /* one plane being filtered */
    int32_t *line;         /* one line of input or results */
    int32_t *kernel_table; /* 512-entry Lanczos-3 kernel in 4096ths */
    int32_t *aux1;         /* line scratch */
    int32_t *aux2;         /* line scratch */
    int32_t *aux3;         /* line scratch */
    int32_t *line_out;     /* output line */
} work_buffers;

/* The block of context fields that every call copies and hands to the
 * resampling routines. Sizes and window values are in luma samples. */
typedef struct resample_geometry {
    int32_t window_mode;       /* host: with window_override 1: 1 validate, 2 keep */
    int32_t level;             /* host: above 30 the layered shifts follow the sizes */
    uint8_t hi_progressive;    /* host: the larger picture is a progressive frame */
    uint8_t hi_is_field;       /* host: the larger picture is a single field */
    uint8_t hi_bottom_field;   /* host: that field is the bottom field */
    uint8_t reserved_hi;
    int32_t out_width;         /* output luma width */
    int32_t out_height;        /* output luma height */
    int32_t reserved_out[2];
    int32_t out_chroma_phase_x; /* host: chroma phase of the picture produced */
    int32_t out_chroma_phase_y;
    int32_t window_width;      /* host: window in the larger picture */
    int32_t window_height;
    int32_t window_left;
    int32_t window_top;
    int32_t in_chroma_phase_x; /* host: chroma phase of the picture read */
    int32_t in_chroma_phase_y;
    uint8_t lo_progressive;    /* host: the smaller picture is a progressive frame */
    uint8_t lo_is_field;       /* host: the smaller picture is a single field */
    uint8_t lo_bottom_field;   /* host: that field is the bottom field */
    uint8_t reserved_lo;
    int32_t in_width;          /* input luma width */
    int32_t in_height;         /* input luma height */
    int32_t reserved_in[2];
} resample_geometry;

/* The resampler context. Fields marked host are control fields the host may
 * write between dsp_resample_init and dsp_resample_set_param. */
typedef struct resample_ctx {
    int32_t reserved_words[4];
    uint8_t reserved_flags[2];
    int32_t method;            /* host: RESAMPLE_* */
    int32_t field_mode;        /* host: 0..5 */
    uint8_t needs_scaling;     /* rewritten by every dsp_resample call */
    uint8_t enlarging;         /* output larger than input in some dimension */
    uint8_t window_override;   /* host: 1 = the host supplies the window */
    uint8_t zero_chroma_phase; /* host: 1 = set_param zeroes the four phases */
    uint8_t window_locked;     /* set once window_override is honoured; never cleared */
    uint8_t reserved_flag;
    uint8_t configured;
    uint8_t check_field_mode;  /* host: 1 = set_param checks field_mode */
    resample_geometry geometry;
    work_buffers work;
} resample_ctx;

/* One plane of the host's picture. */
typedef struct yuv_plane {
    int32_t stride;      /* ignored by dsp_resample; see the buffer contract */
    int32_t rows;        /* ignored by dsp_resample */
    uint8_t *primary;    /* input before the call, output after it */
    uint8_t *secondary;  /* second buffer, field modes 4 and 5 only */
} yuv_plane;

typedef struct yuv_picture {
    yuv_plane y;
    yuv_plane u;
    yuv_plane v;
} yuv_picture;

/* Creates a context for in -> out. Returns NULL when any size is below 1 or
 * when one dimension shrinks while the other grows. The window is the larger
 * picture, method RESAMPLE_GENERIC, field mode 0, horizontal chroma phases -1. */
DSP_RESAMPLE_API resample_ctx *dsp_resample_init(int32_t in_width, int32_t in_height,
                                                 int32_t out_width, int32_t out_height);

/* Stores the new sizes, validates the control fields and derives the rest.
 * Returns 0, -1 for a NULL ctx, or -2 when refused; a refused call keeps the
 * new sizes and every field written before the failing test, and the context
 * must be set again before the next dsp_resample. Refused: sizes below 1, one
 * dimension shrinking while the other grows, methods 3 and 4 reducing, method
 * 1 without one factor of 1, 2, 4 or 8 in both directions, window_override
 * with method 1, with method 2 enlarging, or with a window_mode other than 1
 * or 2, window_mode 1 with a window that does not fit (left, top >= 0; the
 * smaller picture no larger than the window, equal to it for method 2; the
 * window inside the larger picture), zero_chroma_phase or check_field_mode
 * with a method other than 0, check_field_mode with field_mode outside 0..5. */
DSP_RESAMPLE_API int32_t dsp_resample_set_param(resample_ctx *ctx, int32_t in_width,
                                                int32_t in_height, int32_t out_width,
                                                int32_t out_height);

/* Resamples one picture in place and stores the output size of this call
 * through out_width and out_height.
 *
 * Reported size: when a reducing context scales with a method other than
 * RESAMPLE_DYADIC (method 0 always scales; the others unless the window
 * equals the smaller picture, which crops instead), the requested size
 * rounded up to a multiple of 16, the height to 32 for an interlaced output
 * (960x540 reports 960x544); only the part inside the buffers is stored.
 * Otherwise (enlarging, cropping, RESAMPLE_DYADIC) the requested size.
 *
 * Buffer contract: with W = max(in_width, out_width) and H = max(in_height,
 * out_height) of the context, each Y buffer holds H rows of W bytes (stride
 * W), each U and V buffer H >> 1 rows of W >> 1 bytes. The input sits at the
 * top-left before the call, the output after it. secondary buffers are needed
 * for field modes 4 and 5 only: in a reduction primary and secondary hold two
 * progressive frames and primary receives the interlaced frame; in an
 * enlargement primary holds the interlaced frame and each buffer receives a
 * progressive frame made from one field. No byte outside these areas is read
 * or written, whatever the context holds, even when a host wrote fields
 * without dsp_resample_set_param.
 *
 * Returns:
 *   0   done.
 *   -1  ctx, picture, out_width or out_height is NULL, or a plane buffer the
 *       call needs (every primary; every secondary in field modes 4 and 5).
 *   -2  the context holds something no routine can serve: an input or
 *       output size or a window extent below 1 (with every method), a crop
 *       window that leaves the buffers, values whose 32-bit arithmetic would
 *       overflow, or a work set out of proportion with the picture sizes.
 *       Nothing is touched: not the planes, not the context, not the sizes.
 *       (The window rescaling of the alignment overflows, for example, for
 *       a 2:1 reduction of a picture 65536 or more samples wide.)
 * Raises std::bad_alloc when the work set (about one int per sample of the
 * larger picture, never more than (4 W + 64) x (4 H + 64) ints; one above
 * 4 GiB, e.g. 60000 x 60000, fails without being requested) cannot be
 * allocated; planes and context are then unchanged and the call may be
 * retried.
 *
 * Precision: with level 30 or less the layered methods use 16 fractional
 * bits, so for windows of 32768 samples or more the positions wrap modulo
 * 2^32 (defined, but not a useful picture); level above 30 fits the shifts to
 * the window instead. The only context field a call writes is
 * needs_scaling. Contexts are independent; one context must not be used by
 * two threads at once. */
DSP_RESAMPLE_API int32_t dsp_resample(resample_ctx *ctx, yuv_picture *picture,
                                      int32_t *out_width, int32_t *out_height);

/* Frees the context, and nothing else: pointers a host wrote into its work
 * record stay the host's. Returns 0, or -1 for a NULL ctx. */
DSP_RESAMPLE_API int32_t dsp_resample_destroy(resample_ctx *ctx);

#ifdef __cplusplus
}
#endif

#endif /* DSP_RESAMPLE_H */
