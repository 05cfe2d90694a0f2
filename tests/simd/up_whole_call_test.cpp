// Enlarging calls of methods 0 and 2 level by level, the strip-wise paths on,
// against the same calls on the scalar whole-plane reference: every byte of all
// six buffers, the context, the reported sizes and the return code. Each
// shape runs in every field mode; host-written geometry is drawn at random.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "core/resample_call.h"
#include "simd/checkasm.h"
#include "support/call_configs.h"
#include "support/test_picture.h"
#include "support/whole_call.h"

namespace {

// Filled by position in the table below, so the order of the members matters and a new one belongs
// at the end. Members a row leaves out take the defaults given here. To set a late member a row
// must spell out those before it: level_31 passes four zeros for the window to reach level.
struct enlarge_shape {
    const char* name;
    int32_t in_width, in_height, out_width, out_height;
    int32_t method = RESAMPLE_GENERIC;
    // A host window (window_override 1, window_mode 2) when window_width != 0.
    int32_t window_width = 0, window_height = 0, window_left = 0, window_top = 0;
    // Written to the context for every shape, so rows that do not name a level run with 0.
    int32_t level = 0;
    // Chroma phases written by the host when set_phases.
    bool set_phases = false;
    int32_t in_phase_x = 0, in_phase_y = 0, out_phase_x = 0, out_phase_y = 0;
    bool zero_chroma_phase = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the shape's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const enlarge_shape& s, std::ostream* os) { *os << s.name; }

// Common ratios, sizes that are not multiples of 16 (the aligned source then
// reaches past the caller's area), ratios near and equal to 1 in one
// direction, tiny pictures, windows inside and past the edges, chroma
// phases, the level above 30, and method 2.
const enlarge_shape shapes[] = {
    {"double", 88, 72, 176, 144},
    {"double_270_rows", 240, 136, 480, 272},
    {"three_halves", 128, 72, 192, 108},
    {"cif_to_4cif", 176, 144, 352, 288},
    {"odd_sizes", 100, 60, 151, 97},
    {"small_odd", 33, 17, 70, 41},
    {"one_pixel", 1, 1, 5, 5},
    {"two_pixels", 2, 2, 33, 17},
    {"near_one", 17, 9, 18, 10},
    {"near_one_wide", 100, 50, 104, 52},
    {"rows_kept", 72, 54, 96, 54},
    {"columns_kept", 64, 40, 64, 60},
    {"large_ratio", 21, 11, 338, 178},
    {"tall", 7, 150, 8, 301},
    {"wide", 300, 7, 301, 9},
    {"window_inside", 64, 48, 160, 120, RESAMPLE_GENERIC, 120, 90, 11, 9},
    {"window_past_edges", 64, 48, 160, 120, RESAMPLE_GENERIC, 190, 150, -13, -11},
    {"window_odd_offsets", 40, 30, 120, 90, RESAMPLE_GENERIC, 40, 30, 7, 3},
    {"level_31", 88, 72, 200, 150, RESAMPLE_GENERIC, 0, 0, 0, 0, 31},
    {"level_33_window", 88, 72, 200, 150, RESAMPLE_GENERIC, 150, 120, 5, 6, 33},
    {"phases", 88, 72, 176, 144, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, true, 1, -1, 0, 1},
    {"phases_far", 50, 40, 130, 100, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, true, -3, 3, 3, -3},
    {"zero_chroma_phase", 88, 72, 176, 144, RESAMPLE_GENERIC, 0, 0, 0, 0, 0, false, 0, 0, 0, 0,
     true},
    {"method_2", 88, 72, 176, 144, RESAMPLE_CROP},
    {"method_2_odd", 45, 31, 100, 77, RESAMPLE_CROP},
};

using test::owned_ctx;

using call_result = test::whole_call_result;

class FastEnlargement : public ::testing::TestWithParam<enlarge_shape> {};

// For each mode a context is set up once, the scalar reference runs on it, and then every CPU
// level runs with the same context, sizes and seed. Any difference in the outcome therefore comes
// from the path taken, not from the input.
TEST_P(FastEnlargement, EveryFieldModeMatchesTheReference) {
    const enlarge_shape& s = GetParam();
    for (int32_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE("field mode " + std::to_string(mode));
        // A new context for each mode, so nothing written for or by the previous mode carries
        // over.
        owned_ctx owner(dsp_resample_init(s.in_width, s.in_height, s.out_width, s.out_height));
        ASSERT_NE(owner.ctx, nullptr);
        resample_ctx& c = *owner.ctx;
        c.method = s.method;
        c.field_mode = mode;
        c.zero_chroma_phase = s.zero_chroma_phase ? 1 : 0;
        resample_geometry& g = c.geometry;
        g.level = s.level;
        // A width of 0 means the shape has no window of its own; the override and the mode then
        // stay as dsp_resample_init left them, and the other three window values are ignored.
        if (s.window_width != 0) {
            c.window_override = 1;
            g.window_mode = 2;
            g.window_width = s.window_width;
            g.window_height = s.window_height;
            g.window_left = s.window_left;
            g.window_top = s.window_top;
        }
        if (s.set_phases) {
            g.in_chroma_phase_x = s.in_phase_x;
            g.in_chroma_phase_y = s.in_phase_y;
            g.out_chroma_phase_x = s.out_phase_x;
            g.out_chroma_phase_y = s.out_phase_y;
        }
        // Called after the window, phases and level are in place, so it sees them. The host
        // geometry test below uses the opposite order.
        ASSERT_EQ(dsp_resample_set_param(&c, s.in_width, s.in_height, s.out_width, s.out_height),
                  0);
        // The name and the mode both enter the seed, so shapes and modes get different data while
        // all levels of one mode share it. std::hash may differ between standard libraries, which
        // is why a failure prints the seed itself.
        const uint64_t seed = checkasm::base_seed() ^ (std::hash<std::string>{}(s.name) + mode);
        const call_result reference =
            test::run_reference_call(c, s.in_width, s.in_height, s.out_width, s.out_height, seed);
        // The listed shapes must all be accepted. If the reference refused one, the levels could
        // agree simply by refusing it too.
        ASSERT_EQ(reference.rc, 0);
        for (const cpu_level& level : checkasm::all_levels()) {
            const call_result tested = test::run_whole_call(c, s.in_width, s.in_height, s.out_width,
                                                            s.out_height, seed, level.flags);
            // EXPECT rather than ASSERT lets the loop go on, so one run shows which levels differ.
            EXPECT_EQ(test::call_difference(reference, tested), "")
                << level.name << ", seed " << seed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FastEnlargement, ::testing::ValuesIn(shapes),
                         [](const ::testing::TestParamInfo<enlarge_shape>& info) {
                             // The name becomes part of the test name, so it has to be unique in
                             // the table and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Mixes three kinds of value with equal chance: edge values, numbers of about the size of these
// pictures, and raw generator output that may be anything.
int32_t wild(test::rng& gen) {
    static const int32_t extremes[] = {INT32_MIN, -65536, -17, -2, -1,    0,       1,
                                       2,         3,      31,  32, 65536, 1 << 30, INT32_MAX};
    switch (gen.uniform(0, 2)) {
        case 0:
            // The bound 13 is the last index of the 14 extremes and has to follow any change to
            // that list.
            return extremes[gen.uniform(0, 13)];
        case 1:
            return gen.uniform(-40, 120);
        default:
            return static_cast<int32_t>(gen.next());
    }
}

// Geometry a host writes without set_param: windows anywhere, any phases and
// levels, any combination of the picture flags. Whatever the reference does
// with it (run or refuse), every other path does the same, to the byte.
TEST(FastEnlargementHostGeometry, MatchesTheReference) {
    test::rng gen = checkasm::generator(0x8201);
    const std::vector<cpu_level> levels = checkasm::all_levels();
    int32_t ran = 0;
    const int32_t trials = 1500;
    for (int32_t trial = 0; trial < trials; ++trial) {
        const int32_t in_w = gen.uniform(1, 48), in_h = gen.uniform(1, 48);
        // The output is never smaller than the input in either direction, so each trial enlarges
        // or keeps a size. The limit of 110 lies above the largest input of 48, so the range is
        // never empty.
        const int32_t out_w = gen.uniform(in_w, 110), out_h = gen.uniform(in_h, 110);
        owned_ctx owner(dsp_resample_init(in_w, in_h, out_w, out_h));
        ASSERT_NE(owner.ctx, nullptr);
        resample_ctx& c = *owner.ctx;
        c.method = gen.uniform(0, 3) ? RESAMPLE_GENERIC : RESAMPLE_CROP;
        c.field_mode = gen.uniform(0, 5);
        // Comes before the geometry is overwritten, so this call neither sees nor checks the
        // values drawn below.
        ASSERT_EQ(dsp_resample_set_param(&c, in_w, in_h, out_w, out_h), 0);
        resample_geometry& g = c.geometry;
        // True in two trials of three. The one draw governs all four window values, so a window is
        // wholly plausible or wholly wild. For an output 100 wide, a plausible one is 2 to 130
        // wide and starts between -20 and 50.
        const bool sane = gen.uniform(0, 2) != 0;
        g.window_width = sane ? gen.uniform(2, out_w + 30) : wild(gen);
        g.window_height = sane ? gen.uniform(4, out_h + 30) : wild(gen);
        g.window_left = sane ? gen.uniform(-20, out_w / 2) : wild(gen);
        g.window_top = sane ? gen.uniform(-20, out_h / 2) : wild(gen);
        // Each phase makes its own choice, three times in four a small value from -3 to 3, so a
        // wild phase can meet a plausible window.
        g.out_chroma_phase_x = gen.uniform(0, 3) ? gen.uniform(-3, 3) : wild(gen);
        g.out_chroma_phase_y = gen.uniform(0, 3) ? gen.uniform(-3, 3) : wild(gen);
        g.in_chroma_phase_x = gen.uniform(0, 3) ? gen.uniform(-3, 3) : wild(gen);
        g.in_chroma_phase_y = gen.uniform(0, 3) ? gen.uniform(-3, 3) : wild(gen);
        g.level = gen.uniform(0, 1) ? gen.uniform(29, 33) : wild(gen);
        // Two trials in three keep the flags as they are; the rest draw all six independently,
        // including combinations that contradict each other.
        if (gen.uniform(0, 2) == 0) {
            uint8_t* flags[] = {&g.hi_progressive, &g.hi_is_field, &g.hi_bottom_field,
                                &g.lo_progressive, &g.lo_is_field, &g.lo_bottom_field};
            for (uint8_t* f : flags) *f = static_cast<uint8_t>(gen.uniform(0, 1));
        }
        const uint64_t seed = gen.next();
        const call_result reference = test::run_reference_call(c, in_w, in_h, out_w, out_h, seed);
        // Counts the trials the reference carried out. Refused ones are still compared below,
        // since the other paths must refuse them in the same way.
        ran += reference.rc == 0;
        for (const cpu_level& level : levels) {
            const call_result tested =
                test::run_whole_call(c, in_w, in_h, out_w, out_h, seed, level.flags);
            // The base seed and the trial number are printed because the trial's own seed and
            // geometry come from the shared generator; replaying one means drawing all trials
            // before it.
            ASSERT_EQ(test::call_difference(reference, tested), "")
                << level.name << ", trial " << trial << ", seed " << checkasm::base_seed();
        }
    }
    // More than 500 of the 1500 trials must really run, or the test could pass by comparing little
    // but refusals.
    EXPECT_GT(ran, trials / 3);
}

}  // namespace
