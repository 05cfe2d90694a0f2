// AVX2 row kernels of the strip-wise reduction: 32 columns or 8 to 32
// outputs per step, tails through the scalar references.
//
// Column kernels interleave two 8-bit rows byte by byte and multiply each
// pair of samples by its pair of taps with vpmaddubsw (unsigned samples,
// signed taps); the pair contract keeps every such sum inside 16 bits, so
// the instruction never saturates, and the sums of pairs wrap modulo 2^16
// like the reference. Row kernels multiply 16-bit samples by 16-bit taps with
// vpmaddwd, whose pair sums wrap modulo 2^32 in the one case that leaves 32
// bits, again like the reference.
#include <immintrin.h>

#include <cstddef>

#include "core/x86/unfolded_load.h"
#include "layered/down_kernels.h"
#include "layered/x86/down_kernels_x86.h"
#include "layered/x86/pair_columns_avx2.h"

namespace dsp_internal {

namespace {

// Both taps of pair q in every 16-bit lane: the first in the low byte, as the
// first row's sample sits in the low byte of each interleaved pair.
// Sums of columns c ... c + 31: `low` holds columns 0-7 and 16-23 of the
// block, `high` 8-15 and 24-31 (vpunpck works within each 128-bit half).
inline void column_block(const uint8_t* const* rows, const __m256i* weights, int32_t pairs,
                         int32_t c, __m256i& low, __m256i& high) {
    for (int32_t q = 0; q < pairs; ++q) {
        const __m256i a = load_unfolded(rows[2 * q] + c);
        const __m256i b = load_unfolded(rows[2 * q + 1] + c);
        low = _mm256_add_epi16(low, _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights[q]));
        high = _mm256_add_epi16(high, _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights[q]));
    }
}

// Two blocks at once, columns c ... c + 63: each row pointer and weight is
// loaded once for both.
inline void column_block_pair(const uint8_t* const* rows, const __m256i* weights, int32_t pairs,
                              int32_t c, __m256i* sums) {
    for (int32_t q = 0; q < pairs; ++q) {
        const uint8_t* ra = rows[2 * q] + c;
        const uint8_t* rb = rows[2 * q + 1] + c;
        const __m256i w = weights[q];
        const __m256i a0 = load_unfolded(ra);
        const __m256i b0 = load_unfolded(rb);
        const __m256i a1 = load_unfolded(ra + 32);
        const __m256i b1 = load_unfolded(rb + 32);
        sums[0] = _mm256_add_epi16(sums[0], _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a0, b0), w));
        sums[1] = _mm256_add_epi16(sums[1], _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a0, b0), w));
        sums[2] = _mm256_add_epi16(sums[2], _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a1, b1), w));
        sums[3] = _mm256_add_epi16(sums[3], _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a1, b1), w));
    }
}

// The fixed-pair blocks of 16-bit sums, stored in column order.
template <int32_t pairs>
__attribute__((noinline)) int32_t column_blocks_fixed(const uint8_t* const* rows,
                                                      const __m256i* weights, __m256i start,
                                                      int32_t count, int16_t* out) {
    return fixed_pair_blocks<pairs>(
        rows, weights, start, count, [out](int32_t c, __m256i low, __m256i high) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c),
                                _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 16),
                                _mm256_permute2x128_si256(low, high, 0x31));
        });
}

// The remaining columns, from column c on, through the scalar reference.
template <typename Out, typename Kernel>
void column_tail(const uint8_t* const* rows, int32_t pairs, int32_t c, int32_t count, Out* out,
                 Kernel kernel) {
    if (c >= count) return;
    const uint8_t* shifted[2 * down_max_pairs];
    for (int32_t j = 0; j < 2 * pairs; ++j) shifted[j] = rows[j] + c;
    kernel(shifted, count - c, out + c);
}

// Eight 32-bit results as eight bytes, saturated to 0 ... 255.
inline void store_8_bytes(__m256i v, uint8_t* out) {
    const __m128i words =
        _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Four vectors of eight 32-bit results as 32 bytes in order, saturated to
// 0 ... 255. The packs work within each 128-bit half; the permutation puts
// the 4-byte groups back in order.
inline void store_32_bytes(__m256i a, __m256i b, __m256i c, __m256i d, uint8_t* out) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(packed, order));
}

}  // namespace

