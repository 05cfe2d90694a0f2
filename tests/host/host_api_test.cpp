// The host layer's contract: what it refuses and how, the plans it makes for
// the awkward cases, and that a plan of one library call with the caller's
// own sizes gives the bytes of a direct library call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dsp_resample.h"
#include "host/host_frames.h"

namespace {

// Gives the same picture for the same size and seed, which the byte comparisons below rely on. One
// generator state runs on through all three planes, so the planes differ from each other and a
// mix-up between them is noticed.
test_frame random_frame(int32_t w, int32_t h, uint32_t seed) {
    test_frame f = make_frame(w, h);
    uint32_t x = seed;
    for (auto& p : f.plane)
        for (uint8_t& v : p) {
            // Unsigned arithmetic wraps modulo 2^32, which this linear congruential generator
            // needs.
            x = x * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat quickly; its
            // lowest bit merely alternates.
            v = static_cast<uint8_t>(x >> 24);
        }
    return f;
}

// Makes a plan only to read its summary. It returns a value, so it has to use EXPECT: the ASSERT
// macros work only in functions returning void. If planning fails, the caller gets an all-zero
// summary along with the recorded failure.
dsp_host_plan_info info_of(const dsp_host_settings& s) {
    dsp_host_plan* plan = nullptr;
    dsp_host_plan_info info{};
    EXPECT_EQ(dsp_host_plan_create(&s, &plan, nullptr, 0), DSP_HOST_OK);
    if (plan != nullptr) dsp_host_plan_get_info(plan, &info);
    dsp_host_plan_destroy(plan);
    return info;
}

struct refusal {
    const char* what;
    int32_t in_w, in_h, out_w, out_h, method, field_mode;
    // A fragment to be found anywhere in the error text, so the rest of the wording can change
    // without breaking the case.
    const char* message_part;
};

class HostRefusal : public ::testing::TestWithParam<refusal> {};

TEST_P(HostRefusal, NamesTheRule) {
    const refusal& r = GetParam();
    dsp_host_settings s;
    dsp_host_settings_init(&s, r.in_w, r.in_h, r.out_w, r.out_h);
    s.method = r.method;
    s.field_mode = r.field_mode;
    // Starts as a non-null pointer that is never followed, so the null check below proves that a
    // refused call clears the caller's pointer.
    dsp_host_plan* plan = reinterpret_cast<dsp_host_plan*>(&s);
    // Left unset on purpose of the check: the refusal itself has to write a terminated string here
    // before it is read.
    char error[256];
    EXPECT_EQ(dsp_host_plan_create(&s, &plan, error, sizeof error), DSP_HOST_REFUSED);
    EXPECT_EQ(plan, nullptr);
    EXPECT_NE(std::string(error).find(r.message_part), std::string::npos) << error;
}

// Several cases fail only through the combination of axes. For dyadic_mixed_factors, 640 to 320 is
// a factor of 2 and 360 to 90 a factor of 4, each allowed alone but not together; sixtap_mixed
// enlarges the height but reduces the width. The first member becomes the test's name, so it must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostRefusal,
    ::testing::Values(
        refusal{"zero_size", 0, 100, 50, 50, DSP_HOST_GENERIC, 0, "1 to 16384"},
        refusal{"huge_size", 16385, 100, 50, 50, DSP_HOST_GENERIC, 0, "1 to 16384"},
        refusal{"dyadic_factor_3", 1920, 1080, 640, 360, DSP_HOST_DYADIC, 0, "2, 4 or 8"},
        refusal{"dyadic_mixed_factors", 640, 360, 320, 90, DSP_HOST_DYADIC, 0, "2, 4 or 8"},
        refusal{"lanczos_reducing", 1920, 1080, 960, 540, DSP_HOST_LANCZOS, 0, "only enlarges"},
        refusal{"sixtap_mixed", 960, 540, 640, 720, DSP_HOST_SIXTAP, 0, "only enlarges"},
        refusal{"crop_mixed", 720, 576, 960, 540, DSP_HOST_CROP, 0, "cannot reduce one"},
        refusal{"fields_on_dyadic", 640, 360, 320, 180, DSP_HOST_DYADIC, 1, "generic method"},
        refusal{"frames_to_fields_taller", 640, 360, 640, 720, DSP_HOST_GENERIC,
                DSP_HOST_FRAMES_TO_FIELDS_TFF, "cannot be taller"},
        refusal{"bad_field_mode", 640, 360, 320, 180, DSP_HOST_GENERIC, 8, "unknown field mode"}),
    [](const ::testing::TestParamInfo<refusal>& info) { return info.param.what; });

