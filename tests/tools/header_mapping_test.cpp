// What the output header says: the siting of each C tag, the interlacing each
// field mode makes, the frame rate and aspect changes, extensions carried over.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tool_test_support.h"

namespace {

using namespace tooltest;

// Runs the tool on small generated Y4M streams and checks the text of the header it writes. Each
// table row gives the input's size, tags and frame count along with the tool's arguments, then the
// exact header line and number of frames that must come out. The one test body builds the input,
// runs the tool and parses the output, so a new rule for the header usually needs only a new row.
// Pixel values are not compared here.
struct header_case {
    const char* name;
    int32_t width, height;
    // Header tokens that follow the size in the input. Leaving some out is a case of its own:
    // "no_tags" gives only the rate and expects Ip, A0:0 and C420jpeg to be filled in.
    const char* tags;
    int frames;
    const char* arguments;
    const char* expected_header;
    // Differs from the input count when a field mode pairs or splits frames: 3 frames make 2 with
    // frames-to-fields, since the last one without a partner still gives an output frame.
    size_t expected_frames;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const header_case& c, std::ostream* os) { *os << c.name; }

class OutputHeader : public testing::TestWithParam<header_case> {};

TEST_P(OutputHeader, DescribesTheOutputStream) {
    const header_case& c = GetParam();
    std::vector<yuv_frame> frames;
    for (int i = 0; i < c.frames; ++i) frames.push_back(make_frame(c.width, c.height, i + 1));
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, y4m_stream(c.width, c.height, c.tags, frames));
    const run_result r = run_tool(std::string("-q ") + c.arguments + " " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;
    // The whole line is compared, so the order of the tokens counts as well as their values: size,
    // rate, interlacing, aspect, chroma tag, then extensions.
    EXPECT_EQ(s.header_line, c.expected_header);
    EXPECT_EQ(s.frames.size(), c.expected_frames);
}

// Aspects follow from input size over output size on each axis. 64x48 to 32x32 gives
// (64/32):(48/32) = 4:3, and 31x23 gives 64*23 : 48*31 = 92:93. With a window, its size replaces
// the input's when reducing and the output's when enlarging: 32x24 spread over 64x24 gives 1:2. A
// crop starting at row 1 turns It into Ib, because the first row kept belongs to the other field.
// XYSCSS repeats the siting, so it is dropped when --out-siting changes that.
const header_case header_cases[] = {
    {"tag_420jpeg", 64, 48, "F25:1 Ip A1:1 C420jpeg", 1, "",
     "YUV4MPEG2 W64 H48 F25:1 Ip A1:1 C420jpeg", 1},
    {"tag_420mpeg2", 64, 48, "F25:1 Ip A1:1 C420mpeg2", 1, "-s 32x24",
     "YUV4MPEG2 W32 H24 F25:1 Ip A1:1 C420mpeg2", 1},
    {"tag_420paldv", 64, 48, "F25:1 Ip A1:1 C420paldv", 1, "-s 32x24",
     "YUV4MPEG2 W32 H24 F25:1 Ip A1:1 C420paldv", 1},
    {"tag_420_is_jpeg", 64, 48, "F25:1 Ip A1:1 C420", 1, "",
     "YUV4MPEG2 W64 H48 F25:1 Ip A1:1 C420jpeg", 1},
    {"no_tags", 64, 48, "F25:1", 1, "", "YUV4MPEG2 W64 H48 F25:1 Ip A0:0 C420jpeg", 1},
    {"out_siting", 64, 48, "F25:1 C420jpeg", 1, "--out-siting topleft",
     "YUV4MPEG2 W64 H48 F25:1 Ip A0:0 C420paldv", 1},
    {"interlaced_tff_stays", 64, 48, "F25:1 It A1:1", 1, "-s 32x24",
     "YUV4MPEG2 W32 H24 F25:1 It A1:1 C420jpeg", 1},
    {"interlaced_bff_stays", 64, 48, "F25:1 Ib A1:1", 1, "-s 32x24",
     "YUV4MPEG2 W32 H24 F25:1 Ib A1:1 C420jpeg", 1},
    {"unknown_is_progressive", 64, 48, "F25:1 I? A1:1", 1, "",
     "YUV4MPEG2 W64 H48 F25:1 Ip A1:1 C420jpeg", 1},
    {"top_field_reduces_to_frame", 64, 48, "F25:1 It A1:1", 2, "-s 32x24 --field-mode top-field",
     "YUV4MPEG2 W32 H24 F25:1 Ip A1:1 C420jpeg", 2},
    {"top_field_enlarges_to_interlaced", 32, 24, "F25:1 Ip A1:1", 1,
     "-s 64x48 --field-mode top-field", "YUV4MPEG2 W64 H48 F25:1 It A1:1 C420jpeg", 1},
    {"frames_to_fields_halves_rate", 64, 48, "F25:1 Ip A1:1", 4,
     "-s 32x24 --field-mode frames-to-fields", "YUV4MPEG2 W32 H24 F25:2 It A1:1 C420jpeg", 2},
    {"frames_to_fields_bff", 64, 48, "F50:1 Ip A1:1", 4,
     "-s 32x24 --field-mode frames-to-fields-bff", "YUV4MPEG2 W32 H24 F25:1 Ib A1:1 C420jpeg", 2},
    {"frames_to_fields_odd_count", 64, 48, "F50:1 Ip A1:1", 3,
     "-s 32x24 --field-mode frames-to-fields", "YUV4MPEG2 W32 H24 F25:1 It A1:1 C420jpeg", 2},
    {"fields_to_frames_doubles_rate", 32, 24, "F30000:1001 It A1:1", 2,
     "-s 64x48 --field-mode fields-to-frames", "YUV4MPEG2 W64 H48 F60000:1001 Ip A1:1 C420jpeg", 4},
    {"aspect_follows_shape", 64, 48, "F25:1 A1:1", 1, "-s 32x32",
     "YUV4MPEG2 W32 H32 F25:1 Ip A4:3 C420jpeg", 1},
    {"unknown_aspect_stays_unknown", 64, 48, "F25:1 A0:0", 1, "-s 32x32",
     "YUV4MPEG2 W32 H32 F25:1 Ip A0:0 C420jpeg", 1},
    {"aspect_of_enlarging_window", 32, 24, "F25:1 A1:1", 1, "-s 64x48 --window 0,0,64,24",
     "YUV4MPEG2 W64 H48 F25:1 Ip A1:2 C420jpeg", 1},
    {"aspect_of_reducing_window", 64, 48, "F25:1 A1:1", 1, "-s 32x24 --window 0,0,32,48",
     "YUV4MPEG2 W32 H24 F25:1 Ip A1:2 C420jpeg", 1},
    {"extensions_carried_but_siting_dropped", 64, 48,
     "F25:1 C420mpeg2 XYSCSS=420MPEG2 XCOLORRANGE=LIMITED", 1, "--out-siting center",
     "YUV4MPEG2 W64 H48 F25:1 Ip A0:0 C420jpeg XCOLORRANGE=LIMITED", 1},
    {"crop_by_odd_rows_swaps_fields", 64, 48, "F25:1 It A1:1", 1,
     "-m crop -s 32x24 --window 0,1,32,24", "YUV4MPEG2 W32 H24 F25:1 Ib A1:1 C420jpeg", 1},
    {"keep_aligned_keeps_the_size_asked_for", 64, 48, "F25:1 A1:1", 1, "-s 40x30 --keep-aligned",
     "YUV4MPEG2 W40 H30 F25:1 Ip A1:1 C420jpeg", 1},
    {"odd_size", 64, 48, "F25:1 A1:1", 1, "-s 31x23", "YUV4MPEG2 W31 H23 F25:1 Ip A92:93 C420jpeg",
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputHeader, testing::ValuesIn(header_cases),
                         [](const testing::TestParamInfo<header_case>& info) {
                             // Names the test after its row, so rows need unique names made of
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