void down_column_sums_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                           int16_t bias, int32_t count, int16_t* out) {
    __m256i weights[down_max_pairs];
    pair_weights(taps, pairs, weights);
    const __m256i start = _mm256_set1_epi16(bias);
    int32_t c = 0;
    switch (pairs) {
        case 4:
            c = column_blocks_fixed<4>(rows, weights, start, count, out);
            break;
        case 5:
            c = column_blocks_fixed<5>(rows, weights, start, count, out);
            break;
        case 6:
            c = column_blocks_fixed<6>(rows, weights, start, count, out);
            break;
        default:
            break;
    }
    for (; c + 64 <= count; c += 64) {
        __m256i sums[4] = {start, start, start, start};
        column_block_pair(rows, weights, pairs, c, sums);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c),
                            _mm256_permute2x128_si256(sums[0], sums[1], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 16),
                            _mm256_permute2x128_si256(sums[0], sums[1], 0x31));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 32),
                            _mm256_permute2x128_si256(sums[2], sums[3], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 48),
                            _mm256_permute2x128_si256(sums[2], sums[3], 0x31));
    }
    for (; c + 32 <= count; c += 32) {
        __m256i low = start;
        __m256i high = start;
        column_block(rows, weights, pairs, c, low, high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c),
                            _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 16),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    column_tail(rows, pairs, c, count, out, [&](const uint8_t* const* r, int32_t n, int16_t* o) {
        down_column_sums_c(r, taps, pairs, bias, n, o);
    });
}

void down_column_round_avx2(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                            int32_t count, uint8_t* out) {
    __m256i weights[down_max_pairs];
    pair_weights(taps, pairs, weights);
    const __m256i start = _mm256_set1_epi16(32);
    int32_t c = 0;
    for (; c + 32 <= count; c += 32) {
        __m256i low = start;
        __m256i high = start;
        column_block(rows, weights, pairs, c, low, high);
        // Arithmetic shifts; the pack clips to 0 ... 255 and, working within
        // each half, restores the column order.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_srai_epi16(low, 6), _mm256_srai_epi16(high, 6));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), bytes);
    }
    column_tail(rows, pairs, c, count, out, [&](const uint8_t* const* r, int32_t n, uint8_t* o) {
        down_column_round_c(r, taps, pairs, n, o);
    });
}

void down_halve_row_avx2(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                         int32_t count, uint8_t* out) {
    __m256i weights[down_max_pairs];
    for (int32_t q = 0; q < pairs; ++q) {
        const auto low = static_cast<uint16_t>(taps[2 * q]);
        const auto high = static_cast<uint16_t>(taps[2 * q + 1]);
        weights[q] = _mm256_set1_epi32(static_cast<int>(low | (uint32_t{high} << 16)));
    }
    const __m256i start = _mm256_set1_epi32(bias);
    // Eight outputs from n on: lane i pairs samples 2(n + i) + 2q and the
    // next one, which is what pair q of output n + i weighs.
    auto eight = [&](int32_t n) {
        __m256i acc = start;
        for (int32_t q = 0; q < pairs; ++q) {
            const __m256i v =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * n + 2 * q));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(v, weights[q]));
        }
        return _mm256_srai_epi32(acc, 14);
    };
    int32_t n = 0;
    for (; n + 32 <= count; n += 32) {
        store_32_bytes(eight(n), eight(n + 8), eight(n + 16), eight(n + 24), out + n);
    }
    for (; n + 8 <= count; n += 8) store_8_bytes(eight(n), out + n);
    if (n < count) down_halve_row_c(src + 2 * n, taps, pairs, bias, count - n, out + n);
}

void down_filter_row_avx2(const int16_t* src, const int32_t* first, const int32_t* phase,
                          const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                          uint8_t* out) {
    const __m256i start = _mm256_set1_epi32(bias);
    auto products = [&](int32_t n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + first[n]));
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps[phase[n]]));
        return _mm256_madd_epi16(v, k);
    };
    // Eight outputs from n on. Interleaving two outputs' products and adding
    // the halves leaves, per 128-bit half, their sums over 4 of the 8 lanes;
    // two more rounds leave in each half the partial sums of outputs 0-3
    // (`a`) and 4-7 (`b`) over taps 0-7 and 8-15, and adding the halves
    // completes them. Plain unpacks and adds: cheaper than horizontal adds.
    auto fold = [](__m256i x, __m256i y) {
        return _mm256_add_epi32(_mm256_unpacklo_epi32(x, y), _mm256_unpackhi_epi32(x, y));
    };
    auto fold64 = [](__m256i x, __m256i y) {
        return _mm256_add_epi32(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y));
    };
    auto eight = [&](int32_t n) {
        const __m256i a =
            fold64(fold(products(n), products(n + 1)), fold(products(n + 2), products(n + 3)));
        const __m256i b =
            fold64(fold(products(n + 4), products(n + 5)), fold(products(n + 6), products(n + 7)));
        const __m256i sums = _mm256_add_epi32(_mm256_permute2x128_si256(a, b, 0x20),
                                              _mm256_permute2x128_si256(a, b, 0x31));
        return _mm256_srai_epi32(_mm256_add_epi32(sums, start), 14);
    };
    int32_t n = 0;
    for (; n + 32 <= count; n += 32) {
        store_32_bytes(eight(n), eight(n + 8), eight(n + 16), eight(n + 24), out + n);
    }
    for (; n + 8 <= count; n += 8) store_8_bytes(eight(n), out + n);
    if (n < count) {
        down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
    }
}

