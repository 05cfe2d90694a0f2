#include "layered/down_positions.h"

namespace dsp_internal {

void place_down_taps(const down_taps& taps, int32_t count, int32_t shift, uint32_t step,
                     uint32_t init, int32_t offset) {
    uint32_t accumulator = init;
    for (int32_t n = 0; n < count; ++n) {
        // The accumulator is unsigned and its shift logical; the difference is
        // taken modulo 2^32 and read as a signed position in sixteenths.
        const uint32_t p = (accumulator >> (shift - 4)) - static_cast<uint32_t>(offset);
        // Arithmetic shift: the floor of p / 16, also for positions left of
        // sample 0.
        taps.first[n] = (static_cast<int32_t>(p) >> 4) - 5;
        taps.phase[n] = static_cast<int32_t>(p & 15u);
        accumulator += step;
    }
}

int32_t down_window_extent(int32_t extent, int32_t before, int32_t after) {
    return static_cast<int32_t>(static_cast<uint32_t>(extent) - static_cast<uint32_t>(before) -
                                static_cast<uint32_t>(after));
}

}  // namespace dsp_internal
