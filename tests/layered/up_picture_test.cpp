// The enlarger through dsp_resample: every field mode, windows and grey
// margins, method 2 placing the input, and the last rows of odd heights.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/test_picture.h"
#include "up_test_helpers.h"

namespace {

using uptest::ctx_ptr;
using uptest::filtered;
using uptest::midway_chroma;
using uptest::midway_luma;

using sample_fn = std::function<int32_t(int32_t plane, int32_t row, int32_t col)>;

// Fills every byte of each primary buffer (the input and what lies beyond it).
void fill(const test::test_picture& p, const sample_fn& f) {
    for (int32_t i = 0; i < 3; ++i) {
        const test::exact_buffer& b = p.primary[i];
        for (int32_t r = 0; r < b.rows; ++r)
            for (int32_t c = 0; c < b.stride; ++c) b.at(r, c) = static_cast<uint8_t>(f(i, r, c));
    }
}

int32_t noise(int32_t plane, int32_t row, int32_t col) {
    uint32_t h = static_cast<uint32_t>(plane * 7919 + row * 131 + col * 31 + 17);
    h ^= h >> 7;
    h *= 0x9E3779B1u;
    return static_cast<int32_t>(h >> 24);
}

struct run_result {
    int32_t rc, width, height;
};

run_result run(resample_ctx* c, const test::test_picture& p) {
    yuv_picture d = p.descriptor();
    run_result r{};
    r.rc = dsp_resample(c, &d, &r.width, &r.height);
    return r;
}

ctx_ptr context(int32_t in_w, int32_t in_h, int32_t out_w, int32_t out_h, int32_t field_mode,
                int32_t method = RESAMPLE_GENERIC) {
    ctx_ptr c(dsp_resample_init(in_w, in_h, out_w, out_h));
    c->method = method;
    c->field_mode = field_mode;
    EXPECT_EQ(dsp_resample_set_param(c.get(), in_w, in_h, out_w, out_h), 0);
    return c;
}

// Source column `col` of a plane's input, every `step` rows from `first`.
std::vector<int32_t> source_column(int32_t plane, int32_t col, int32_t first, int32_t step,
                                   int32_t rows) {
    std::vector<int32_t> s;
    for (int32_t r = first; r < rows; r += step) s.push_back(noise(plane, r, col));
    return s;
}

TEST(UpPicture, FieldMode0DoublesBothDirections) {
    ctx_ptr c = context(16, 16, 32, 32, 0);
    test::test_picture p = test::make_test_picture(16, 16, 32, 32);
    fill(p, [](int32_t plane, int32_t, int32_t col) { return plane == 0 ? 8 * col : 16 * col; });
    const run_result r = run(c.get(), p);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.width, 32);
    EXPECT_EQ(r.height, 32);
    std::vector<int32_t> luma_ramp, chroma_ramp;
    for (int32_t x = 0; x < 16; ++x) luma_ramp.push_back(8 * x);
    for (int32_t x = 0; x < 8; ++x) chroma_ramp.push_back(16 * x);
    for (int32_t row = 0; row < 32; ++row) {
        for (int32_t n = 0; n < 32; ++n) {
            // Luma at 8n - 4 (0, 2, 6, 10, ... 121); chroma at 8n - 2 with
            // the initial phases.
            ASSERT_EQ(p.primary[0].at(row, n), filtered(luma_ramp, 8 * n - 4, false));
            if (row < 16 && n < 16) {
                ASSERT_EQ(p.primary[1].at(row, n), filtered(chroma_ramp, 8 * n - 2, true));
                ASSERT_EQ(p.primary[2].at(row, n), filtered(chroma_ramp, 8 * n - 2, true));
            }
        }
    }
    EXPECT_EQ(p.primary[0].at(0, 31), 121);
}

