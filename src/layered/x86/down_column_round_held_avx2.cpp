// The field prefilter's rounding column kernel for a fixed count of pairs.
//
// The generic loop walks the pair list for every 32 columns, reloading each
// row pointer and weight from memory; with the count known at compile time
// the rows and weights live in named variables, and the loop body is only
// the loads, unpacks, multiplies and adds. Same arithmetic as the generic
// kernel: vpmaddubsw sums of sample pairs inside 16 bits (the pair
// contract), wrapping adds, an arithmetic shift by 6 and a saturating pack.
#include <immintrin.h>

#include <cstddef>

#include "core/x86/unfolded_load.h"
#include "layered/down_kernels.h"
#include "layered/x86/down_column_round_held_x86.h"
#include "layered/x86/down_kernels_x86.h"

namespace dsp_internal {

namespace {

__m256i pair_weight(const int8_t* taps, int32_t q) {
    const auto low = static_cast<uint8_t>(taps[2 * q]);
    const auto high = static_cast<uint8_t>(taps[2 * q + 1]);
    return _mm256_set1_epi16(static_cast<short>(low | (high << 8)));
}

inline void add_pair(const uint8_t* a, const uint8_t* b, int32_t c, __m256i weight, __m256i& low,
                     __m256i& high) {
    const __m256i x = load_unfolded(a + c);
    const __m256i y = load_unfolded(b + c);
    low = _mm256_add_epi16(low, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weight));
    high = _mm256_add_epi16(high, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weight));
}

// Blocks of 32 columns; returns the first column it leaves.
template <int32_t pairs>
__attribute__((noinline)) int32_t round_blocks(const uint8_t* const* rows, const int8_t* taps,
                                               int32_t count, uint8_t* out) {
    static_assert(pairs >= 4 && pairs <= 6, "the pair counts the named rows cover");
    const uint8_t* r0 = rows[0];
    const uint8_t* r1 = rows[1];
    const uint8_t* r2 = rows[2];
    const uint8_t* r3 = rows[3];
    const uint8_t* r4 = rows[4];
    const uint8_t* r5 = rows[5];
    const uint8_t* r6 = rows[6];
    const uint8_t* r7 = rows[7];
    const uint8_t* r8 = pairs > 4 ? rows[8] : nullptr;
    const uint8_t* r9 = pairs > 4 ? rows[9] : nullptr;
    const uint8_t* r10 = pairs > 5 ? rows[10] : nullptr;
    const uint8_t* r11 = pairs > 5 ? rows[11] : nullptr;
    const __m256i start = _mm256_set1_epi16(32);
    const __m256i w0 = pair_weight(taps, 0);
    const __m256i w1 = pair_weight(taps, 1);
    const __m256i w2 = pair_weight(taps, 2);
    const __m256i w3 = pair_weight(taps, 3);
    const __m256i w4 = pairs > 4 ? pair_weight(taps, 4) : start;
    const __m256i w5 = pairs > 5 ? pair_weight(taps, 5) : start;
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        __m256i low = start;
        __m256i high = start;
        add_pair(r0, r1, c, w0, low, high);
        add_pair(r2, r3, c, w1, low, high);
        add_pair(r4, r5, c, w2, low, high);
        add_pair(r6, r7, c, w3, low, high);
        if constexpr (pairs > 4) add_pair(r8, r9, c, w4, low, high);
        if constexpr (pairs > 5) add_pair(r10, r11, c, w5, low, high);
        // The pack works within each 128-bit half, as the unpacks did, so the
        // columns come out in order.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_srai_epi16(low, 6), _mm256_srai_epi16(high, 6));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), bytes);
    }
    return c;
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
