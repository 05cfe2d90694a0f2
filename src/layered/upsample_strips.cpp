#include "layered/upsample_strips.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/scratch_arena.h"
#include "core/work_buffers.h"
#include "layered/up_arith.h"
#include "layered/up_filters.h"
#include "layered/up_rules.h"

namespace dsp_internal {

// How the reference's data flow maps onto rows.
//
// The reference filters every source row horizontally (pass 1), then every
// column vertically (pass 2), then optionally interpolates between the
// filtered rows (the field postfilter), and stores the top result rows.
// Pass 1 values are sums of products with clamped column indices, pass 2
// sums of products of those with clamped row indices, and nothing is rounded
// in between; all of it fits 32 bits. So output row j of pass 2 is also the
// vertical combination of four (two) horizontally filtered source rows, and
// each stored row needs only a handful of those. Here horizontally filtered
// rows are kept in a ring of four, pass-2 rows (for the postfilter) in
// another, and each stored row goes straight to its place in the area.
//
// Rounding: pass 2 adds 512 before its shift by 10. Every vertical tap row
// sums to 32, so adding 16 to every horizontally filtered value adds exactly
// 512 to the vertical sum; the horizontal kernels add it as their bias and
// the vertical kernels only shift. The horizontally filtered values
// (-1,530 ... 9,690, plus 16) fit 16 bits.
//
// In place: a stored row overwrites an area row that may still be a source
// row of rows not yet made. Rows are made bottom-up (an enlargement reads
// source rows at or above the rows it writes), and a row whose area row is
// still read by a row above waits in a small ring of pending rows until
// nothing above reads it; an enlargement, or a vertical ratio of 1, keeps
// two or three rows waiting. Only a window that reduces (rows above reading
// far below themselves) would need a large ring; the source block is then
// first copied into scratch instead, which removes the overlap altogether.
//
// Columns: with the source row padded by three replicated samples on either
// side, a tap index that the reference clamps is read from the padding, once
// the integer part itself is limited so that its taps stay within the
// padding (an integer part far outside reads the edge sample with all four
// taps either way).

namespace {

constexpr int32_t row_pad = 3;
// Slack after a padded row so that every 16-byte window load stays inside.
constexpr int32_t row_slack = up_group_window + 16;
constexpr int32_t ring_rows = 4;
constexpr int32_t max_pending_rows = 32;
// Horizontally filtered values carry half of pass 2's rounding term.
constexpr int16_t rounding_bias = 16;

int32_t clamp_i32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One row of pass 2: grey, or the source block rows and taps it combines.
struct pass2_row {
    bool grey;
    int32_t rows[4];
    int16_t taps[4];
};

enum class row_kind { grey, pass2, copy, midway };

// One result row: grey, pass-2 row `first` (without postfilter), a copy of
// pass-2 row `first`, or the midway value of pass-2 rows first, first + 1
// (chroma) or first ... first + 3 (luma).
struct result_row {
    row_kind kind;
    int32_t first;
};

// Everything derived once per plane.
struct strip_plan {
    const upsample_2d_params* f;
    const postfilter_params* post;  // null without postfilter
    bool chroma;
    int32_t taps;  // 4 or 2
    int32_t border;
    uint32_t first_y;       // accumulator of pass-2 row 0 (output row -border)
    up_window window_rows;  // pass-2 rows that are not grey, counted from output row 0
    post_row_rules post_rules;
    int32_t stored_cols;  // columns stored: out_cols limited to the area
    int32_t n0, n1;       // window columns among them
    int32_t count;        // n1 - n0
    int32_t groups;
    int32_t results;  // result rows stored
    up_plane_rows io;
    plane_area area;
};

pass2_row pass2_of(const strip_plan& p, int32_t m) {
    const upsample_2d_params& f = *p.f;
    pass2_row r{};
    const int32_t j = m - p.border;
    r.grey = !p.window_rows.contains(j);
    if (r.grey) return r;
    const uint32_t accumulator = p.first_y + static_cast<uint32_t>(m) * f.step_y;
    const int32_t position = up_position(accumulator, f.shift_y - 4, f.offset_y, j < f.origin_y);
    const int32_t i = position >> 4;
    const int32_t k = position & 15;
    const int32_t last = f.in_rows - 1;
    if (p.chroma) {
        for (int32_t t = 0; t < 2; ++t) {
            r.rows[t] = clamp_to_last(i + t, last);
            r.taps[t] = static_cast<int16_t>(up_chroma_table[k][t]);
        }
    } else {
        for (int32_t t = 0; t < 4; ++t) {
            r.rows[t] = clamp_to_last(i - 1 + t, last);
            r.taps[t] = static_cast<int16_t>(up_luma_table[k][t]);
        }
    }
    return r;
}

result_row result_of(const strip_plan& p, int32_t k) {
    if (p.count <= 0) return {row_kind::grey, 0};
    if (p.post == nullptr) {
        return {pass2_of(p, k).grey ? row_kind::grey : row_kind::pass2, k};
    }
    const post_row row = post_row_of(p.post_rules, k);
    if (row.kind == post_row_kind::grey) return {row_kind::grey, 0};
    const int32_t r = row.source + p.border;
    if (row.kind == post_row_kind::copy) return {row_kind::copy, r};
    return {row_kind::midway, p.chroma ? r : r - 1};
}

int32_t area_row_of_block(const strip_plan& p, int32_t block_row) {
    return area_row_of(int64_t{p.io.load_offset} + int64_t{block_row} * p.io.load_step,
                       p.io.load_step, p.area.rows);
}

// The highest area row a pass-2 row reads; -1 when it reads none.
int32_t highest_read(const strip_plan& p, int32_t m) {
    const pass2_row r = pass2_of(p, m);
    if (r.grey) return -1;
    int32_t highest = -1;
    for (int32_t t = 0; t < p.taps; ++t)
        highest = std::max(highest, area_row_of_block(p, r.rows[t]));
    return highest;
}

int32_t highest_read_of_result(const strip_plan& p, int32_t k) {
    const result_row r = result_of(p, k);
    switch (r.kind) {
        case row_kind::grey:
            return -1;
        case row_kind::pass2:
        case row_kind::copy:
            return highest_read(p, r.first);
        case row_kind::midway: {
            int32_t highest = -1;
            for (int32_t t = 0; t < p.taps; ++t)
                highest = std::max(highest, highest_read(p, r.first + t));
            return highest;
        }
    }
    return -1;
}

int64_t area_row_of_result(const strip_plan& p, int32_t k) {
    return int64_t{p.io.store_offset} + int64_t{k} * p.io.store_step;
}

// The tables of the horizontal kernel: each group of 8 window columns gets
// the start of its 16-byte window in the padded source row and, per output,
// the offsets of its taps in the window. False when a group's taps spread
// over more than 16 samples.
bool build_columns(const strip_plan& p, int32_t* base, uint8_t* ctrl, int8_t* taps) {
    const upsample_2d_params& f = *p.f;
    const int32_t per_group = up_group_outputs * p.taps;
    const uint32_t first = up_first_accumulator(f.start_x, f.origin_x, 0, f.step_x);
    std::memset(ctrl, 0, static_cast<size_t>(p.groups) * per_group);
    std::memset(taps, 0, static_cast<size_t>(p.groups) * per_group);
    for (int32_t g = 0; g < p.groups; ++g) {
        int32_t lead[up_group_outputs];
        int32_t phase[up_group_outputs];
        const int32_t outputs = std::min(up_group_outputs, p.count - g * up_group_outputs);
        int32_t lowest = 0, highest = 0;
        for (int32_t q = 0; q < outputs; ++q) {
            const int32_t n = p.n0 + g * up_group_outputs + q;
            const uint32_t accumulator = first + static_cast<uint32_t>(n) * f.step_x;
            const int32_t position = up_position(accumulator, f.shift_x - 4, f.offset_x, false);
            const int32_t i = position >> 4;
            phase[q] = position & 15;
            // Integer parts beyond these limits read the same clamped samples.
            const int32_t limited =
                p.chroma ? clamp_i32(i, -1, f.in_cols - 1) : clamp_i32(i, -2, f.in_cols);
            // Index of the first tap in the padded row.
            lead[q] = limited + row_pad - (p.chroma ? 0 : 1);
            lowest = q == 0 ? lead[q] : std::min(lowest, lead[q]);
            highest = q == 0 ? lead[q] : std::max(highest, lead[q]);
        }
        if (highest - lowest + p.taps > up_group_window) return false;
        base[g] = lowest;
        for (int32_t q = 0; q < outputs; ++q) {
            const int32_t* row = p.chroma ? up_chroma_table[phase[q]] : up_luma_table[phase[q]];
            for (int32_t t = 0; t < p.taps; ++t) {
                ctrl[g * per_group + q * p.taps + t] = static_cast<uint8_t>(lead[q] - lowest + t);
                taps[g * per_group + q * p.taps + t] = static_cast<int8_t>(row[t]);
            }
        }
    }
    return true;
}

// A source block row as load_block would widen it, as bytes with three
// replicated samples before and after.
void pad_row(const strip_plan& p, int32_t block_row, uint8_t* out) {
    const int32_t in_cols = p.f->in_cols;
    const uint8_t* src =
        p.area.data + static_cast<ptrdiff_t>(area_row_of_block(p, block_row)) * p.area.stride;
    const int32_t inside = std::min(in_cols, p.area.stride);
    std::memset(out, src[0], row_pad);
    std::memcpy(out + row_pad, src, static_cast<size_t>(inside));
    std::memset(out + row_pad + inside, src[inside - 1],
                static_cast<size_t>(in_cols - inside + row_pad));
}

// The rows kept while making result rows, and how they are made.
struct strip_rows {
    const strip_plan& p;
    const up_kernels& k;
    up_h_table table{};
    const uint8_t* copied = nullptr;  // the padded source block, or null to read the area
    uint8_t* padded = nullptr;        // one padded row when reading the area
    int64_t padded_length = 0;
    int16_t* filtered = nullptr;  // ring of horizontally filtered rows
    int32_t filtered_tag[ring_rows] = {-1, -1, -1, -1};
    int64_t filtered_length = 0;
    uint8_t* pass2 = nullptr;  // ring of pass-2 rows (postfilter only)
    int32_t pass2_tag[ring_rows] = {-1, -1, -1, -1};
    int64_t pass2_length = 0;

