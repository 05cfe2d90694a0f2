// The row kernels of the strip-wise reduction (down_strip.h): 8-bit rows
// weighted column by column into 16-bit sums, and 16-bit rows filtered along
// the row into 8-bit outputs. Each has its scalar reference here and fast
// variants chosen from the CPU features (kernel_dispatch.h).
#pragma once

#include <cstdint>

namespace dsp_internal {

// Taps of a column kernel come in pairs, one pair per multiply: rows[2q] and
// rows[2q + 1] are weighted by taps[2q] and taps[2q + 1] (a tap of 0 leaves
// its row unread in value, though the pointer must stay valid).
//
// Pair contract: for every pair, 255 * (max(a, 0) + max(b, 0)) <= 32767 and
// 255 * (min(a, 0) + min(b, 0)) >= -32768, so the two products of 8-bit
// samples sum to a 16-bit value exactly. The sum over all pairs is then taken
// modulo 2^16; callers choose taps and bias so that the true value fits.
constexpr int32_t down_max_pairs = 12;

// out[c] = (bias + sum over j < 2 * pairs of taps[j] * rows[j][c]) modulo
// 2^16, read as signed, for c = 0 ... count - 1. Reads rows[j][0 ... count - 1].
void down_column_sums_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, int16_t bias,
                        int32_t count, int16_t* out);

// out[c] = clip(s >> 6) with s = (32 + sum over j of taps[j] * rows[j][c])
// modulo 2^16 read as signed, the shift arithmetic and the clip to 0 ... 255:
// a 64-gain column kernel rounded to the nearest, halves up.
void down_column_round_c(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                         int32_t count, uint8_t* out);

// Row kernels on 16-bit samples. Sums are formed modulo 2^32 and shifted
// right arithmetically by 14, then clipped to 0 ... 255.
//
// out[n] = clip((bias + sum over j < 2 * pairs of taps[j] * src[2n + j]) >> 14):
// outputs two samples apart with one kernel. Reads src[0 ... 2 * count +
// 2 * pairs - 3].
void down_halve_row_c(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                      int32_t count, uint8_t* out);

// 16 taps per phase; the reduction uses 12 and leaves 4 zero, so that a
// kernel fills one 256-bit register.
constexpr int32_t down_row_taps = 16;

// out[n] = clip((bias + sum over j < 16 of taps[phase[n]][j] *
// src[first[n] + j]) >> 14): one phase and start per output. phase[n] in
// 0 ... 15. Reads src[first[n] ... first[n] + 15].
void down_filter_row_c(const int16_t* src, const int32_t* first, const int32_t* phase,
                       const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                       uint8_t* out);

// The outputs of a row kernel prepared in groups of eight, for variants that
// take each half of a group (outputs 0-3, 4-7) from one window of 8 samples
// per tap pair: output i of a group starts offset[i] <= down_group_spread
// samples after its half's base. Where the starts allow, base[1] = base[0] + 8,
// so that one 16-sample window serves both halves; a base then lies up to
// down_group_spread samples below the lowest start of its half. Made by
// prepare_down_row_groups.
struct alignas(32) down_row_group {
    int32_t base[2];
    // An earlier (or this) group with the same select and taps, whose copy a
    // variant may read instead: a reduction by a ratio whose phases repeat
    // every few groups then keeps one copy in cache, not a row of them.
    int32_t pattern;
    // How many groups from this one on (itself included) have its pattern,
    // each one shared window, and bases run_step samples apart: a run that a
    // variant may serve with the select and taps held in registers, and
    // without reading the groups after this one.
    int32_t run;
    int32_t run_step;
    int32_t unused[3];
    uint8_t select[32];  // bytes 2 * offset[i] ... + 3 into the half's window
    int32_t taps[6][8];  // pair q of output i: tap 2q in the low 16 bits, 2q + 1 high
};
constexpr int32_t down_group_spread = 6;

// Whether one 16-sample window serves both halves of the group. Internal
// linkage: the kernels compiled with -mavx2 call it too, and a shared inline
// definition could be the one the linker keeps for everyone.
namespace {
inline bool down_group_shares_window(const down_row_group& group) {
    return int64_t{group.base[1]} - group.base[0] == 8;
}
}  // namespace

// Groups for the count / 8 whole groups of outputs (first[n], phase[n], taps
// as for down_filter_row_c). False when an output starts more than
// down_group_spread samples after the first of its half, or when taps 12-15
// of a phase are not 0.
bool prepare_down_row_groups(const int32_t* first, const int32_t* phase,
                             const int16_t (*taps)[down_row_taps], int32_t count,
                             down_row_group* groups);