TEST(HostApi, NullArgumentsAreRefused) {
    dsp_host_settings s;
    dsp_host_settings_init(&s, 64, 64, 32, 32);
    dsp_host_plan* plan = nullptr;
    EXPECT_EQ(dsp_host_plan_create(nullptr, &plan, nullptr, 0), DSP_HOST_NULL_ARGUMENT);
    EXPECT_EQ(dsp_host_plan_create(&s, nullptr, nullptr, 0), DSP_HOST_NULL_ARGUMENT);
    ASSERT_EQ(dsp_host_plan_create(&s, &plan, nullptr, 0), DSP_HOST_OK);
    dsp_host_worker* w = nullptr;
    EXPECT_EQ(dsp_host_worker_create(nullptr, &w), DSP_HOST_NULL_ARGUMENT);
    ASSERT_EQ(dsp_host_worker_create(plan, &w), DSP_HOST_OK);
    dsp_host_plan_destroy(plan);  // the worker keeps its own copy
    test_frame src = make_frame(64, 64, 7);
    dsp_host_image in = src.image();
    // Zeroed, so its plane pointers are null: the image structure is present but has nowhere to
    // write.
    dsp_host_image out{};
    EXPECT_EQ(dsp_host_resize(w, &in, &out), DSP_HOST_NULL_ARGUMENT);
    EXPECT_EQ(dsp_host_resize(nullptr, &in, &out), DSP_HOST_NULL_ARGUMENT);
    dsp_host_image where{};
    // Frames count from 0 and this plan takes one, so index 1 is just past the end.
    EXPECT_EQ(dsp_host_source_frame(w, 1, &where), DSP_HOST_REFUSED);
    dsp_host_worker_destroy(w);
    // Destroying null must do nothing; info_of depends on this when planning fails.
    dsp_host_plan_destroy(nullptr);
    dsp_host_worker_destroy(nullptr);
}

// A picture of one value stays that value at every size, 1x1 and 2x2
// included, through stages, padding and crops.
TEST(HostApi, FlatPicturesStayFlatAtTinyAndOddSizes) {
    // Each row is input width and height, then output width and height.
    const int32_t sizes[][4] = {{1, 1, 2, 2}, {2, 2, 1, 1}, {1, 1, 1, 1}, {3, 5, 17, 9},
                                {1920, 1080, 7, 3}, {853, 479, 1280, 719}, {720, 576, 960, 540}};
    for (const auto& z : sizes) {
        dsp_host_settings s;
        dsp_host_settings_init(&s, z[0], z[1], z[2], z[3]);
        s.out_chroma_phase_x = 0;
        // 77 is neither 0 nor the grey 128, so samples leaking in from cleared or grey padding
        // would show, as would filter weights that do not sum to one.
        std::vector<test_frame> src{make_frame(z[0], z[1], 77)};
        const std::vector<test_frame> out = host_resize(s, src);
        ASSERT_EQ(out.size(), 1u);
        for (const auto& p : out[0].plane)
            for (uint8_t v : p) ASSERT_EQ(v, 77) << z[0] << "x" << z[1] << " -> " << z[2] << "x" << z[3];
    }
}

// A plan of no library call stages the source in buffers of its own, whose
// chroma rows must hold (w + 1) / 2 samples (a fault once, at odd widths).
TEST(HostApi, CopyPlansOfOddSizesGiveTheSource) {
    for (int32_t size : {1, 3, 1001}) {
        dsp_host_settings s;
        dsp_host_settings_init(&s, size, size, size, size);
        // Guards the purpose of the test: if the planner began to use a library call here, the
        // copy path would no longer be exercised.
        ASSERT_EQ(info_of(s).library_calls, 0);
        std::vector<test_frame> src{random_frame(size, size, 9)};
        const std::vector<test_frame> out = host_resize(s, src);
        ASSERT_EQ(out.size(), 1u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[0].plane[i], src[0].plane[i]) << size;
    }
}