// A progressive source becomes an interlaced frame, 16 -> 32 rows (chroma
// 8 -> 16) at a width ratio of 1: on the top-field grid (mode 2) the field's
// luma rows are the source rows, on the bottom-field grid (mode 3) they lie
// half a row lower; the postfilter fills the other parity.
TEST(UpPicture, FieldModes2And3FilterOneGridAndInterpolateTheOther) {
    for (int32_t mode : {2, 3}) {
        SCOPED_TRACE(mode);
        const int32_t b = mode == 3 ? 1 : 0;
        ctx_ptr c = context(32, 16, 32, 32, mode);
        test::test_picture p = test::make_test_picture(32, 16, 32, 32);
        fill(p, noise);
        ASSERT_EQ(run(c.get(), p).rc, 0);
        for (int32_t plane = 0; plane < 3; ++plane) {
            const bool chroma = plane != 0;
            const int32_t rows = chroma ? 16 : 32;
            const int32_t field_rows = rows / 2;
            // Field row positions in sixteenths of a source row.
            const int32_t phase = chroma ? (b ? 6 : -2) : (b ? 8 : 0);
            for (int32_t col = 0; col < (chroma ? 16 : 32); ++col) {
                const std::vector<int32_t> s = source_column(plane, col, 0, 1, field_rows);
                auto f = [&](int32_t j) { return filtered(s, 16 * j + phase, chroma); };
                for (int32_t row = 0; row < rows; ++row) {
                    const int32_t n = (row >> 1) - b;
                    int32_t expected;
                    if ((row & 1) == b) {
                        expected = f(row >> 1);
                    } else if (chroma) {
                        expected = midway_chroma(f(n), f(n + 1));
                    } else {
                        expected = midway_luma(f(n - 1), f(n), f(n + 1), f(n + 2));
                    }
                    ASSERT_EQ(p.primary[plane].at(row, col), expected)
                        << "plane " << plane << " row " << row << " col " << col;
                }
            }
        }
    }
}

// An interlaced source of 32 rows into 64 rows at a width ratio of 1. The
// top field's rows map to 8j - 2 and the bottom field's to 8j - 6 (in
// sixteenths of a field row), in luma and chroma alike.
int32_t field_row(int32_t plane, int32_t col, int32_t parity, int32_t j) {
    const bool chroma = plane != 0;
    const int32_t rows = chroma ? 16 : 32;
    const std::vector<int32_t> s = source_column(plane, col, parity, 2, rows);
    return filtered(s, 8 * j - (parity ? 6 : 2), chroma);
}

// The frame made from one field: rows of its parity are its filtered rows,
// the others the postfilter's midway values.
int32_t frame_from_field(int32_t plane, int32_t col, int32_t parity, int32_t row) {
    auto f = [&](int32_t j) { return field_row(plane, col, parity, j); };
    if ((row & 1) == parity) return f(row >> 1);
    const int32_t n = (row >> 1) - parity;
    if (plane != 0) return midway_chroma(f(n), f(n + 1));
    return midway_luma(f(n - 1), f(n), f(n + 1), f(n + 2));
}

TEST(UpPicture, FieldMode1EnlargesEachFieldOnItsOwnGrid) {
    ctx_ptr c = context(32, 32, 32, 64, 1);
    test::test_picture p = test::make_test_picture(32, 32, 32, 64);
    fill(p, noise);
    ASSERT_EQ(run(c.get(), p).rc, 0);
    for (int32_t plane = 0; plane < 3; ++plane) {
        const int32_t cols = plane ? 16 : 32;
        for (int32_t row = 0; row < (plane ? 32 : 64); ++row)
            for (int32_t col = 0; col < cols; col += 5)
                ASSERT_EQ(p.primary[plane].at(row, col), field_row(plane, col, row & 1, row >> 1))
                    << "plane " << plane << " row " << row;
    }
}

TEST(UpPicture, FieldModes4And5MakeTwoFramesFromTheTwoFields) {
    for (int32_t mode : {4, 5}) {
        SCOPED_TRACE(mode);
        ctx_ptr c = context(32, 32, 32, 64, mode);
        test::test_picture p = test::make_test_picture(32, 32, 32, 64);
        fill(p, noise);
        ASSERT_EQ(run(c.get(), p).rc, 0);
        // Mode 4: primary from the top field; mode 5: primary from the bottom.
        const int32_t primary_parity = mode == 4 ? 0 : 1;
        for (int32_t plane = 0; plane < 3; ++plane) {
            const int32_t cols = plane ? 16 : 32;
            for (int32_t row = 0; row < (plane ? 32 : 64); ++row) {
                for (int32_t col = 0; col < cols; col += 3) {
                    ASSERT_EQ(p.primary[plane].at(row, col),
                              frame_from_field(plane, col, primary_parity, row))
                        << "primary plane " << plane << " row " << row;
                    ASSERT_EQ(p.secondary[plane].at(row, col),
                              frame_from_field(plane, col, 1 - primary_parity, row))
                        << "secondary plane " << plane << " row " << row;
                }
            }
        }
    }
}

