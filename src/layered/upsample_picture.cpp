// Placeholder until this resampler lands: the extent refuses every geometry,
// so the driver returns -2 and touches nothing.
#include "core/routines.h"

bool layered_upsample_extent(const resample_geometry&, const picture_planes&, work_extent&) { return false; }

void layered_upsample_picture(const resample_geometry&, work_buffers&, const picture_planes&, uint8_t) {}
