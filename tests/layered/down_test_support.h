// Helpers shared by the reduction tests: a work set filled from a table of
// ints, and contexts made the way a host makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/work_buffers.h"
#include "dsp_resample.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace down_test {

// A work set of width x height ints whose top-left block can be written and
// read row by row.
struct work_set {
    work_buffers_owner owner;
    work_set(int32_t width, int32_t height) { allocate_work_buffers(owner.set, width, height); }
    work_buffers& get() { return owner.set; }
    int32_t& at(int32_t row, int32_t col) {
        return owner.set.picture[static_cast<ptrdiff_t>(row) * owner.set.stride + col];
    }
    void load(const std::vector<std::vector<int32_t>>& rows) {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                at(static_cast<int32_t>(r), static_cast<int32_t>(c)) = rows[r][c];
    }
    std::vector<int32_t> row(int32_t r, int32_t columns) {
        std::vector<int32_t> out(static_cast<size_t>(columns));
        for (int32_t c = 0; c < columns; ++c) out[static_cast<size_t>(c)] = at(r, c);
        return out;
    }
};

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};
using ctx_ptr = std::unique_ptr<resample_ctx, ctx_deleter>;

// A method 0 context for in -> out in the given field mode, accepted by
// set_param.
inline ctx_ptr make_context(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h,
                            int32_t field_mode = 0) {
    ctx_ptr c(dsp_resample_init(in_w, in_h, out_w, out_h));
    EXPECT_TRUE(c);
    if (!c) return c;
    c->field_mode = field_mode;
    EXPECT_EQ(dsp_resample_set_param(c.get(), in_w, in_h, out_w, out_h), 0);
    return c;
}

// Runs one call on the picture; the reported size goes to out_w / out_h.
inline int32_t resample(resample_ctx* c, const test::test_picture& p, int32_t& out_w,
                        int32_t& out_h) {
    yuv_picture d = p.descriptor();
    return dsp_resample(c, &d, &out_w, &out_h);
}

using rows_of_bytes = std::vector<std::vector<uint8_t>>;

// `count` rows of `columns` bytes of a plane: rows first, first + step, ...
inline rows_of_bytes plane_rows(const test::exact_buffer& b, int32_t first, int32_t step,
                                int32_t count, int32_t columns) {
    rows_of_bytes rows;
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* row = &b.at(first + k * step, 0);
        rows.emplace_back(row, row + columns);
    }
    return rows;
}

// Copies of the three primary planes, to compare whole buffers.
inline std::vector<std::vector<uint8_t>> snapshot(const test::test_picture& p) {
    std::vector<std::vector<uint8_t>> planes;
    for (const auto& b : p.primary) planes.emplace_back(b.data(), b.data() + b.size);
    return planes;
}

}  // namespace down_test