TEST(UpPicture, Method2PlacesTheInputAtTheWindowInGrey) {
    ctx_ptr c(dsp_resample_init(64, 32, 128, 64));
    c->method = RESAMPLE_CROP;
    c->geometry.window_left = 16;
    c->geometry.window_top = 8;
    ASSERT_EQ(dsp_resample_set_param(c.get(), 64, 32, 128, 64), 0);
    test::test_picture p = test::make_test_picture(64, 32, 128, 64);
    fill(p, noise);
    const run_result r = run(c.get(), p);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.width, 128);
    EXPECT_EQ(r.height, 64);
    for (int32_t plane = 0; plane < 3; ++plane) {
        const int32_t v = plane ? 2 : 1;
        const int32_t left = 16 / v, top = 8 / v, w = 64 / v, h = 32 / v;
        for (int32_t row = 0; row < 64 / v; ++row) {
            for (int32_t col = 0; col < 128 / v; ++col) {
                const bool inside = row >= top && row < top + h && col >= left && col < left + w;
                ASSERT_EQ(p.primary[plane].at(row, col),
                          inside ? noise(plane, row - top, col - left) : 128)
                    << "plane " << plane << " row " << row << " col " << col;
            }
        }
    }
}

// A window inside the output: 128 outside it in every plane, the window
// rows of postfiltered output included.
TEST(UpPicture, GreyOutsideAWindowInEveryFieldMode) {
    for (int32_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        ctx_ptr c(dsp_resample_init(32, 32, 64, 64));
        c->field_mode = mode;
        c->window_override = 1;
        c->geometry.window_mode = 2;
        c->geometry.window_left = 16;
        c->geometry.window_top = 8;
        c->geometry.window_width = 32;
        c->geometry.window_height = 48;
        ASSERT_EQ(dsp_resample_set_param(c.get(), 32, 32, 64, 64), 0);
        test::test_picture p = test::make_test_picture(32, 32, 64, 64);
        fill(p, [](int32_t, int32_t, int32_t) { return 77; });
        ASSERT_EQ(run(c.get(), p).rc, 0);
        for (const test::exact_buffer* planes : {p.primary, p.secondary}) {
            if (planes == p.secondary && mode < 4) continue;
            for (int32_t plane = 0; plane < 3; ++plane) {
                const int32_t v = plane ? 2 : 1;
                for (int32_t row = 0; row < 64 / v; ++row) {
                    for (int32_t col = 0; col < 64 / v; ++col) {
                        const bool inside =
                            row >= 8 / v && row < 56 / v && col >= 16 / v && col < 48 / v;
                        ASSERT_EQ(planes[plane].at(row, col), inside ? 77 : 128)
                            << "plane " << plane << " row " << row << " col " << col;
                    }
                }
            }
        }
    }
}

TEST(UpPicture, AlignedSourceWindowReachesPastTheOutputWithoutGrey) {
    // 100 x 50 is read as 112 x 64 with a window of 224 x 128 for a 200 x 100
    // output: right margin -24, bottom margin -28, so no grey sample at all.
    ctx_ptr c = context(100, 50, 200, 100, 0);
    test::test_picture p = test::make_test_picture(100, 50, 200, 100);
    fill(p, [](int32_t, int32_t, int32_t) { return 77; });
    const run_result r = run(c.get(), p);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.height, 100);
    for (int32_t plane = 0; plane < 3; ++plane)
        for (int32_t row = 0; row < p.primary[plane].rows; ++row)
            for (int32_t col = 0; col < p.primary[plane].stride; ++col)
                ASSERT_EQ(p.primary[plane].at(row, col), 77) << plane << " " << row << " " << col;
}

