#include "kernels/dyadic_fast.h"

#include <algorithm>
#include <cstring>

namespace dsp_internal {

namespace {

// Input rows kept while a stage overwrites the plane they came from: a ring
// indexed by row number, each slot one line with margins.
struct row_ring {
    uint8_t* slots[16];
    int32_t mask;  // slot count - 1
    uint8_t* row(int32_t r) const { return slots[r & mask]; }
};

row_ring take_ring(scratch_arena& scratch, int32_t slot_count, int32_t n) {
    row_ring ring{};
    ring.mask = slot_count - 1;
    for (int32_t s = 0; s < slot_count; ++s)
        ring.slots[s] = take_bytes(scratch, line_span(n)) + line_margin;
    return ring;
}

// Copies plane row r (n samples) into its slot and repeats its edges.
void load_row(const plane_area& area, int32_t r, int32_t n, const row_ring& ring) {
    copy_line_with_margins(ring.row(r), area.data + static_cast<ptrdiff_t>(r) * area.stride, n);
}

uint8_t* plane_row(const plane_area& area, int32_t r) {
    return area.data + static_cast<ptrdiff_t>(r) * area.stride;
}

bool inside(const plane_area& area, int64_t columns, int64_t rows) {
    return area.data != nullptr && columns >= 1 && rows >= 1 && columns <= area.stride &&
           rows <= area.rows;
}

// Output columns of one band of a halving. The ring of horizontal sums is
// read 11 times for every output row; for a band of up to 1024 columns it
// stays in the first-level data cache, while wider rows (from 4K up) ran
// markedly slower per sample. Wider planes go in bands of at most 768
// columns, a multiple of 64 wide.
int32_t halving_band_width(int32_t ow) {
    if (ow <= 1024) return ow;
    const int32_t bands = (ow + 767) / 768;
    return ((ow + bands - 1) / bands + 63) / 64 * 64;
}

}  // namespace

// Output rows 2k and 2k + 1 come from input rows k - 2 ... k + 3. Going from
// the bottom up, the rows written (2k and 2k + 1) lie below every input row a
// later, higher output needs (k + 2 at most) once k > 2; for the first rows
// the ring still holds the inputs, which are each copied out before their
// plane row is overwritten: row r is loaded at the latest when k = r + 2,
// before the outputs of k = r / 2 replace it.
bool dyadic_double_luma_fast(const plane_area& area, int32_t w, int32_t h,
                             const dyadic_row_kernels& k, scratch_arena& scratch) {
    if (!inside(area, 2 * int64_t{w}, 2 * int64_t{h}) ||
        !scratch_fits(scratch, 8 * scratch_block(line_span(w)) +
                                   scratch_block(line_span(w) * sizeof(int16_t)))) {
        return false;
    }
    const size_t mark = scratch.used;
    const row_ring ring = take_ring(scratch, 8, w);
    int16_t* sums = take_int16(scratch, line_span(w)) + line_margin;
    int32_t lowest_loaded = h;
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t r = std::min(lowest_loaded - 1, y + 3); r >= std::max(y - 2, 0); --r) {
            load_row(area, r, w, ring);
            lowest_loaded = r;
        }
        const uint8_t* rows[6];
        for (int t = 0; t < 6; ++t) rows[t] = ring.row(std::clamp(y - 2 + t, 0, h - 1));
        k.half_sample_rows(rows, w, sums);
        fill_line_margins(sums, w);
        k.double_luma_row(rows[2], w, plane_row(area, 2 * y));
        k.double_luma_sums(sums, w, plane_row(area, 2 * y + 1));
    }
    give_back(scratch, mark);
    return true;
}