TEST(HostApi, MixedDirectionsAndBobArePlanned) {
    dsp_host_settings s;
    // The width grows from 720 to 960 while the height shrinks from 576 to 540, and the plan takes
    // one library call for each direction.
    dsp_host_settings_init(&s, 720, 576, 960, 540);
    EXPECT_EQ(info_of(s).library_calls, 2);
    EXPECT_EQ(info_of(s).geometry_exact, 1);

    dsp_host_settings_init(&s, 720, 576, 720, 576);
    s.field_mode = DSP_HOST_FIELDS_TO_FRAMES_TFF;
    const dsp_host_plan_info bob = info_of(s);
    EXPECT_EQ(bob.frames_in, 1);
    EXPECT_EQ(bob.frames_out, 2);
    EXPECT_EQ(bob.out_interlaced, 0);
    // The two frames of a bob of a still picture whose fields are equal are
    // that picture.
    test_frame f = make_frame(720, 576, 0);
    // Values depend on the column alone, so all rows, and with them both fields, are equal.
    // Rebuilding the missing rows of a field then has to return the same values, whatever vertical
    // filter is used.
    for (int i = 0; i < 3; ++i)
        for (int32_t y = 0; y < f.plane_height(i); ++y)
            for (int32_t x = 0; x < f.plane_width(i); ++x) f.at(i, x, y) = static_cast<uint8_t>(40 + x % 100);
    std::vector<test_frame> src{f};
    const std::vector<test_frame> out = host_resize(s, src);
    ASSERT_EQ(out.size(), 2u);
    for (const test_frame& o : out)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o.plane[i], f.plane[i]) << "plane " << i;

    dsp_host_settings_init(&s, 1920, 1080, 1920, 1080);
    // The opposite of the bob above: two progressive frames are needed as input, and the result is
    // interlaced.
    s.field_mode = DSP_HOST_FRAMES_TO_FIELDS_BFF;
    EXPECT_EQ(info_of(s).frames_in, 2);
    EXPECT_EQ(info_of(s).out_interlaced, 1);
}

// The dyadic method keeps the factor asked for at odd target sizes: the
// padded library call's output, cropped.
TEST(HostApi, DyadicKeepsTheFactorAtOddSizes) {
    test_frame src = random_frame(640, 360, 5);
    dsp_host_settings s;
    // 640 / 80 and 360 / 45 are both exactly 8, yet the target height is odd.
    dsp_host_settings_init(&s, 640, 360, 80, 45);
    s.method = DSP_HOST_DYADIC;
    std::vector<test_frame> frames{src};
    const std::vector<test_frame> out = host_resize(s, frames);
    ASSERT_EQ(out.size(), 1u);
    // Chroma sizes round up: 45 luma rows need (45 + 1) / 2 = 23 chroma rows.
    EXPECT_EQ(out[0].plane[1].size(), 40u * 23u);

    // 8x8 -> 1x1 is three halvings of the picture padded to 16x16 by its
    // edges (a factor of 4 from 8x8 -> 2x2 was once taken instead).
    dsp_host_settings_init(&s, 8, 8, 1, 1);
    s.method = DSP_HOST_DYADIC;
    test_frame small = random_frame(8, 8, 17);
    std::vector<test_frame> tiny{small};
    const std::vector<test_frame> one = host_resize(s, tiny);
    ASSERT_EQ(one.size(), 1u);
    std::vector<uint8_t> y(16 * 16), u(8 * 8), v(8 * 8);
    // Builds the padded input by clamping the coordinates: luma beyond column or row 7 repeats
    // sample 7, and the 4 x 4 chroma planes below repeat sample 3 in the same way.
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c) y[r * 16 + c] = small.at(0, std::min(c, 7), std::min(r, 7));
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t c = 0; c < 8; ++c) {
            u[r * 8 + c] = small.at(1, std::min(c, 3), std::min(r, 3));
            v[r * 8 + c] = small.at(2, std::min(c, 3), std::min(r, 3));
        }
    resample_ctx* ctx = dsp_resample_init(16, 16, 2, 2);
    // Init receives only the sizes, so the method is written into the context before set_param is
    // called.
    ctx->method = RESAMPLE_DYADIC;
    // 16 to 2 is the factor of 8 that three halvings make; 8 to 1 would be the same factor without
    // the padding.
    ASSERT_EQ(dsp_resample_set_param(ctx, 16, 16, 2, 2), 0);
    yuv_picture pic = {{0, 0, y.data(), nullptr}, {0, 0, u.data(), nullptr}, {0, 0, v.data(), nullptr}};
    int32_t rw = 0, rh = 0;
    ASSERT_EQ(dsp_resample(ctx, &pic, &rw, &rh), 0);
    dsp_resample_destroy(ctx);
    // The library writes its result over its input, so y, u and v now hold the 2 x 2 output, and
    // its first sample is all that the crop to 1 x 1 keeps.
    EXPECT_EQ(one[0].plane[0][0], y[0]);
    EXPECT_EQ(one[0].plane[1][0], u[0]);
    EXPECT_EQ(one[0].plane[2][0], v[0]);
}