// The last row of a plane of odd height (chroma of a 486-row output has 243
// rows, luma of a 485-row output 485) is produced like its neighbours: it
// equals that row of the same enlargement into one row more with the same
// window, where it is an ordinary row. Field mode 1 takes it into the top
// field; modes 2 to 5 postfilter it.
TEST(UpPicture, LastRowOfAnOddHeightIsFilteredNotLeftOver) {
    struct twin {
        int32_t odd_height, even_height;
        int32_t odd_plane;  // the plane whose height is odd
    };
    for (const twin& t : {twin{486, 488, 1}, twin{485, 486, 0}}) {
        for (int32_t mode = 1; mode <= 5; ++mode) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << " height " << t.odd_height);
            test::test_picture pictures[2];
            for (int32_t k = 0; k < 2; ++k) {
                const int32_t out_h = k == 0 ? t.odd_height : t.even_height;
                ctx_ptr c(dsp_resample_init(360, 240, 720, out_h));
                c->field_mode = mode;
                c->window_override = 1;
                c->geometry.window_mode = 2;
                c->geometry.window_width = 720;
                c->geometry.window_height = 488;
                ASSERT_EQ(dsp_resample_set_param(c.get(), 360, 240, 720, out_h), 0);
                pictures[k] = test::make_test_picture(360, 240, 720, out_h);
                // Rows below what the aligned source reads hold a sentinel.
                fill(pictures[k], [](int32_t plane, int32_t row, int32_t col) {
                    return row >= (plane ? 128 : 256) ? 7 : noise(plane, row, col);
                });
                ASSERT_EQ(run(c.get(), pictures[k]).rc, 0);
            }
            for (int32_t s = 0; s < (mode >= 4 ? 2 : 1); ++s) {
                for (int32_t plane = 0; plane < 3; ++plane) {
                    const test::exact_buffer& odd =
                        s == 0 ? pictures[0].primary[plane] : pictures[0].secondary[plane];
                    const test::exact_buffer& even =
                        s == 0 ? pictures[1].primary[plane] : pictures[1].secondary[plane];
                    for (int32_t row = 0; row < odd.rows; ++row)
                        for (int32_t col = 0; col < odd.stride; ++col)
                            ASSERT_EQ(odd.at(row, col), even.at(row, col))
                                << "plane " << plane << " row " << row << " col " << col;
                    if ((plane == 0) != (t.odd_plane == 0)) continue;
                    bool sentinel_row = true;
                    for (int32_t col = 0; col < odd.stride; ++col)
                        sentinel_row &= odd.at(odd.rows - 1, col) == 7;
                    EXPECT_FALSE(sentinel_row) << "the last row kept the caller's bytes";
                }
            }
        }
    }
}

// 360 x 256 interlaced into two 720 x 486 frames: the default window is 486
// rows, 243 chroma rows, which cover the last chroma row; the halved field
// margins alone would leave that row grey.
TEST(UpPicture, LastRowInsideAnOddWindowIsAPictureRow) {
    for (int32_t mode : {4, 5}) {
        SCOPED_TRACE(mode);
        ctx_ptr c = context(360, 256, 720, 486, mode);
        test::test_picture p = test::make_test_picture(360, 256, 720, 486);
        fill(p, [](int32_t, int32_t, int32_t) { return 77; });
        ASSERT_EQ(run(c.get(), p).rc, 0);
        for (const test::exact_buffer* planes : {p.primary, p.secondary})
            for (int32_t plane = 1; plane < 3; ++plane)
                for (int32_t col = 0; col < 360; ++col)
                    ASSERT_EQ(planes[plane].at(242, col), 77)
                        << "plane " << plane << " col " << col;
    }
}

// A context configured to reduce with field mode 2 or 3 and later enlarging
// keeps hi_is_field. With both pictures progressive and the bottom field
// flag, the postfilter runs without doubling on a full-height field and the
// result goes into the odd rows only; the work set is sized for its border
// rows.
TEST(UpPicture, StaleBottomFieldFlagsOnProgressivePicturesStoreOddRows) {
    ctx_ptr c = context(32, 32, 64, 64, 0);
    c->geometry.hi_is_field = 1;
    c->geometry.hi_bottom_field = 1;
    test::test_picture p = test::make_test_picture(32, 32, 64, 64);
    fill(p, [](int32_t plane, int32_t row, int32_t) { return row < (plane ? 16 : 32) ? 77 : 5; });
    ASSERT_EQ(run(c.get(), p).rc, 0);
    for (int32_t plane = 0; plane < 3; ++plane) {
        const int32_t rows = plane ? 32 : 64;
        for (int32_t row = 0; row < rows; ++row) {
            const int32_t expected = (row & 1) ? 77 : (row < rows / 2 ? 77 : 5);
            ASSERT_EQ(p.primary[plane].at(row, 3), expected) << "plane " << plane << " row " << row;
        }
    }
}

}  // namespace
