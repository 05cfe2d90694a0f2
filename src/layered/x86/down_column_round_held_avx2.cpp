// The field prefilter's rounding column kernel for a fixed count of pairs.
//
// The generic loop walks the pair list for every 32 columns, reloading each
// row pointer and weight from memory; with the count known at compile time
// the rows and weights live in named variables (the loop the reduction's
// column sums use too, pair_columns_avx2.h), and the loop body is only
// the loads, unpacks, multiplies and adds. Same arithmetic as the generic
// kernel: vpmaddubsw sums of sample pairs inside 16 bits (the pair
// contract), wrapping adds, an arithmetic shift by 6 and a saturating pack.
#include <immintrin.h>

#include <cstddef>

#include "layered/down_kernels.h"
#include "layered/x86/down_column_round_held_x86.h"
#include "layered/x86/down_kernels_x86.h"
#include "layered/x86/pair_columns_avx2.h"

namespace dsp_internal {

namespace {

// Blocks of 32 columns, rounded and packed; returns the first column it
// leaves.
template <int32_t pairs>
__attribute__((noinline)) int32_t round_blocks(const uint8_t* const* rows, const int8_t* taps,
                                               int32_t count, uint8_t* out) {
    __m256i weights[pairs];
    pair_weights(taps, pairs, weights);
    // The pack works within each 128-bit half, as the unpacks did, so the
    // columns come out in order.
    return fixed_pair_blocks<pairs>(
        rows, weights, _mm256_set1_epi16(32), count, [out](int32_t c, __m256i low, __m256i high) {
            const __m256i bytes =
                _mm256_packus_epi16(_mm256_srai_epi16(low, 6), _mm256_srai_epi16(high, 6));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), bytes);
        });
}

}  // namespace

void down_column_round_held_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                                 int32_t count, uint8_t* out) {
    int32_t c = 0;
    switch (pairs) {
        case 4:
            c = round_blocks<4>(rows, taps, count, out);
            break;
        case 5:
            c = round_blocks<5>(rows, taps, count, out);
            break;
        case 6:
            c = round_blocks<6>(rows, taps, count, out);
            break;
        default:
            break;
    }
    if (c >= count) return;
    const uint8_t* rest[2 * down_max_pairs];
    for (int32_t j = 0; j < 2 * pairs; ++j) rest[j] = rows[j] + c;
    down_column_round_avx2(rest, taps, pairs, count - c, out + c);
}

}  // namespace dsp_internal