// Plans of one call with the caller's sizes make the same bytes as the
// library called directly with the buffer contract (the area beyond the
// picture filled with its edges, as a host does).
struct identity_case {
    const char* what;
    int32_t in_w, in_h, out_w, out_h, method, field_mode;
};

class HostIdentity : public ::testing::TestWithParam<identity_case> {};

TEST_P(HostIdentity, OneCallPlansEqualTheLibrary) {
    const identity_case& c = GetParam();
    dsp_host_settings s;
    dsp_host_settings_init(&s, c.in_w, c.in_h, c.out_w, c.out_h);
    s.method = c.method;
    s.field_mode = c.field_mode;
    // Both checks on the plan are preconditions. A plan of one call with padded sizes would also
    // count one call, but its bytes need not match a direct call, so the sizes are looked up in
    // the plan's text as well.
    ASSERT_EQ(info_of(s).library_calls, 1) << plan_text(s);
    ASSERT_NE(plan_text(s).find("library " + std::to_string(c.in_w) + "x" + std::to_string(c.in_h) +
                                " -> " + std::to_string(c.out_w) + "x" + std::to_string(c.out_h)),
              std::string::npos)
        << plan_text(s);
    test_frame src = random_frame(c.in_w, c.in_h, 11);
    std::vector<test_frame> frames{src};
    const std::vector<test_frame> out = host_resize(s, frames);
    ASSERT_EQ(out.size(), 1u);

    // The call works in place, so each plane must hold the larger of input and output on each
    // axis: 960 x 540 to 1920 x 1080 needs 1920 x 1080 from the start.
    const int32_t bw = std::max(c.in_w, c.out_w), bh = std::max(c.in_h, c.out_h);
    std::vector<uint8_t> planes[3];
    for (int i = 0; i < 3; ++i) {
        // Plain halving is enough because all sizes in the cases below are even.
        const int32_t pw = i ? bw / 2 : bw, ph = i ? bh / 2 : bh;
        planes[i].assign(static_cast<size_t>(pw) * ph, 0);
        for (int32_t y = 0; y < ph; ++y)
            for (int32_t x = 0; x < pw; ++x)
                planes[i][static_cast<size_t>(y) * pw + x] =
                    src.at(i, std::min(x, src.plane_width(i) - 1), std::min(y, src.plane_height(i) - 1));
    }
    resample_ctx* ctx = dsp_resample_init(c.in_w, c.in_h, c.out_w, c.out_h);
    ASSERT_NE(ctx, nullptr);
    // The case's host constants go to the library unchanged, here and for the field mode, so the
    // two sets of values must stay equal.
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ASSERT_EQ(dsp_resample_set_param(ctx, c.in_w, c.in_h, c.out_w, c.out_h), 0);
    yuv_picture pic = {{0, 0, planes[0].data(), nullptr},
                       {0, 0, planes[1].data(), nullptr},
                       {0, 0, planes[2].data(), nullptr}};
    int32_t rw = 0, rh = 0;
    ASSERT_EQ(dsp_resample(ctx, &pic, &rw, &rh), 0);
    dsp_resample_destroy(ctx);
    for (int i = 0; i < 3; ++i) {
        // Output rows stay at the step of the buffer, not of the output width. In reduce_2to1,
        // luma row 1 starts at byte 1920 although only 960 bytes of each row are compared.
        const int32_t pw = i ? bw / 2 : bw;
        for (int32_t y = 0; y < out[0].plane_height(i); ++y)
            ASSERT_EQ(std::memcmp(&out[0].at(i, 0, y), &planes[i][static_cast<size_t>(y) * pw],
                                  static_cast<size_t>(out[0].plane_width(i))),
                      0)
                << "plane " << i << " row " << y;
    }
}

