// Reductions on plane buffers of exactly the contract size (each its own heap
// block, so AddressSanitizer reports any byte touched outside), over awkward
// sizes, every field mode, windows and host-written field values.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "layered/down_test_support.h"

using namespace dsp_internal;

namespace {

using down_test::make_context;

struct size_case {
    int32_t in_w, in_h, out_w, out_h;
};

// Odd sizes, sizes off the multiples of 16, ratios just above 1, 16:1, tiny
// outputs whose aligned size exceeds the input, and pictures too thin to
// have chroma.
const size_case sizes[] = {
    {17, 13, 16, 12},   {33, 31, 31, 29}, {100, 50, 99, 49}, {255, 97, 16, 6},
    {320, 64, 20, 4},   {5, 5, 2, 2},     {3, 3, 2, 2},      {64, 48, 2, 2},
    {130, 66, 129, 65}, {2, 2, 1, 1},     {1, 9, 1, 5},      {47, 1, 3, 1},
};

// Windows a host may write with window_override and window_mode 2, as
// fractions of the input plus offsets: inside, leaving the input, starting
// before it, far too large, empty.
struct window_case {
    bool override_window;
    int32_t left, top, width, height;
};

window_case window_for(int32_t kind, const size_case& s) {
    switch (kind) {
        case 1:
            return {true, 3, 1, s.in_w / 2 + 1, s.in_h / 2 + 1};
        case 2:
            return {true, s.in_w - 1, s.in_h - 1, s.in_w, s.in_h};
        case 3:
            return {true, -7, -5, s.in_w + 9, s.in_h + 3};
        case 4:
            return {true, 1 << 20, -(1 << 20), 1 << 24, 1 << 23};
        case 5:
            return {true, 0, 0, 0, 0};
        default:
            return {false, 0, 0, 0, 0};
    }
}

struct saved_picture {
    std::vector<std::vector<uint8_t>> primary, secondary;
};

saved_picture save(const test::test_picture& p) {
    saved_picture s;
    for (int i = 0; i < 3; ++i) {
        s.primary.emplace_back(p.primary[i].data(), p.primary[i].data() + p.primary[i].size);
        s.secondary.emplace_back(p.secondary[i].data(),
                                 p.secondary[i].data() + p.secondary[i].size);
    }
    return s;
}

void restore(const test::test_picture& p, const saved_picture& s) {
    for (int i = 0; i < 3; ++i) {
        std::copy(s.primary[i].begin(), s.primary[i].end(), p.primary[i].data());
        std::copy(s.secondary[i].begin(), s.secondary[i].end(), p.secondary[i].data());
    }
}

bool same(const saved_picture& a, const saved_picture& b) {
    return a.primary == b.primary && a.secondary == b.secondary;
}

// Runs the call twice on the same input: it either refuses and touches
// nothing, or succeeds the same way both times (nothing read that the call
// did not write or load).
void check_call(resample_ctx* c, const std::string& what, test::rng& gen) {
    const resample_geometry& g = c->geometry;
    test::test_picture p =
        test::make_test_picture(g.in_width, g.in_height, g.out_width, g.out_height);
    test::fill_random(p, gen);
    const saved_picture input = save(p);
    int32_t ow = 0, oh = 0;
    const int32_t rc = down_test::resample(c, p, ow, oh);
    ASSERT_TRUE(rc == 0 || rc == -2) << what << ": " << rc;
    if (rc == -2) {
        EXPECT_TRUE(same(save(p), input)) << what << ": refused but touched the planes";
        return;
    }
    const saved_picture first = save(p);
    restore(p, input);
    ASSERT_EQ(down_test::resample(c, p, ow, oh), 0) << what;
    EXPECT_TRUE(same(save(p), first)) << what << ": not deterministic";
}

TEST(DownSafety, EveryFieldModeSizeAndWindowStaysInsideTheBuffers) {
    test::rng gen(2024);
    for (const size_case& s : sizes) {
        for (int32_t mode = 0; mode <= 5; ++mode) {
            for (int32_t kind = 0; kind <= 5; ++kind) {
                for (const int32_t level : {0, 31}) {
                    auto c = make_context(s.in_w, s.in_h, s.out_w, s.out_h, mode);
                    ASSERT_TRUE(c);
                    const window_case w = window_for(kind, s);
                    if (w.override_window) {
                        c->window_override = 1;
                        c->geometry.window_mode = 2;
                        c->geometry.window_left = w.left;
                        c->geometry.window_top = w.top;
                        c->geometry.window_width = w.width;
                        c->geometry.window_height = w.height;
                    }
                    c->geometry.level = level;
                    c->geometry.out_chroma_phase_x = gen.uniform(-4, 8);
                    c->geometry.out_chroma_phase_y = gen.uniform(-4, 8);
                    c->geometry.in_chroma_phase_x = gen.uniform(-4, 8);
                    c->geometry.in_chroma_phase_y = gen.uniform(-4, 8);
                    dsp_resample_set_param(c.get(), s.in_w, s.in_h, s.out_w, s.out_h);
                    check_call(c.get(),
                               std::to_string(s.in_w) + "x" + std::to_string(s.in_h) + "->" +
                                   std::to_string(s.out_w) + "x" + std::to_string(s.out_h) +
                                   " mode " + std::to_string(mode) + " window " +
                                   std::to_string(kind) + " level " + std::to_string(level),
                               gen);
                }
            }
        }
    }
}

TEST(DownSafety, HostWrittenFlagsAndValuesInAnyCombination) {
    // Fields written straight into the context after set_param: flag bytes
    // other than 0 and 1, level above 30 with odd sizes, extreme phases and
    // windows, and an output larger than the input on a reducing context.
    test::rng gen(77);
    const int32_t extremes[] = {0,
                                1,
                                -1,
                                7,
                                1 << 30,
                                -(1 << 30),
                                std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min()};
    const auto any = [&](int32_t lo, int32_t hi) { return gen.uniform(lo, hi); };
    const auto extreme = [&] { return extremes[any(0, 7)]; };
    for (int32_t round = 0; round < 400; ++round) {
        const size_case s = sizes[any(0, 11)];
        auto c = make_context(s.in_w, s.in_h, s.out_w, s.out_h, any(0, 5));
        ASSERT_TRUE(c);
        resample_geometry& g = c->geometry;
        const uint8_t flag_values[] = {0, 1, 2, 255};
        g.hi_progressive = flag_values[any(0, 3)];
        g.hi_is_field = flag_values[any(0, 3)];
        g.hi_bottom_field = flag_values[any(0, 3)];
        g.lo_progressive = flag_values[any(0, 3)];
        g.lo_is_field = flag_values[any(0, 3)];
        g.lo_bottom_field = flag_values[any(0, 3)];
        g.level = any(0, 1) != 0 ? any(31, 1000) : any(-5, 30);
        g.out_chroma_phase_x = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.out_chroma_phase_y = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.in_chroma_phase_x = any(0, 3) == 0 ? extreme() : any(-9, 9);
        g.in_chroma_phase_y = any(0, 3) == 0 ? extreme() : any(-9, 9);
        if (any(0, 2) == 0) {
            g.window_left = any(0, 1) != 0 ? extreme() : any(-40, 40);
            g.window_top = any(0, 1) != 0 ? extreme() : any(-40, 40);
            g.window_width = any(0, 1) != 0 ? extreme() : any(-40, 400);
            g.window_height = any(0, 1) != 0 ? extreme() : any(-40, 400);
        }
        if (any(0, 5) == 0) {
            g.out_width = s.in_w + any(1, 40);
            g.out_height = s.in_h + any(1, 40);
        }
        check_call(c.get(), "round " + std::to_string(round), gen);
    }
}

TEST(DownSafety, InterlacedPictureWithOddChromaHeight) {
    // 720 x 486 interlaced: 243 chroma rows per buffer, output aligned past
    // them in every field mode.
    for (int32_t mode = 0; mode <= 5; ++mode) {
        auto c = make_context(720, 486, 352, 243, mode);
        test::rng gen(static_cast<uint64_t>(mode) + 1);
        check_call(c.get(), "720x486 mode " + std::to_string(mode), gen);
    }
}

}  // namespace
