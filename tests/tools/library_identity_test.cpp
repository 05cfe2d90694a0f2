// The tool's output is what the library makes of the same frames when called
// directly, for each method and field mode, and the same for every thread
// count. The reference below sets up the context and the buffers the way a
// host following the library's buffer contract does: the input at the
// top-left, the rest of each plane filled from the picture's edges (rows of
// an interlaced frame from the last row of the same field; grey where the
// crop method pads), sizes rounded up to even.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "dsp_resample.h"
#include "tool_test_support.h"

namespace {

using namespace tooltest;

enum class window_use { none, override_window, position_only };
enum class fill_rule { edges, edges_by_field, grey };

struct identity_case {
    const char* name;
    int32_t in_w, in_h;
    const char* tags;
    int frames;
    const char* arguments;
    int32_t out_w, out_h;  // requested size
    int32_t method, field_mode;
    int32_t in_phase_x, in_phase_y, out_phase_x, out_phase_y;
    window_use window;
    int32_t left, top, window_w, window_h;
    int32_t level;
    fill_rule fill;
    int frames_in, frames_out;
    int32_t written_w = 0, written_h = 0;  // when not the requested size
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const identity_case& c, std::ostream* os) { *os << c.name; }

int32_t even(int32_t v) { return v + (v & 1); }

struct plane_buffer {
    std::vector<uint8_t> bytes;
    int32_t stride = 0, rows = 0;
    uint8_t* row(int32_t r) { return bytes.data() + static_cast<size_t>(r) * stride; }
};

// Copies one frame into the top-left of three planes and fills the rest.
void load_frame(const yuv_frame& f, plane_buffer* planes, fill_rule fill) {
    for (int i = 0; i < 3; ++i) {
        plane_buffer& p = planes[i];
        const int32_t w = i == 0 ? f.width : (f.width + 1) / 2;
        const int32_t h = i == 0 ? f.height : (f.height + 1) / 2;
        for (int32_t r = 0; r < p.rows; ++r) {
            for (int32_t c = 0; c < p.stride; ++c) {
                int32_t sr = r, sc = c;
                if (fill == fill_rule::grey && (r >= h || c >= w)) {
                    p.row(r)[c] = 128;
                    continue;
                }
                if (sc >= w) sc = w - 1;
                if (sr >= h) {
                    sr = h - 1;
                    if (fill == fill_rule::edges_by_field && h >= 2 && (sr & 1) != (r & 1)) --sr;
                }
                p.row(r)[c] = f.plane[i][static_cast<size_t>(sr) * w + sc];
            }
        }
    }
}

std::string store_frame(plane_buffer* planes, int32_t w, int32_t h) {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        const int32_t pw = i == 0 ? w : (w + 1) / 2, ph = i == 0 ? h : (h + 1) / 2;
        for (int32_t r = 0; r < ph; ++r)
            s.append(reinterpret_cast<const char*>(planes[i].row(r)), static_cast<size_t>(pw));
    }
    return s;
}

