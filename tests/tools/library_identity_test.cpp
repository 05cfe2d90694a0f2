// The tool's output is what the host layer makes of the same frames when
// called directly with the same settings (packed planes, one dsp_host_resize
// per call), for each method and field mode, and the same for every thread
// count. The host layer's own tests show that its one-call plans without
// padding equal a direct library call.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "dsp_resample.h"
#include "dsp_resample_host.h"
#include "tool_test_support.h"

namespace {

using namespace tooltest;

// Compares the tool's frames byte for byte with frames made by calling the host layer directly.
// Each table row describes one job twice: as command line arguments for the tool and as numbers
// for the library settings. The test writes generated frames to a Y4M file and runs the tool,
// while reference_output feeds the same frames to one worker made from the row's numbers. A
// separate test compares the tool with itself at one and at four workers.
enum class window_use { none, override_window, position_only };
enum class fill_rule { edges, edges_by_field, grey };

struct identity_case {
    const char* name;
    int32_t in_w, in_h;
    const char* tags;
    int frames;
    const char* arguments;
    int32_t out_w, out_h;  // requested size
    // Field modes 0 to 3 go to the host layer as they are. 4 and 5 stand for the two-frame modes,
    // top and bottom field first, and host_field_mode translates them.
    int32_t method, field_mode;
    // Chroma phases that go with the siting: 0,0 for C420jpeg, -1,0 for C420mpeg2 or left, and
    // -1,-1 for C420paldv. Input and output differ only where --out-siting changes the siting.
    int32_t in_phase_x, in_phase_y, out_phase_x, out_phase_y;
    // With none, the window that dsp_host_settings_init set up stays. override_window replaces all
    // four numbers, while position_only takes left and top from the row and the size from the
    // input.
    window_use window;
    int32_t left, top, window_w, window_h;
    // The value for the library, which need not be the number on the command line:
    // "level_above_30" passes --level 31 to the tool and 40 here.
    int32_t level;
    fill_rule fill;
    // Frames per library call, not per stream. 2 and 1 join two frames into one, 1 and 2 split one
    // frame into two, and 1 and 1 is every other mode.
    int frames_in, frames_out;
    // Zero means that the output header must carry the requested size.
    int32_t written_w = 0, written_h = 0;  // when not the requested size
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const identity_case& c, std::ostream* os) { *os << c.name; }

// The host layer numbers the two-frame modes by direction.
int32_t host_field_mode(const identity_case& c) {
    // The side that has two frames tells the direction, as field modes 4 and 5 are used for both.
    // Mode 5 with two frames in becomes DSP_HOST_FRAMES_TO_FIELDS_BFF; with two frames out it
    // becomes DSP_HOST_FIELDS_TO_FRAMES_BFF.
    if (c.frames_in == 2) return c.field_mode == 5 ? DSP_HOST_FRAMES_TO_FIELDS_BFF
                                                   : DSP_HOST_FRAMES_TO_FIELDS_TFF;
    if (c.frames_out == 2) return c.field_mode == 5 ? DSP_HOST_FIELDS_TO_FRAMES_BFF
                                                    : DSP_HOST_FIELDS_TO_FRAMES_TFF;
    return c.field_mode;
}

// Owns the bytes of one picture. image() hands out pointers into the vectors, so the struct must
// outlive the image, and a plane must not be reassigned or resized while the image is in use.
// image() sets only the pointers; with_strides adds the strides.
struct frame_planes {
    std::vector<uint8_t> plane[3];
    dsp_host_image image() {
        dsp_host_image im;
        for (int i = 0; i < 3; ++i) im.plane[i] = plane[i].data();
        return im;
    }
};

// Tightly packed planes of a w x h picture, as Y4M stores them.
frame_planes packed(int32_t w, int32_t h) {
    frame_planes f;
    // Chroma sizes round up, so an odd last column or row keeps its sample: 63x47 has chroma
    // planes of 32x24, and 9x1501 has 5x751.
    for (int i = 0; i < 3; ++i)
        f.plane[i].assign(i == 0 ? size_t(w) * h : size_t((w + 1) / 2) * ((h + 1) / 2), 0);
    return f;
}

// The chroma stride must round up just as packed() does. With a width of 63 both give 32; rounding
// down would make each chroma row start one byte too early.
dsp_host_image with_strides(dsp_host_image im, int32_t w) {
    im.stride[0] = w;
    im.stride[1] = im.stride[2] = (w + 1) / 2;
    return im;
}

// Returns one string per output frame, its three planes joined in order, which is the form
// parse_stream gives the tool's frames in. One plan and one worker serve the whole stream, and the
// frames go through in groups of frames_in.
std::vector<std::string> reference_output(const identity_case& c,
                                          const std::vector<yuv_frame>& frames) {
    dsp_host_settings s;
    // Has to come before the assignments below, which replace some of the defaults it derives from
    // the two sizes.
    dsp_host_settings_init(&s, c.in_w, c.in_h, c.out_w, c.out_h);
    s.method = c.method;
    s.field_mode = host_field_mode(c);
    s.level = c.level;
    s.in_chroma_phase_x = c.in_phase_x;
    s.in_chroma_phase_y = c.in_phase_y;
    s.out_chroma_phase_x = c.out_phase_x;
    s.out_chroma_phase_y = c.out_phase_y;
    // For position_only the row's own window size is ignored: "crop_pads_into_grey" has 0 and 0
    // there and uses its 30x20 input size.
    if (c.window != window_use::none) {
        s.window_left = c.left;
        s.window_top = c.top;
        // Crop enlarging places the whole input at the window's position.
        s.window_width = c.window == window_use::position_only ? c.in_w : c.window_w;
        s.window_height = c.window == window_use::position_only ? c.in_h : c.window_h;
    }
    dsp_host_plan* plan = nullptr;
    char error[256] = "";
    // ASSERT_EQ can't be used in a function that returns a value, so a failure here is recorded
    // and the code goes on. Both pointers start as null for that reason.
    EXPECT_EQ(dsp_host_plan_create(&s, &plan, error, sizeof(error)), DSP_HOST_OK) << error;
    dsp_host_worker* worker = nullptr;
    EXPECT_EQ(dsp_host_worker_create(plan, &worker), DSP_HOST_OK);
    // The caller's hold on the plan ends before the first frame, so the calls below rely on the
    // worker keeping whatever it needs of it.
    dsp_host_plan_destroy(plan);
    std::vector<std::string> out;
    // The empty list then fails the frame count check in the test, before any frames are compared.
    if (worker == nullptr) return out;
    for (size_t k = 0; k < frames.size(); k += static_cast<size_t>(c.frames_in)) {
        frame_planes in[2];
        dsp_host_image source[2];
        for (int f = 0; f < c.frames_in; ++f) {
            // An odd stream leaves the last group one frame short, and its first frame then fills
            // both places. With 5 frames in pairs, k is 0, 2 and 4; at k = 4 the second index
            // would be 5, so frame 4 is used twice and 3 frames come out.
            const yuv_frame& from = frames[k + f < frames.size() ? k + f : k];
            in[f] = packed(c.in_w, c.in_h);
            for (int i = 0; i < 3; ++i) in[f].plane[i] = from.plane[i];
            // Must follow the copies above, because assigning to a vector may move its storage and
            // leave earlier pointers dangling.
            source[f] = with_strides(in[f].image(), c.in_w);
        }
        // Fresh planes for each call start at zero, so a byte the library didn't write can't pass
        // by still holding the value from the call before.
        frame_planes result[2];
        dsp_host_image output[2];
        for (int f = 0; f < c.frames_out; ++f) {
            result[f] = packed(c.out_w, c.out_h);
            output[f] = with_strides(result[f].image(), c.out_w);
        }
        EXPECT_EQ(dsp_host_resize(worker, source, output), DSP_HOST_OK);
        // When a call gives two frames they are appended in array order, which must also be their
        // order in the tool's stream.
        for (int f = 0; f < c.frames_out; ++f) {
            std::string bytes;
            for (int i = 0; i < 3; ++i)
                bytes.append(result[f].plane[i].begin(), result[f].plane[i].end());
            out.push_back(bytes);
        }
    }
    dsp_host_worker_destroy(worker);
    return out;
}

class LibraryIdentity : public testing::TestWithParam<identity_case> {};

TEST_P(LibraryIdentity, ToolOutputEqualsDirectCalls) {
    const identity_case& c = GetParam();
    std::vector<yuv_frame> frames;
    for (int i = 0; i < c.frames; ++i) frames.push_back(make_frame(c.in_w, c.in_h, 7 * i + 3));
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, y4m_stream(c.in_w, c.in_h, c.tags, frames));
    // The tool works with two threads while the reference goes through the frames one call at a
    // time, so frames written out of turn would show as a difference.
    const run_result r = run_tool(std::string("-q -j 2 ") + c.arguments + " " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.header.width, c.written_w > 0 ? c.written_w : c.out_w);
    EXPECT_EQ(s.header.height, c.written_h > 0 ? c.written_h : c.out_h);
    const std::vector<std::string> expected = reference_output(c, frames);
    // Stops the test on a mismatch, since the loop below indexes both lists with the same number.
    ASSERT_EQ(s.frames.size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing whole frames; the message gives
    // the frame's index instead.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(s.frames[i] == expected[i]) << "output frame " << i << " differs";
}

const window_use no_window = window_use::none;
const fill_rule edges = fill_rule::edges;
const fill_rule by_field = fill_rule::edges_by_field;

// A row's arguments and its numbers must describe the same job; only the comparison itself shows
// when they disagree. Window numbers count input pixels when reducing and output pixels when
// enlarging: 8,6,48,36 is a part of the 64x48 input, while 4,2,48,36 is where a 32x24 input lands
// in a 64x48 output. The dyadic rows use power of two ratios, such as 40x24 to 5x3, which is 8 to
// 1 on both axes. Odd sizes exercise the rounding of the chroma planes.
const identity_case identity_cases[] = {
    {"generic_reduce",
     64,
     48,
     "C420jpeg",
     2,
     "-s 40x30",
     40,
     30,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"generic_reduce_keep_aligned",
     64,
     48,
     "C420jpeg",
     1,
     "-s 40x30 --keep-aligned",
     40,
     30,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"generic_enlarge_mpeg2",
     40,
     30,
     "C420mpeg2",
     2,
     "-s 64x48",
     64,
     48,
     RESAMPLE_GENERIC,
     0,
     -1,
     0,
     -1,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"odd_sizes_paldv",
     63,
     47,
     "C420paldv",
     2,
     "-s 31x23",
     31,
     23,
     RESAMPLE_GENERIC,
     0,
     -1,
     -1,
     -1,
     -1,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"one_reduced_one_enlarged",
     64,
     48,
     "C420jpeg",
     2,
     "-s 80x30",
     80,
     30,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    // More rows than one readv or writev takes, in strided staging.
    {"tall_odd_sizes",
     9,
     1501,
     "C420jpeg",
     2,
     "-s 5x1101",
     5,
     1101,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"siting_change",
     64,
     48,
     "C420jpeg",
     1,
     "-s 48x36 --out-siting left",
     48,
     36,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     -1,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"level_above_30",
     64,
     48,
     "C420jpeg",
     1,
     "-s 40x30 --level 31",
     40,
     30,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     40,
     edges,
     1,
     1},
    {"reducing_window",
     64,
     48,
     "C420jpeg",
     1,
     "-s 32x24 --window 8,6,48,36",
     32,
     24,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     window_use::override_window,
     8,
     6,
     48,
     36,
     0,
     edges,
     1,
     1},
    {"enlarging_window",
     32,
     24,
     "C420jpeg",
     1,
     "-s 64x48 --window 4,2,48,36",
     64,
     48,
     RESAMPLE_GENERIC,
     0,
     0,
     0,
     0,
     0,
     window_use::override_window,
     4,
     2,
     48,
     36,
     0,
     edges,
     1,
     1},
    {"interlaced",
     64,
     47,
     "It C420mpeg2",
     2,
     "-s 32x24",
     32,
     24,
     RESAMPLE_GENERIC,
     1,
     -1,
     0,
     -1,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     by_field,
     1,
     1},
    {"top_field",
     64,
     48,
     "It C420jpeg",
     2,
     "-s 32x24 --field-mode top-field",
     32,
     24,
     RESAMPLE_GENERIC,
     2,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     by_field,
     1,
     1},
    {"bottom_field",
     64,
     48,
     "Ib C420jpeg",
     2,
     "-s 32x24 --field-mode bottom-field",
     32,
     24,
     RESAMPLE_GENERIC,
     3,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     by_field,
     1,
     1},
    {"progressive_onto_top_field",
     32,
     24,
     "Ip C420jpeg",
     1,
     "-s 64x48 --field-mode top-field",
     64,
     48,
     RESAMPLE_GENERIC,
     2,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"frames_to_fields_bff",
     64,
     48,
     "Ip C420jpeg",
     5,
     "-s 32x24 --field-mode frames-to-fields-bff",
     32,
     24,
     RESAMPLE_GENERIC,
     5,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     2,
     1},
    {"fields_to_frames",
     32,
     24,
     "It C420jpeg",
     2,
     "-s 64x48 --field-mode fields-to-frames",
     64,
     48,
     RESAMPLE_GENERIC,
     4,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     by_field,
     1,
     2},
    {"fields_to_frames_bff_input",
     32,
     24,
     "Ib C420jpeg",
     1,
     "-s 64x48 --field-mode fields-to-frames",
     64,
     48,
     RESAMPLE_GENERIC,
     5,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     by_field,
     1,
     2},
    {"dyadic_reduce",
     64,
     48,
     "C420jpeg",
     2,
     "-s 32x24 -m dyadic",
     32,
     24,
     RESAMPLE_DYADIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"dyadic_reduce_odd_target", 40, 24, "C420jpeg", 1, "-s 5x3 -m dyadic", 5, 3, RESAMPLE_DYADIC,
     0, 0, 0, 0, 0, no_window, 0, 0, 0, 0, 0, edges, 1, 1},
    {"same_size_bob", 32, 24, "It C420jpeg", 2, "--field-mode fields-to-frames", 32, 24,
     RESAMPLE_GENERIC, 4, 0, 0, 0, 0, no_window, 0, 0, 0, 0, 0, by_field, 1, 2},
    {"dyadic_enlarge",
     16,
     12,
     "C420jpeg",
     1,
     "-s 64x48 -m dyadic",
     64,
     48,
     RESAMPLE_DYADIC,
     0,
     0,
     0,
     0,
     0,
     no_window,
     0,
     0,
     0,
     0,
     0,
     edges,
     1,
     1},
    {"lanczos",  30, 22,
     "C420jpeg", 1,  "-s 48x36 -m lanczos",
     48,         36, RESAMPLE_LANCZOS,
     0,          0,  0,
     0,          0,  no_window,
     0,          0,  0,
     0,          0,  edges,
     1,          1},
    {"sixtap",    32, 24,
     "C420mpeg2", 1,  "-s 57x43 -m sixtap",
     57,          43, RESAMPLE_SIXTAP,
     0,           -1, 0,
     -1,          0,  no_window,
     0,           0,  0,
     0,           0,  edges,
     1,           1},
    {"crop", 64, 48,    "C420jpeg", 2, "-s 40x30 -m crop --window 8,6,40,30", 40, 30, RESAMPLE_CROP,
     0,      0,  0,     0,          0, window_use::override_window,           8,  6,  40,
     30,     0,  edges, 1,          1},
    {"crop_pads_into_grey",
     30,
     20,
     "C420jpeg",
     1,
     "-s 64x48 -m crop --window 6,4,30,20",
     64,
     48,
     RESAMPLE_CROP,
     0,
     0,
     0,
     0,
     0,
     window_use::position_only,
     6,
     4,
     0,
     0,
     0,
     fill_rule::grey,
     1,
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LibraryIdentity, testing::ValuesIn(identity_cases),
                         [](const testing::TestParamInfo<identity_case>& info) {
                             // The row's name ends the test's name, so it must be unique and hold
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Threads change only the speed: a stream long enough to keep every worker
// busy comes out the same with one worker and with four.
TEST(Threads, FourWorkersWriteWhatOneWrites) {
    // One mode for each way frames can be grouped: one to one, two into one, and one into two. The
    // last also declares the input's field order.
    const char* const modes[] = {"-s 40x30", "-s 32x24 --field-mode frames-to-fields",
                                 "-s 128x96 --field-mode fields-to-frames --interlace tff"};
    const std::string in = scratch_path("in.y4m");
    ASSERT_EQ(run_tool("-q --generate zoneplate:64x48:37 " + in).exit_code, 0);
    for (const char* mode : modes) {
        const std::string one = scratch_path("one.y4m"), four = scratch_path("four.y4m");
        ASSERT_EQ(run_tool(std::string("-q -j 1 ") + mode + " " + in + " " + one).exit_code, 0);
        ASSERT_EQ(run_tool(std::string("-q -j 4 ") + mode + " " + in + " " + four).exit_code, 0);
        const std::string a = read_file(one), b = read_file(four);
        // Two empty files would be equal too. A single 32x24 frame, the smallest made here,
        // already has 32*24*3/2 = 1152 bytes, so a real output passes this bound.
        EXPECT_GT(a.size(), 1000u) << mode;
        EXPECT_TRUE(a == b) << mode;
    }
}

}  // namespace