    strip_rows(const strip_plan& plan, const up_kernels& kernels) : p(plan), k(kernels) {}

    const int16_t* horizontal(int32_t block_row) {
        const int32_t slot = block_row & (ring_rows - 1);
        int16_t* out = filtered + slot * filtered_length;
        if (filtered_tag[slot] != block_row) {
            const uint8_t* src = copied;
            if (src != nullptr) {
                src += block_row * padded_length;
            } else {
                pad_row(p, block_row, padded);
                src = padded;
            }
            if (p.chroma) {
                k.h_chroma(src, table, rounding_bias, out);
            } else {
                k.h_luma(src, table, rounding_bias, out);
            }
            filtered_tag[slot] = block_row;
        }
        return out;
    }

    // Pass-2 row m over the window columns, into `out`.
    void vertical(int32_t m, uint8_t* out) {
        const pass2_row r = pass2_of(p, m);
        if (r.grey) {
            std::memset(out, 128, static_cast<size_t>(p.count));
            return;
        }
        if (p.chroma) {
            const int16_t* r0 = horizontal(r.rows[0]);
            const int16_t* r1 = horizontal(r.rows[1]);
            k.v_chroma(r0, r1, r.taps, out, p.count);
        } else {
            const int16_t* r0 = horizontal(r.rows[0]);
            const int16_t* r1 = horizontal(r.rows[1]);
            const int16_t* r2 = horizontal(r.rows[2]);
            const int16_t* r3 = horizontal(r.rows[3]);
            k.v_luma(r0, r1, r2, r3, r.taps, out, p.count);
        }
    }

