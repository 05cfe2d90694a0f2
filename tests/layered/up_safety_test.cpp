// The enlarger on buffers of exactly the contract size (each its own heap
// block, so the sanitizer build reports any byte touched outside), over
// awkward sizes, windows and every field mode, and with geometry values a
// host may write without set_param.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "support/test_picture.h"
#include "up_test_helpers.h"

namespace {

using uptest::ctx_ptr;

struct sizes {
    int32_t in_w, in_h, out_w, out_h;
};

// Odd sizes, sizes that are not multiples of 16, ratios just above 1, large
// ratios, 2x2 and 1x1 inputs, ratios of 1 in one direction.
const sizes awkward_sizes[] = {
    {2, 2, 3, 3},       {2, 2, 32, 32},   {2, 2, 33, 17},     {1, 1, 5, 5},     {17, 9, 18, 10},
    {100, 50, 104, 52}, {31, 33, 47, 35}, {16, 16, 256, 256}, {15, 7, 15, 8},   {64, 64, 65, 64},
    {21, 11, 338, 178}, {7, 300, 8, 301}, {300, 7, 301, 9},   {50, 30, 50, 31}, {100, 50, 200, 100},
};

enum class outcome { runs, refused, either };

struct window {
    bool override_window;
    int32_t left, top, width, height;
    outcome expected;
};

std::vector<window> windows_for(const sizes& s) {
    return {
        {false, 0, 0, 0, 0, outcome::runs},
        {true, s.out_w / 4, s.out_h / 4, s.out_w / 2 + 2, s.out_h / 2 + 4,
         outcome::runs},                                            // inside
        {true, -3, -5, s.out_w + 10, s.out_h + 11, outcome::runs},  // past every edge
        {true, 7, 3, s.in_w, s.in_h, outcome::runs},                // odd offsets
        // Grows with the aligned source; an interlaced output rounds its
        // height to 0.
        {true, 0, 0, 1, 1, outcome::either},
        {true, 0, 0, 0, 0, outcome::refused},  // nothing to divide by
    };
}

struct snapshot {
    std::vector<uint8_t> bytes[6];
};

snapshot take(const test::test_picture& p) {
    snapshot s;
    for (int i = 0; i < 3; ++i) {
        s.bytes[i].assign(p.primary[i].data(), p.primary[i].data() + p.primary[i].size);
        s.bytes[3 + i].assign(p.secondary[i].data(), p.secondary[i].data() + p.secondary[i].size);
    }
    return s;
}

bool same(const snapshot& a, const snapshot& b) {
    for (int i = 0; i < 6; ++i)
        if (a.bytes[i] != b.bytes[i]) return false;
    return true;
}

ctx_ptr configured(const sizes& s, int32_t method, int32_t field_mode, const window& w) {
    ctx_ptr c(dsp_resample_init(s.in_w, s.in_h, s.out_w, s.out_h));
    c->method = method;
    c->field_mode = field_mode;
    if (w.override_window) {
        c->window_override = 1;
        c->geometry.window_mode = 2;
        c->geometry.window_left = w.left;
        c->geometry.window_top = w.top;
        c->geometry.window_width = w.width;
        c->geometry.window_height = w.height;
    }
    EXPECT_EQ(dsp_resample_set_param(c.get(), s.in_w, s.in_h, s.out_w, s.out_h), 0);
    return c;
}

int32_t call(resample_ctx* c, const test::test_picture& p) {
    yuv_picture d = p.descriptor();
    int32_t w = 0, h = 0;
    return dsp_resample(c, &d, &w, &h);
}

TEST(UpSafety, ExactBuffersEveryFieldModeAwkwardSizesAndWindows) {
    test::rng gen(11);
    for (const sizes& s : awkward_sizes) {
        for (int32_t method : {RESAMPLE_GENERIC, RESAMPLE_CROP}) {
            for (int32_t mode = 0; mode <= 5; ++mode) {
                for (const window& w : windows_for(s)) {
                    if (method == RESAMPLE_CROP && w.override_window) continue;  // refused
                    SCOPED_TRACE(::testing::Message()
                                 << s.in_w << "x" << s.in_h << " -> " << s.out_w << "x" << s.out_h
                                 << " method " << method << " mode " << mode << " window " << w.left
                                 << "," << w.top << " " << w.width << "x" << w.height);
                    ctx_ptr c = configured(s, method, mode, w);
                    test::test_picture p =
                        test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
                    test::fill_random(p, gen);
                    const snapshot before = take(p);
                    const int32_t rc = call(c.get(), p);
                    if (w.expected != outcome::either) {
                        ASSERT_EQ(rc, w.expected == outcome::runs ? 0 : -2);
                    }
                    if (rc == -2) {
                        ASSERT_TRUE(same(before, take(p))) << "a refused call wrote";
                        continue;
                    }
                    ASSERT_EQ(rc, 0);
                    // The same input gives the same output: nothing depends
                    // on leftovers of the work set.
                    const snapshot after = take(p);
                    test::test_picture again =
                        test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
                    for (int i = 0; i < 3; ++i) {
                        std::memcpy(again.primary[i].data(), before.bytes[i].data(),
                                    before.bytes[i].size());
                        std::memcpy(again.secondary[i].data(), before.bytes[3 + i].data(),
                                    before.bytes[3 + i].size());
                    }
                    ASSERT_EQ(call(c.get(), again), 0);
                    ASSERT_TRUE(same(after, take(again)));
                    // Bytes right of and below the output keep their values.
                    for (int i = 0; i < 3; ++i) {
                        const test::exact_buffer& b = p.primary[i];
                        const int32_t ow = i ? s.out_w >> 1 : s.out_w;
                        const int32_t oh = i ? s.out_h >> 1 : s.out_h;
                        for (int32_t r = 0; r < b.rows; ++r)
                            for (int32_t col = 0; col < b.stride; ++col)
                                if (r >= oh || col >= ow) {
                                    ASSERT_EQ(b.at(r, col), before.bytes[i][r * b.stride + col]);
                                }
                    }
                    // A constant picture comes out as that constant inside the
                    // window and grey outside it, in every buffer written.
                    test::test_picture flat =
                        test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
                    for (int i = 0; i < 3; ++i)
                        std::memset(flat.primary[i].data(), 77, flat.primary[i].size);
                    ASSERT_EQ(call(c.get(), flat), 0);
                    for (int i = 0; i < 3; ++i) {
                        for (const test::exact_buffer* b : {&flat.primary[i], &flat.secondary[i]}) {
                            if (b == &flat.secondary[i] && mode < 4) continue;
                            for (size_t k = 0; k < b->size; ++k) {
                                const uint8_t v = b->bytes[k];
                                ASSERT_TRUE(v == 77 || v == 128) << "plane " << i << " byte " << k;
                                if (method == RESAMPLE_GENERIC && !w.override_window) {
                                    ASSERT_EQ(v, 77) << "plane " << i << " byte " << k;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

int32_t pick(test::rng& gen) {
    static const int32_t extremes[] = {
        INT32_MIN, INT32_MIN + 1, -65536,  -17,           -2,       -1, 0, 1, 2, 3, 4, 5, 31,
        32,        65536,         1 << 30, INT32_MAX - 1, INT32_MAX};
    switch (gen.uniform(0, 2)) {
        case 0:
            return extremes[gen.uniform(0, 17)];
        case 1:
            return gen.uniform(-40, 120);
        default:
            return static_cast<int32_t>(gen.next());
    }
}

// Whatever a host writes into the geometry of an enlarging context, a call
// either runs or returns -2 with nothing touched; the sanitizer build checks
// that no arithmetic is undefined and no byte outside the buffers is touched.
TEST(UpSafety, HostWrittenGeometryNeverMisbehaves) {
    test::rng gen(5);
    int32_t ran = 0;
    const int32_t trials = 3000;
    for (int32_t trial = 0; trial < trials; ++trial) {
        const sizes s{gen.uniform(1, 40), gen.uniform(1, 40), gen.uniform(1, 72),
                      gen.uniform(1, 72)};
        ctx_ptr c(dsp_resample_init(1, 1, 2, 2));
        c->method = gen.uniform(0, 1) ? RESAMPLE_GENERIC : RESAMPLE_CROP;
        c->field_mode = gen.uniform(0, 7);
        c->enlarging = 1;
        resample_geometry& g = c->geometry;
        g.in_width = s.in_w;
        g.in_height = s.in_h;
        g.out_width = s.out_w;
        g.out_height = s.out_h;
        const bool sane_window = gen.uniform(0, 1) == 1;
        g.window_width = sane_window ? gen.uniform(2, 90) : pick(gen);
        g.window_height = sane_window ? gen.uniform(4, 90) : pick(gen);
        g.window_left = sane_window ? gen.uniform(-20, 40) : pick(gen);
        g.window_top = sane_window ? gen.uniform(-20, 40) : pick(gen);
        g.out_chroma_phase_x = gen.uniform(0, 3) ? gen.uniform(-3, 3) : pick(gen);
        g.out_chroma_phase_y = gen.uniform(0, 3) ? gen.uniform(-3, 3) : pick(gen);
        g.in_chroma_phase_x = gen.uniform(0, 3) ? gen.uniform(-3, 3) : pick(gen);
        g.in_chroma_phase_y = gen.uniform(0, 3) ? gen.uniform(-3, 3) : pick(gen);
        g.level = gen.uniform(0, 1) ? gen.uniform(29, 33) : pick(gen);
        uint8_t* flags[] = {&g.hi_progressive, &g.hi_is_field, &g.hi_bottom_field,
                            &g.lo_progressive, &g.lo_is_field, &g.lo_bottom_field};
        for (uint8_t* f : flags)
            *f = static_cast<uint8_t>(gen.uniform(0, 3) ? gen.uniform(0, 1) : gen.next());
        SCOPED_TRACE(trial);
        test::test_picture p = test::make_test_picture(s.in_w, s.in_h, s.out_w, s.out_h);
        test::fill_random(p, gen);
        const snapshot before = take(p);
        const int32_t rc = call(c.get(), p);
        ASSERT_TRUE(rc == 0 || rc == -2) << rc;
        if (rc == -2) {
            ASSERT_TRUE(same(before, take(p)));
        }
        ran += rc == 0;
    }
    // Most of these are served; the loop exercises the filters, not only refusals.
    EXPECT_GT(ran, trials / 3);
}

}  // namespace
