// A vector load the compiler keeps as an instruction of its own. Include only
// from files compiled for AVX2.
//
// Left to itself the compiler folds a load that feeds two instructions (the
// low and the high unpack of a pair of rows, typically) into each of them as
// a memory operand: the data is then loaded twice, and on the machines we
// timed such loops ran markedly slower than with one plain load. The empty
// asm makes the loaded value opaque, so it cannot be folded.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace dsp_internal {

inline __m256i load_unfolded(const void* p) {
    __m256i v = _mm256_loadu_si256(static_cast<const __m256i*>(p));
    __asm__("" : "+x"(v));
    return v;
}

}  // namespace dsp_internal