void down_filter_groups_avx2(const int16_t* src, const down_row_group* groups, const int32_t* first,
                             const int32_t* phase, const int16_t (*taps)[down_row_taps],
                             int32_t bias, int32_t count, uint8_t* out) {
    const __m256i start = _mm256_set1_epi32(bias);
    // One group: per tap pair, the window of each half in its 128-bit half,
    // each output's two samples shuffled into its 32-bit lane.
    auto split_eight = [&](int32_t g) {
        const down_row_group& group = groups[g];
        const down_row_group& shape = groups[group.pattern];
        const __m256i select = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.select));
        const int16_t* low_half = src + group.base[0];
        const int16_t* high_half = src + group.base[1];
        __m256i acc = start;
        for (int32_t q = 0; q < 6; ++q) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low_half + 2 * q));
            const __m128i high =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(high_half + 2 * q));
            const __m256i window = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
            const __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.taps[q]));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(window, select), k));
        }
        return _mm256_srai_epi32(acc, 14);
    };
    // The same where the second half's window is the 8 samples after the
    // first's: one load per pair, no lane insert.
    auto shared_eight = [&](int32_t g) {
        const down_row_group& group = groups[g];
        const down_row_group& shape = groups[group.pattern];
        const __m256i select = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.select));
        const int16_t* window_start = src + group.base[0];
        __m256i acc = start;
        for (int32_t q = 0; q < 6; ++q) {
            const __m256i window =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window_start + 2 * q));
            const __m256i k = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.taps[q]));
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(window, select), k));
        }
        return _mm256_srai_epi32(acc, 14);
    };
    auto adjacent = [&](int32_t g) { return down_group_shares_window(groups[g]); };
    // A ratio whose phases repeat within a group (3:2 among them)
    // gives groups of one shape, each with one window, along the whole row:
    // the select and the taps then stay in registers for the run, and the
    // loop below takes what remains from the first group a run does not
    // cover.
    int32_t n = 0;
    while (n + 32 <= count) {
        const int32_t g = n / 8;
        const int32_t end = g + groups[g].run;
        if (end - g < 4) break;
        const down_row_group& shape = groups[groups[g].pattern];
        const __m256i select = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.select));
        __m256i k[6];
        for (int32_t q = 0; q < 6; ++q) {
            k[q] = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.taps[q]));
        }
        const int16_t* run_start = src + groups[g].base[0];
        const ptrdiff_t run_step = groups[g].run_step;
        auto held_eight = [&](int32_t h) {
            const int16_t* window_start = run_start + (h - g) * run_step;
            __m256i acc = start;
            for (int32_t q = 0; q < 6; ++q) {
                const __m256i window =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window_start + 2 * q));
                acc = _mm256_add_epi32(
                    acc, _mm256_madd_epi16(_mm256_shuffle_epi8(window, select), k[q]));
            }
            return _mm256_srai_epi32(acc, 14);
        };
        // Each two groups packed to 16 bits as soon as they are done, so that
        // fewer results wait in registers beside the held shape.
        const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
        for (; n + 32 <= 8 * end; n += 32) {
            const int32_t h = n / 8;
            const __m256i first = held_eight(h);
            const __m256i words_0_15 = _mm256_packs_epi32(first, held_eight(h + 1));
            const __m256i third = held_eight(h + 2);
            const __m256i words_16_31 = _mm256_packs_epi32(third, held_eight(h + 3));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(out + n),
                _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words_0_15, words_16_31), order));
        }
    }
    for (; n + 32 <= count; n += 32) {
        const int32_t g = n / 8;
        if (adjacent(g) && adjacent(g + 1) && adjacent(g + 2) && adjacent(g + 3)) {
            store_32_bytes(shared_eight(g), shared_eight(g + 1), shared_eight(g + 2),
                           shared_eight(g + 3), out + n);
        } else {
            store_32_bytes(split_eight(g), split_eight(g + 1), split_eight(g + 2),
                           split_eight(g + 3), out + n);
        }
    }
    for (; n + 8 <= count; n += 8) {
        const int32_t g = n / 8;
        store_8_bytes(adjacent(g) ? shared_eight(g) : split_eight(g), out + n);
    }
    if (n < count) {
        down_filter_row_c(src, first + n, phase + n, taps, bias, count - n, out + n);
    }
}

}  // namespace dsp_internal