// A new case must give a plan of a single call at exactly these sizes, otherwise the test stops at
// its first checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostIdentity,
    ::testing::Values(identity_case{"reduce_2to1", 1920, 1080, 960, 540, DSP_HOST_GENERIC, 0},
                      identity_case{"reduce_1080_to_720", 1920, 1080, 1280, 720, DSP_HOST_GENERIC, 0},
                      identity_case{"enlarge_2x", 960, 540, 1920, 1080, DSP_HOST_GENERIC, 0},
                      identity_case{"interlaced", 1920, 1080, 1280, 720, DSP_HOST_GENERIC, 1},
                      identity_case{"top_field", 1920, 1080, 960, 540, DSP_HOST_GENERIC, 2},
                      identity_case{"dyadic_4", 1920, 1088, 480, 272, DSP_HOST_DYADIC, 0},
                      identity_case{"lanczos_2x", 640, 368, 1280, 736, DSP_HOST_LANCZOS, 0},
                      identity_case{"sixtap_1_5x", 640, 368, 960, 552, DSP_HOST_SIXTAP, 0}),
    [](const ::testing::TestParamInfo<identity_case>& info) { return info.param.what; });

// Crop enlarging places the picture at the window's position in grey, odd
// sizes included; the padding beyond the picture must not show.
TEST(HostApi, CropPadsIntoGrey) {
    const test_frame src = random_frame(51, 33, 4);
    dsp_host_settings s;
    dsp_host_settings_init(&s, 51, 33, 97, 70);
    s.method = DSP_HOST_CROP;
    // The window has the size of the picture, so samples are moved and not scaled. Both offsets
    // are even, which lets chroma land on whole samples.
    s.window_left = 6;
    s.window_top = 4;
    s.window_width = 51;
    s.window_height = 33;
    std::vector<test_frame> frames{src};
    const std::vector<test_frame> out = host_resize(s, frames);
    ASSERT_EQ(out.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        // Chroma offsets are half the luma ones: 6 and 4 become 3 and 2.
        const int32_t l = i ? 3 : 6, t = i ? 2 : 4;
        for (int32_t y = 0; y < out[0].plane_height(i); ++y)
            for (int32_t x = 0; x < out[0].plane_width(i); ++x) {
                // The plane sizes round up, so the 51 x 33 picture has 26 x 17 chroma samples, and
                // chroma columns 3 to 28 count as inside. Everything else must be 128, in luma
                // too.
                const bool inside = x >= l && y >= t && x - l < src.plane_width(i) &&
                                    y - t < src.plane_height(i);
                ASSERT_EQ(out[0].at(i, x, y), inside ? src.at(i, x - l, y - t) : 128)
                    << "plane " << i << " at " << x << "," << y;
            }
    }
}

// Runs the same picture along both routes: host_resize, and a source written straight into the
// worker's own buffer. The order matters for the second one: create the worker, ask where the
// frame goes, fill it, then resize.
TEST(HostApi, StagedSourceGivesTheSameBytes) {
    dsp_host_settings s;
    dsp_host_settings_init(&s, 960, 540, 1280, 720);
    test_frame src = random_frame(960, 540, 3);
    std::vector<test_frame> frames{src};
    const std::vector<test_frame> copied = host_resize(s, frames);
    dsp_host_plan* plan = nullptr;
    ASSERT_EQ(dsp_host_plan_create(&s, &plan, nullptr, 0), DSP_HOST_OK);
    dsp_host_worker* w = nullptr;
    ASSERT_EQ(dsp_host_worker_create(plan, &w), DSP_HOST_OK);
    dsp_host_plan_destroy(plan);
    dsp_host_image where{};
    ASSERT_EQ(dsp_host_source_frame(w, 0, &where), DSP_HOST_OK);
    // Copied row by row, because the step of the worker's buffer may be larger than the picture's
    // width.
    for (int i = 0; i < 3; ++i)
        for (int32_t y = 0; y < src.plane_height(i); ++y)
            std::memcpy(where.plane[i] + y * where.stride[i], &src.at(i, 0, y),
                        static_cast<size_t>(src.plane_width(i)));
    // Starts empty and is filled in by the call with pointers to the result, which the test never
    // allocates or frees.
    dsp_host_image result{};
    ASSERT_EQ(dsp_host_resize_staged(w, &result), DSP_HOST_OK);
    for (int i = 0; i < 3; ++i)
        for (int32_t y = 0; y < copied[0].plane_height(i); ++y)
            ASSERT_EQ(std::memcmp(result.plane[i] + y * result.stride[i], &copied[0].at(i, 0, y),
                                  static_cast<size_t>(copied[0].plane_width(i))),
                      0);
    // Comes after the comparison because the result's planes are reached through the worker.
    dsp_host_worker_destroy(w);
}

}  // namespace