std::vector<std::string> reference_output(const identity_case& c,
                                          const std::vector<yuv_frame>& frames) {
    const int32_t iw = even(c.in_w), ih = even(c.in_h), ow = even(c.out_w), oh = even(c.out_h);
    std::unique_ptr<resample_ctx, int32_t (*)(resample_ctx*)> ctx(dsp_resample_init(iw, ih, ow, oh),
                                                                  dsp_resample_destroy);
    EXPECT_TRUE(ctx);
    if (!ctx) return {};
    ctx->method = c.method;
    ctx->field_mode = c.field_mode;
    ctx->geometry.level = c.level;
    ctx->geometry.in_chroma_phase_x = c.in_phase_x;
    ctx->geometry.in_chroma_phase_y = c.in_phase_y;
    ctx->geometry.out_chroma_phase_x = c.out_phase_x;
    ctx->geometry.out_chroma_phase_y = c.out_phase_y;
    if (c.window != window_use::none) {
        ctx->geometry.window_left = c.left;
        ctx->geometry.window_top = c.top;
    }
    if (c.window == window_use::override_window) {
        ctx->window_override = 1;
        ctx->geometry.window_mode = 2;
        ctx->geometry.window_width = c.window_w;
        ctx->geometry.window_height = c.window_h;
    }
    EXPECT_EQ(dsp_resample_set_param(ctx.get(), iw, ih, ow, oh), 0);

    const int32_t bw = iw > ow ? iw : ow, bh = ih > oh ? ih : oh;
    plane_buffer primary[3], secondary[3];
    for (int i = 0; i < 3; ++i) {
        for (plane_buffer* set : {primary, secondary}) {
            set[i].stride = i == 0 ? bw : bw >> 1;
            set[i].rows = i == 0 ? bh : bh >> 1;
            set[i].bytes.assign(static_cast<size_t>(set[i].stride) * set[i].rows, 0);
        }
    }
    std::vector<std::string> out;
    for (size_t k = 0; k < frames.size(); k += static_cast<size_t>(c.frames_in)) {
        load_frame(frames[k], primary, c.fill);
        if (c.frames_in == 2)
            load_frame(frames[k + 1 < frames.size() ? k + 1 : k], secondary, c.fill);
        yuv_plane* planes[3];
        yuv_picture pic;
        planes[0] = &pic.y;
        planes[1] = &pic.u;
        planes[2] = &pic.v;
        for (int i = 0; i < 3; ++i) {
            planes[i]->stride = primary[i].stride;
            planes[i]->rows = primary[i].rows;
            planes[i]->primary = primary[i].bytes.data();
            planes[i]->secondary = secondary[i].bytes.data();
        }
        int32_t rw = 0, rh = 0;
        EXPECT_EQ(dsp_resample(ctx.get(), &pic, &rw, &rh), 0);
        const int32_t w = c.written_w > 0 ? c.written_w : c.out_w;
        const int32_t h = c.written_h > 0 ? c.written_h : c.out_h;
        out.push_back(store_frame(primary, w, h));
        if (c.frames_out == 2) out.push_back(store_frame(secondary, w, h));
    }
    return out;
}

class LibraryIdentity : public testing::TestWithParam<identity_case> {};

TEST_P(LibraryIdentity, ToolOutputEqualsDirectCalls) {
    const identity_case& c = GetParam();
    std::vector<yuv_frame> frames;
    for (int i = 0; i < c.frames; ++i) frames.push_back(make_frame(c.in_w, c.in_h, 7 * i + 3));
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, y4m_stream(c.in_w, c.in_h, c.tags, frames));
    const run_result r = run_tool(std::string("-q -j 2 ") + c.arguments + " " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(s.header.width, c.written_w > 0 ? c.written_w : c.out_w);
    EXPECT_EQ(s.header.height, c.written_h > 0 ? c.written_h : c.out_h);
    const std::vector<std::string> expected = reference_output(c, frames);
    ASSERT_EQ(s.frames.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(s.frames[i] == expected[i]) << "output frame " << i << " differs";
}

const window_use no_window = window_use::none;
const fill_rule edges = fill_rule::edges;
const fill_rule by_field = fill_rule::edges_by_field;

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
     1,
     48,
     32},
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
                             return std::string(info.param.name);
                         });

// Threads change only the speed: a stream long enough to keep every worker
// busy comes out the same with one worker and with four.
TEST(Threads, FourWorkersWriteWhatOneWrites) {
    const char* const modes[] = {"-s 40x30", "-s 32x24 --field-mode frames-to-fields",
                                 "-s 128x96 --field-mode fields-to-frames --interlace tff"};
    const std::string in = scratch_path("in.y4m");
    ASSERT_EQ(run_tool("-q --generate zoneplate:64x48:37 " + in).exit_code, 0);
    for (const char* mode : modes) {
        const std::string one = scratch_path("one.y4m"), four = scratch_path("four.y4m");
        ASSERT_EQ(run_tool(std::string("-q -j 1 ") + mode + " " + in + " " + one).exit_code, 0);
        ASSERT_EQ(run_tool(std::string("-q -j 4 ") + mode + " " + in + " " + four).exit_code, 0);
        const std::string a = read_file(one), b = read_file(four);
        EXPECT_GT(a.size(), 1000u) << mode;
        EXPECT_TRUE(a == b) << mode;
    }
}

}  // namespace