    const uint8_t* kept_pass2(int32_t m) {
        const int32_t slot = m & (ring_rows - 1);
        uint8_t* out = pass2 + slot * pass2_length;
        if (pass2_tag[slot] != m) {
            vertical(m, out);
            pass2_tag[slot] = m;
        }
        return out;
    }

    // Result row k, all stored columns, into `out`.
    void result(int32_t row, uint8_t* out) {
        const result_row r = result_of(p, row);
        if (r.kind == row_kind::grey) {
            std::memset(out, 128, static_cast<size_t>(p.stored_cols));
            return;
        }
        // `out` may be the area row of one of the source rows read here:
        // every read comes before the kernel's writes, and the grey columns
        // are written last.
        uint8_t* window = out + p.n0;
        switch (r.kind) {
            case row_kind::pass2:
                vertical(r.first, window);
                break;
            case row_kind::copy:
                std::memcpy(window, kept_pass2(r.first), static_cast<size_t>(p.count));
                break;
            case row_kind::midway:
                if (p.chroma) {
                    const uint8_t* a = kept_pass2(r.first);
                    const uint8_t* b = kept_pass2(r.first + 1);
                    k.mid_chroma(a, b, window, p.count);
                } else {
                    const uint8_t* a = kept_pass2(r.first);
                    const uint8_t* b = kept_pass2(r.first + 1);
                    const uint8_t* c = kept_pass2(r.first + 2);
                    const uint8_t* d = kept_pass2(r.first + 3);
                    k.mid_luma(a, b, c, d, window, p.count);
                }
                break;
            case row_kind::grey:
                break;
        }
        std::memset(out, 128, static_cast<size_t>(p.n0));
        std::memset(out + p.n1, 128, static_cast<size_t>(p.stored_cols - p.n1));
    }
};

}  // namespace

bool upsample_plane_strips(work_buffers& work, const plane_area& area, const up_plane_setup& setup,
                           const up_plane_rows& rows, const up_kernels& kernels) {
    const upsample_2d_params& f = setup.filter;
    if (area.data == nullptr || area.stride <= 0 || area.rows <= 0) return false;
    if (f.in_cols < 1 || f.in_rows < 1) return false;

    strip_plan p{};
    p.f = &f;
    p.post = setup.postfilter != 0 ? &setup.post : nullptr;
    p.chroma = f.is_chroma != 0;
    p.taps = p.chroma ? 2 : 4;
    p.border = f.border_rows;
    p.first_y = up_first_accumulator(f.start_y, f.origin_y, p.border, f.step_y);
    p.window_rows = up_rows_window(f.out_rows, f.top_margin, f.bottom_margin, p.border);
    if (p.post != nullptr) p.post_rules = post_rules_of(*p.post);
    p.io = rows;
    p.area = area;

    // What store_block would write: result rows inside the area, columns
    // inside the stride.
    p.stored_cols = std::min(f.out_cols, area.stride);
    int64_t results = std::min(rows.store_rows, setup.result_rows);
    if (rows.store_step < 1 || rows.store_offset < 0) return false;
    if (rows.store_offset >= area.rows) results = 0;
    results = std::min<int64_t>(
        results, (int64_t{area.rows} - rows.store_offset + rows.store_step - 1) / rows.store_step);
    if (p.stored_cols <= 0 || results <= 0) return true;
    p.results = static_cast<int32_t>(results);
    const up_window columns = up_columns_window(f.out_cols, f.left_margin, f.right_margin);
    p.n0 = clamp_i32(columns.from, 0, p.stored_cols);
    p.n1 = clamp_i32(columns.to, p.n0, p.stored_cols);
    p.count = p.n1 - p.n0;
    p.groups = (p.count + up_group_outputs - 1) / up_group_outputs;

    // Scratch from the start of the work picture, which the reference would
    // fill with the plane; nothing reads it afterwards.
    scratch_arena scratch = picture_scratch(work, setup.picture_rows);
    const int32_t per_group = up_group_outputs * p.taps;
    const int64_t table_bytes = int64_t{p.groups} * per_group;
    int32_t* base = take_array<int32_t>(scratch, size_t(p.groups));
    uint8_t* ctrl = take_array<uint8_t>(scratch, size_t(table_bytes));
    int8_t* taps = take_array<int8_t>(scratch, size_t(table_bytes));
    int32_t* rows_above_read = take_array<int32_t>(scratch, size_t(p.results));
    if (base == nullptr || ctrl == nullptr || taps == nullptr || rows_above_read == nullptr)
        return false;
    if (p.count > 0 && !build_columns(p, base, ctrl, taps)) return false;

    // Bottom-up, result row k may go straight to its area row when no row
    // above it still reads that area row; rows_above_read[k] is the highest
    // area row that rows 0 ... k - 1 read. `written` is the first of the rows
    // already in the area; rows k ... written - 1 wait in the pending ring.
    int32_t highest = -1;
    for (int32_t k = 0; k < p.results; ++k) {
        rows_above_read[k] = highest;
        highest = std::max(highest, highest_read_of_result(p, k));
    }
    int32_t pending = 0;
    {
        int32_t written = p.results;
        for (int32_t k = p.results - 1; k >= 0; --k) {
            if (written == k + 1 && area_row_of_result(p, k) > rows_above_read[k]) {
                written = k;
                continue;
            }
            pending = std::max(pending, written - k);
            while (written - 1 >= k && area_row_of_result(p, written - 1) > rows_above_read[k])
                --written;
        }
    }
    // Too many waiting rows: read the source from a copy instead, so every
    // row goes straight to the area.
    const bool copy_source = pending > max_pending_rows;
    if (copy_source) {
        pending = 0;
        for (int32_t k = 0; k < p.results; ++k) rows_above_read[k] = -1;
    }

    strip_rows s{p, kernels};
    s.table = {base, ctrl, taps, p.groups};
    s.padded_length = int64_t{f.in_cols} + 2 * row_pad + row_slack;
    uint8_t* source =
        take_array<uint8_t>(scratch, size_t(s.padded_length * (copy_source ? f.in_rows : 1)));
    s.filtered_length = (int64_t{p.groups} * up_group_outputs + 15) & ~int64_t{15};
    s.filtered = take_array<int16_t>(scratch, size_t(ring_rows * s.filtered_length));
    s.pass2_length = (int64_t{p.count} + 63) & ~int64_t{63};
    if (p.post != nullptr) {
        s.pass2 = take_array<uint8_t>(scratch, size_t(ring_rows * s.pass2_length));
        if (s.pass2 == nullptr) return false;
    }
    uint8_t* pending_rows = take_array<uint8_t>(scratch, size_t(int64_t{pending} * p.stored_cols));
    if (source == nullptr || s.filtered == nullptr || pending_rows == nullptr) return false;

    // From here on the area is written.
    if (copy_source) {
        for (int32_t r = 0; r < f.in_rows; ++r) {
            uint8_t* out = source + r * s.padded_length;
            pad_row(p, r, out);
            std::memset(out + f.in_cols + 2 * row_pad, 0, row_slack);
        }
        s.copied = source;
    } else {
        s.padded = source;
        std::memset(s.padded + f.in_cols + 2 * row_pad, 0, row_slack);
    }
    auto area_row = [&](int32_t k) {
        return area.data + static_cast<ptrdiff_t>(area_row_of_result(p, k)) * area.stride;
    };
    int32_t written = p.results;
    for (int32_t k = p.results - 1; k >= 0; --k) {
        // The area row two results on is asked for, for writing: the rows go
        // bottom-up, against the hardware prefetchers' streams, and an
        // enlargement's area is mostly rows no one has touched since the
        // caches gave them up (a frame's buffer from a pool), so without it
        // every line of every row waits for memory before it can be written.
        if (k >= 2) {
            const uint8_t* next = area_row(k - 2);
            for (int32_t c = 0; c < p.stored_cols; c += 64) __builtin_prefetch(next + c, 1, 3);
        }
        if (written == k + 1 && area_row_of_result(p, k) > rows_above_read[k]) {
            s.result(k, area_row(k));
            written = k;
            continue;
        }
        s.result(k, pending_rows + static_cast<ptrdiff_t>(k % pending) * p.stored_cols);
        while (written - 1 >= k && area_row_of_result(p, written - 1) > rows_above_read[k]) {
            --written;
            std::memcpy(area_row(written),
                        pending_rows + static_cast<ptrdiff_t>(written % pending) * p.stored_cols,
                        static_cast<size_t>(p.stored_cols));
        }
    }
    return true;
}

}  // namespace dsp_internal