// Output rows 2k and 2k + 1 come from input rows k and k + 1, so from the
// bottom up every input row is loaded before its plane row is written.
bool dyadic_double_chroma_fast(const plane_area& area, int32_t w, int32_t h,
                               const dyadic_row_kernels& k, scratch_arena& scratch) {
    const int32_t cw = w >> 1;
    const int32_t ch = h >> 1;
    if (cw < 1 || ch < 1 || !inside(area, w, h) ||
        !scratch_fits(scratch, 4 * scratch_block(line_span(cw)))) {
        return false;
    }
    const size_t mark = scratch.used;
    const row_ring ring = take_ring(scratch, 4, cw);
    const bool extra_column = w > 2 * cw;
    int32_t lowest_loaded = ch;
    for (int32_t y = ch - 1; y >= 0; --y) {
        for (int32_t r = std::min(lowest_loaded - 1, y + 1); r >= y; --r) {
            load_row(area, r, cw, ring);
            lowest_loaded = r;
        }
        const uint8_t* upper = ring.row(y);
        const uint8_t* lower = ring.row(std::min(y + 1, ch - 1));
        uint8_t* even = plane_row(area, 2 * y);
        uint8_t* odd = plane_row(area, 2 * y + 1);
        k.double_chroma_rows(upper, upper, cw, even);
        k.double_chroma_rows(upper, lower, cw, odd);
        if (extra_column) {
            even[2 * cw] = even[2 * cw - 1];
            odd[2 * cw] = odd[2 * cw - 1];
        }
        // The row below the doubled block repeats its last row; it lies
        // past every input row.
        if (y == ch - 1 && h > 2 * ch)
            std::memcpy(plane_row(area, 2 * ch), odd, static_cast<size_t>(w));
    }
    give_back(scratch, mark);
    return true;
}

// Output row j takes the horizontal sums of input rows 2j - 6 ... 2j + 6.
// From the top down, input row r is filtered into the ring when the first
// output that needs it comes up (j >= (r - 6) / 2, so r > j): before any
// output row replaces it.
//
// A plane wider than one band goes band by band, left to right. Output
// columns c0 ... c1 - 1 take input columns 2 c0 - 6 ... 2 c1 + 5. Where the
// chosen kernels filter rows in place, they read only those columns, clamped
// into the row. Else each row is copied into a line with margins first: the
// kernels may read from 2 c0 - 32 to 2 c1 + 31, so the copy runs from
// 2 c0 - 64 to 2 c1 + 31 (the margins stand in at the plane's edges). The
// outputs a band writes replace input columns below c1, which only this band
// and those before it read.
bool dyadic_halve_fast(const plane_area& area, int32_t w, int32_t h, const dyadic_row_kernels& k,
                       scratch_arena& scratch) {
    const int32_t ow = w >> 1;
    const int32_t oh = h >> 1;
    const int32_t band = halving_band_width(ow);
    const int32_t band_input = std::min(w, 2 * band + 96);
    if (ow < 1 || oh < 1 || !inside(area, w, h) ||
        !scratch_fits(scratch, scratch_block(line_span(band_input)) +
                                   16 * scratch_block(line_span(band) * sizeof(int16_t)))) {
        return false;
    }
    const size_t mark = scratch.used;
    uint8_t* input = take_bytes(scratch, line_span(band_input)) + line_margin;
    int16_t* sums[16];
    for (int s = 0; s < 16; ++s) sums[s] = take_int16(scratch, line_span(band)) + line_margin;
    for (int32_t c0 = 0; c0 < ow; c0 += band) {
        const int32_t c1 = std::min(ow, c0 + band);
        // 64 rather than 32 columns before: the kernels' aligned loads stay
        // aligned.
        const int32_t first = std::max(0, 2 * c0 - 64);
        const int32_t count = std::min(w, 2 * c1 + 32) - first;
        int32_t filtered = 0;  // input rows 0 ... filtered - 1 are in the ring
        for (int32_t j = 0; j < oh; ++j) {
            for (; filtered <= std::min(2 * j + 6, h - 1); ++filtered) {
                // The rows of the output two ahead are asked for early (by
                // the kernel as it goes, or here): once the plane is larger
                // than the caches the hardware prefetcher picks up each new
                // row late.
                if (k.halve_row_in_place != nullptr) {
                    const uint8_t* ahead = filtered + 4 < h ? plane_row(area, filtered + 4) : nullptr;
                    k.halve_row_in_place(plane_row(area, filtered), w, c0, c1 - c0,
                                         sums[filtered & 15], ahead);
                    continue;
                }
                if (filtered + 4 < h) {
                    const uint8_t* ahead = plane_row(area, filtered + 4) + first;
                    for (int32_t c = 0; c < count; c += 64) __builtin_prefetch(ahead + c);
                    __builtin_prefetch(ahead + count - 1);
                }
                copy_line_with_margins(input, plane_row(area, filtered) + first, count);
                k.halve_row(input + (2 * c0 - first), c1 - c0, sums[filtered & 15]);
            }
            const int16_t* rows[13];
            for (int t = 0; t < 13; ++t) rows[t] = sums[std::clamp(2 * j + t - 6, 0, h - 1) & 15];
            k.halve_rows(rows, c1 - c0, plane_row(area, j) + c0);
        }
    }
    give_back(scratch, mark);
    return true;
}

}  // namespace dsp_internal