// Exactly down_filter_row_c, given groups prepared from the same first,
// phase and taps. Reads src[first[n] ... first[n] + 15] and, for each half of
// a whole group, src[base ... base + 17].
void down_filter_groups_c(const int16_t* src, const down_row_group* groups, const int32_t* first,
                          const int32_t* phase, const int16_t (*taps)[down_row_taps], int32_t bias,
                          int32_t count, uint8_t* out);

// The outputs of a row kernel prepared in groups of sixteen, for variants
// that permute 16-bit words across a whole 32-word register: for tap pair q,
// output i of a group weighs samples base + 2q + offset[i] and the one after,
// with offset[i] <= down_wide_spread, so that one 32-sample window per pair
// serves all sixteen outputs. A last group of fewer than sixteen outputs is
// padded with outputs of offset 0 and taps 0, whose results no variant
// stores. Made by prepare_down_wide_groups.
struct alignas(64) down_wide_group {
    int32_t base;
    // An earlier (or this) group with the same index and taps, whose copy a
    // variant reads instead: a ratio whose phases repeat every few groups
    // then keeps one copy of each shape in cache.
    int32_t pattern;
    int32_t unused[14];
    uint16_t index[32];   // words 2i, 2i + 1: offset[i], offset[i] + 1
    int32_t taps[6][16];  // pair q of output i: tap 2q in the low 16 bits, 2q + 1 high
};
constexpr int32_t down_wide_spread = 30;
// How far past a group's base its variants read: the last pair's window.
constexpr int32_t down_wide_reach = 2 * 5 + 32;

namespace {
inline int32_t down_wide_group_count(int32_t count) { return (count + 15) / 16; }
}  // namespace

// Groups for the outputs (first[n], phase[n], taps as for down_filter_row_c),
// down_wide_group_count(count) of them. False when the starts of a group lie
// more than down_wide_spread apart, or when taps 12-15 of a phase are not 0.
bool prepare_down_wide_groups(const int32_t* first, const int32_t* phase,
                              const int16_t (*taps)[down_row_taps], int32_t count,
                              down_wide_group* groups);

// The variants one call uses; every entry computes exactly what its scalar
// reference computes, for every input its contract allows.
struct down_kernels {
    void (*column_sums)(const uint8_t* const* rows, const int8_t* taps, int32_t pairs, int16_t bias,
                        int32_t count, int16_t* out);
    void (*column_round)(const uint8_t* const* rows, const int8_t* taps, int32_t pairs,
                         int32_t count, uint8_t* out);
    void (*halve_row)(const int16_t* src, const int16_t* taps, int32_t pairs, int32_t bias,
                      int32_t count, uint8_t* out);
    void (*filter_row)(const int16_t* src, const int32_t* first, const int32_t* phase,
                       const int16_t (*taps)[down_row_taps], int32_t bias, int32_t count,
                       uint8_t* out);
    void (*filter_groups)(const int16_t* src, const down_row_group* groups, const int32_t* first,
                          const int32_t* phase, const int16_t (*taps)[down_row_taps], int32_t bias,
                          int32_t count, uint8_t* out);
    // filter_groups on two rows at once, loading each group's shape once
    // for both; null where no variant does (filter_groups then runs per row).
    void (*filter_groups_two_rows)(const int16_t* src0, const int16_t* src1,
                                   const down_row_group* groups, const int32_t* first,
                                   const int32_t* phase, const int16_t (*taps)[down_row_taps],
                                   int32_t bias, int32_t count, uint8_t* out0,
                                   uint8_t* out1) = nullptr;
    // Exactly down_filter_row_c, given wide groups prepared from the same
    // first, phase and taps, for one row and for two rows at once; null
    // where no variant does. Read src[base ... base + down_wide_reach - 1]
    // of every group.
    void (*filter_wide)(const int16_t* src, const down_wide_group* groups, int32_t bias,
                        int32_t count, uint8_t* out) = nullptr;
    void (*filter_wide_two_rows)(const int16_t* src0, const int16_t* src1,
                                 const down_wide_group* groups, int32_t bias, int32_t count,
                                 uint8_t* out0, uint8_t* out1) = nullptr;
};

// The scalar references, replaced by the fastest variant `cpu_flags`
// (cpu_features.h) allows.
down_kernels choose_down_kernels(uint32_t cpu_flags);

}  // namespace dsp_internal
