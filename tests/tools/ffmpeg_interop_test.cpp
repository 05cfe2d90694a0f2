// Interplay with ffmpeg: streams ffmpeg writes with each chroma location and
// field order come back through ffprobe with the size, frame count, field
// order and chroma location the tool promises. Skipped when ffmpeg is absent.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tool_test_support.h"

namespace {

using namespace tooltest;

// Checks that ffprobe reads the tool's Y4M files as they are meant. Each parameterized case has
// ffmpeg write a small tagged clip, runs the tool on it with the case's arguments, and compares
// ffprobe's report of the result with one expected line. The steps hand files to each other
// through scratch paths, so each exit code is asserted before the next step reads what was
// written. A last test joins ffmpeg, the tool and ffmpeg again by pipes and looks only at size and
// frame count.
struct interop_case {
    const char* name;
    const char* location;  // ffmpeg's chroma_sample_location
    const char* field;     // setfield mode
    const char* arguments;
    // Compared as a whole, so the entries must stand in the order ffprobe prints them, which is
    // not the order probe_command asks for them.
    const char* expected;  // ffprobe stream entries, compact
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const interop_case& c, std::ostream* os) { *os << c.name; }

class FfmpegInterop : public testing::TestWithParam<interop_case> {
  protected:
    void SetUp() override {
        // Both programs are needed: ffmpeg makes the input and ffprobe reads the output. A skip in
        // SetUp also keeps the test body from running.
        if (!have_program("ffmpeg") || !have_program("ffprobe"))
            GTEST_SKIP() << "ffmpeg or ffprobe not installed";
    }
};

std::string probe_command(const std::string& input) {
    // A Y4M header holds no frame count, so -count_frames makes ffprobe read the stream through to
    // fill nb_read_frames. With p=0 the line starts at "width=" instead of a section name.
    return "ffprobe -v error -count_frames -show_entries "
           "stream=width,height,nb_read_frames,field_order,chroma_location,r_frame_rate "
           "-of compact=p=0 " +
           input;
}

TEST_P(FfmpegInterop, ProbedResultMatches) {
    const interop_case& c = GetParam();
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    // The setfield filter only marks the frames and leaves their pixels alone. Every clip has 4
    // frames at 25 per second, which the expected counts build on: 8 frames at 50/1 when fields
    // become frames, 2 at 25/2 when frames become fields.
    const std::string make = std::string(
                                 "ffmpeg -nostdin -v error -y -f lavfi -i "
                                 "testsrc2=size=128x96:rate=25 -frames:v 4 -vf setfield=") +
                             c.field + " -chroma_sample_location " + c.location +
                             " -pix_fmt yuv420p " + in;
    ASSERT_EQ(run_shell(make).exit_code, 0) << "ffmpeg failed";
    const run_result r = run_tool(std::string("-q ") + c.arguments + " " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string probed = scratch_path("probe.txt");
    ASSERT_EQ(run_shell(probe_command(out) + " > " + probed).exit_code, 0);
    // ffprobe ends its report with a newline that the expected strings don't have.
    std::string text = read_file(probed);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    EXPECT_EQ(text, c.expected);
}

const interop_case interop_cases[] = {
    {"center_tff", "center", "tff", "-s 64x48",
     "width=64|height=48|chroma_location=center|field_order=tt|r_frame_rate=25/1|nb_read_frames=4"},
    {"left_bff", "left", "bff", "-s 64x48",
     "width=64|height=48|chroma_location=left|field_order=bb|r_frame_rate=25/1|nb_read_frames=4"},
    {"topleft_progressive", "topleft", "prog", "-s 256x192",
     "width=256|height=192|chroma_location=topleft|field_order=progressive|r_frame_rate=25/"
     "1|nb_read_frames=4"},
    {"siting_changed", "left", "prog", "-s 96x72 --out-siting center",
     "width=96|height=72|chroma_location=center|field_order=progressive|r_frame_rate=25/"
     "1|nb_read_frames=4"},
    {"fields_to_frames", "left", "tff", "-s 256x192 --field-mode fields-to-frames",
     "width=256|height=192|chroma_location=left|field_order=progressive|r_frame_rate=50/"
     "1|nb_read_frames=8"},
    {"frames_to_fields", "center", "prog", "-s 64x48 --field-mode frames-to-fields-bff",
     "width=64|height=48|chroma_location=center|field_order=bb|r_frame_rate=25/"
     "2|nb_read_frames=2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FfmpegInterop, testing::ValuesIn(interop_cases),
                         [](const testing::TestParamInfo<interop_case>& info) {
                             // The name becomes the end of the test's name, so it must be unique
                             // in the table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// ffmpeg into the tool and the tool into ffmpeg, through pipes: a Y4M input
// makes a Y4M output on stdout without being told.
TEST(FfmpegPipes, FromAndToFfmpeg) {
    // A plain TEST has no fixture whose SetUp could skip it, so the check is repeated here.
    if (!have_program("ffmpeg") || !have_program("ffprobe"))
        GTEST_SKIP() << "ffmpeg or ffprobe not installed";
    const std::string out = scratch_path("out.y4m");
    // The two lone dashes after the tool's options are its standard input and output. The second
    // ffmpeg has to parse the tool's stream in order to write the file that is probed.
    const run_result r = run_shell(
        "ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120:rate=30 -frames:v 5 "
        "-pix_fmt yuv420p -f yuv4mpegpipe - | " +
        tool_command() +
        " -q -s 80x60 - - | ffmpeg -nostdin -v error -y -f yuv4mpegpipe "
        "-i - -f yuv4mpegpipe " +
        out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const std::string probed = scratch_path("probe.txt");
    ASSERT_EQ(run_shell(probe_command(out) + " > " + probed).exit_code, 0);
    // Searching for parts of the line leaves chroma location, field order and rate unchecked here;
    // the parameterized cases cover those.
    EXPECT_NE(read_file(probed).find("width=80|height=60"), std::string::npos);
    EXPECT_NE(read_file(probed).find("nb_read_frames=5"), std::string::npos);
}

}  // namespace
