// The picture routines the call driver dispatches to, and what each needs of
// the work set.
//
// Every routine receives the driver's per-call geometry (read only), the work
// set and the caller's three planes with the areas it may touch. It reads the
// input at the top-left of each plane and leaves the output there, touching no
// byte outside the areas. The driver calls the matching *_extent function
// first, on the same geometry and planes: it returns false when the geometry
// cannot be served (a divisor below 1, a block that leaves the buffers), and
// otherwise the work set the routine needs (picture rows of `stride` ints: a
// routine may use rows of it as scratch within that extent).
//
// Routines allocate nothing: the work set is the call's only allocation, made
// before the context or any plane is written, so an out-of-memory exception
// leaves both unchanged.
#pragma once

#include <cstdint>

#include "dsp_resample.h"
#include "plane_area.h"

namespace dsp_internal {

// A work set of `width` x `height` picture ints with lines of
// max(width, height) ints.
struct work_extent {
    int64_t width;
    int64_t height;
};

bool crop_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need);
void crop_picture(const resample_geometry& g, work_buffers& work, const picture_planes& planes);

bool layered_downsample_extent(const resample_geometry& g, const picture_planes& planes,
                               work_extent& need);
void layered_downsample_picture(const resample_geometry& g, work_buffers& work,
                                const picture_planes& planes, uint8_t bottom_field);

bool layered_upsample_extent(const resample_geometry& g, const picture_planes& planes,
                             work_extent& need);
void layered_upsample_picture(const resample_geometry& g, work_buffers& work,
                              const picture_planes& planes, uint8_t bottom_field);

// The dyadic routines receive the sizes the context asked for, unaligned.
bool dyadic_extent(const resample_geometry& g, const picture_planes& planes, bool enlarging,
                   work_extent& need);
void dyadic_upsample_picture(const resample_geometry& g, work_buffers& work,
                             const picture_planes& planes);
void dyadic_downsample_picture(const resample_geometry& g, work_buffers& work,
                               const picture_planes& planes);

bool lanczos_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need);
void lanczos_upsample_picture(const resample_geometry& g, work_buffers& work,
                              const picture_planes& planes);

bool sixtap_extent(const resample_geometry& g, const picture_planes& planes, work_extent& need);
void sixtap_upsample_picture(const resample_geometry& g, work_buffers& work,
                             const picture_planes& planes);

}  // namespace dsp_internal
