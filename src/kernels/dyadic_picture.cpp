// Placeholder until this resampler lands: the extent refuses every geometry,
// so the driver returns -2 and touches nothing.
#include "core/routines.h"

bool dyadic_extent(const resample_geometry&, const picture_planes&, bool, work_extent&) { return false; }

void dyadic_upsample_picture(const resample_geometry&, work_buffers&, const picture_planes&) {}
void dyadic_downsample_picture(const resample_geometry&, work_buffers&, const picture_planes&) {}
