// Every failure is one line on stderr naming the file and the problem, with
// exit status 2 for usage errors and 1 for input and processing errors, and
// never a partial output that looks complete.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tool_test_support.h"

namespace {

using namespace tooltest;

// One run that has to fail. Input is a C string, so a case cannot hold a zero byte in its file
// content.
struct bad_case {
    const char* name;
    // The marker is replaced by a generated one-frame stream in the test body; other text is
    // written to the file as it stands.
    const char* input;      // file content; "@y4m" for a good 64x48 stream
    const char* arguments;  // before INPUT OUTPUT
    int exit_code;
    // Matched as a substring, so a case may quote just the part of the line that matters to it.
    const char* message;  // must appear in stderr
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

class BadInput : public testing::TestWithParam<bad_case> {};

// Writes the case's input, runs the tool on it and checks the exit status, the wording and the
// shape of the message. The checks are EXPECT, so one run shows all the mismatches together with
// the text that caused them.
TEST_P(BadInput, FailsWithOneClearLine) {
    const bad_case& c = GetParam();
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    // Held as a std::string so that the comparison with the marker looks at the characters;
    // comparing the const char pointers would compare addresses.
    const std::string content = c.input;
    write_file(in,
               content == "@y4m" ? y4m_stream(64, 48, "F25:1", {make_frame(64, 48, 1)}) : content);
    const run_result r = run_tool(std::string(c.arguments) + " " + in + " " + out);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
    // One line, starting with the program's name.
    EXPECT_EQ(r.stderr_text.rfind("yuvresample: ", 0), 0u) << r.stderr_text;
    // The first newline must also be the last character, which rules out a second line and a
    // missing line end. Empty text would pass here, because npos equals size() - 1 when the size
    // is 0, but the prefix check above already fails for it.
    EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
    if (c.exit_code == 2) {
        EXPECT_NE(r.stderr_text.find("--help"), std::string::npos);
    }
}

// Status 1 goes with a bad stream, status 2 with options that are wrong in themselves or do not
// fit the stream. Several cases turn on arithmetic: 64x48 to 48x36 is a factor of 4/3, which
// dyadic cannot do; 64x48 to 32x48 has the factors 2 and 1; a window 16 wide is narrower than the
// output of 32; and a field of a 48-row picture has 24 rows, more than the 16 asked for.
const bad_case bad_cases[] = {
    {"bad_magic", "YUV4MPEG3 W2 H2\n", "", 1, "in.y4m: not a Y4M stream: bad magic \"YUV4MPEG3\""},
    {"raw_without_size", "RIFF0000WAVEfmt ", "", 2, "raw input needs --input-size"},
    {"empty_input", "", "", 1, "in.y4m: empty input"},
    {"bad_token", "YUV4MPEG2 W64 H48 Z3\n", "", 1, "in.y4m: unknown header token 'Z3'"},
    {"chroma_444", "YUV4MPEG2 W64 H48 C444\n", "", 1,
     "only 4:2:0 8-bit is supported (found chroma format 'C444')"},
    {"high_bit_depth", "YUV4MPEG2 W64 H48 C420p10\n", "", 1, "found chroma format 'C420p10'"},
    {"zero_size", "YUV4MPEG2 W0 H48\n", "", 1, "picture size 0x48 is out of range"},
    {"negative_size", "YUV4MPEG2 W-64 H48\n", "", 1, "bad width token 'W-64'"},
    {"absurd_size", "YUV4MPEG2 W16000 H16000\nFRAME\n", "", 1, "out of range"},
    {"mixed_interlacing", "YUV4MPEG2 W64 H48 Im\n", "", 1, "mixed interlacing (Im)"},
    {"bad_frame_header", "YUV4MPEG2 W4 H2\nFRAMEX\n", "", 1, "in.y4m: frame 1: bad frame header"},
    {"opposite_directions", "@y4m", "-m crop -s 32x96", 2,
     "cannot reduce one dimension and enlarge the other (64x48 -> 32x96) with --method crop"},
    {"opposite_directions_window", "@y4m", "-s 32x96 --window 0,0,48,48", 2,
     "cannot reduce one dimension and enlarge the other (64x48 -> 32x96) with --window"},
    {"dyadic_factor", "@y4m", "-m dyadic -s 48x36", 2,
     "dyadic needs one factor of 2, 4 or 8 in both directions: the output must be the input "
     "divided or multiplied by it exactly (64x48 -> 48x36) (--method dyadic)"},
    {"dyadic_unequal_factors", "@y4m", "-m dyadic -s 32x48", 2, "needs one factor"},
    {"lanczos_reduces", "@y4m", "-m lanczos -s 32x24", 2, "--method lanczos only enlarges"},
    {"window_outside", "@y4m", "-s 32x24 --window 40,0,32,24", 2,
     "--window 40,0,32,24 leaves the input picture (64x48)"},
    {"window_too_small", "@y4m", "-s 32x24 --window 0,0,16,24", 2,
     "--window must be at least as large as the output picture (32x24)"},
    {"window_with_dyadic", "@y4m", "-m dyadic -s 32x24 --window 0,0,32,24", 2,
     "--window cannot be used with --method dyadic"},
    {"fields_to_frames_below_a_field", "@y4m", "-s 32x16 --field-mode fields-to-frames", 2,
     "fields-to-frames makes a frame from each field: the output must be at least as tall as "
     "one field"},
    {"field_mode_needs_generic", "@y4m", "-m lanczos -s 128x96 --field-mode interlaced", 2,
     "--field-mode other than progressive needs --method generic"},
    {"no_y4m_tag_for_siting", "@y4m", "--out-siting bottom", 2,
     "Y4M has no chroma tag for siting bottom"},
    {"unknown_option", "@y4m", "--frobnicate", 2, "unknown option '--frobnicate'"},
    {"bad_size_value", "@y4m", "-s 0x10", 2, "-s: bad size '0x10'"},
    {"huge_size_value", "@y4m", "-s 100000x10", 2, "-s: bad size"},
    {"bad_method", "@y4m", "-m bicubic", 2, "unknown method 'bicubic'"},
    {"input_size_mismatch", "@y4m", "--input-size 32x32", 2,
     "--input-size 32x32 does not match the Y4M header"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, testing::ValuesIn(bad_cases),
                         [](const testing::TestParamInfo<bad_case>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and made of letters, digits and underscores only.
                             return std::string(info.param.name);
                         });

TEST(BadInput, MissingArgumentsPointToHelp) {
    const run_result r = run_tool("only-one-argument");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.stderr_text.find("expected INPUT and OUTPUT (see --help)"), std::string::npos)
        << r.stderr_text;
    // Asking for help is a success, unlike the run above that merely points to it.
    EXPECT_EQ(run_tool("--help > /dev/null").exit_code, 0);
}

// A stream that ends inside a frame: every complete frame before it is
// written, then the error names the frame.
TEST(BadInput, TruncatedLastFrameKeepsTheFramesBefore) {
    std::vector<yuv_frame> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(make_frame(64, 48, i + 1));
    std::string stream = y4m_stream(64, 48, "F25:1", frames);
    // A 64x48 frame takes 64 * 48 * 3 / 2 = 4608 bytes. Cutting 1000 from the end leaves the
    // fourth frame with 3608, the numbers the message must show.
    stream.resize(stream.size() - 1000);
    const std::string in = scratch_path("in.y4m");
    write_file(in, stream);
    // Run with one worker and with four, since the frames before the cut must come out in both
    // cases.
    for (const char* threads : {"-j 1", "-j 4"}) {
        const std::string out = scratch_path("out.y4m");
        const run_result r = run_tool(std::string("-q -s 32x24 ") + threads + " " + in + " " + out);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.stderr_text.find("in.y4m: frame 4 is truncated (3608 of 4608 bytes)"),
                  std::string::npos)
            << r.stderr_text;
        const parsed_stream s = parse_stream(read_file(out));
        // A parse failure ends the test here, before the frame count of a broken stream is looked
        // at.
        ASSERT_TRUE(s.ok) << s.error;
        EXPECT_EQ(s.frames.size(), 3u) << threads;
    }
}

TEST(BadInput, UnwritableOutput) {
    const std::string in = scratch_path("in.y4m");
    // The input is a good stream, so the missing output directory is the one thing left to fail.
    write_file(in, y4m_stream(64, 48, "F25:1", {make_frame(64, 48, 1)}));
    const run_result r = run_tool(in + " /nonexistent-dir/out.y4m");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.stderr_text.find("/nonexistent-dir/out.y4m: cannot open for writing"),
              std::string::npos)
        << r.stderr_text;
}

// A reader that goes away: the tool stops with a message instead of dying
// of SIGPIPE or carrying on.
TEST(BadInput, BrokenPipe) {
    // The shell reports the status of the last command of a pipeline, here head, so the tool's own
    // status is saved to a file from inside the braces.
    const std::string status = scratch_path("status");
    // 2000 frames of 4608 bytes are over 9 MB, far more than a pipe buffers, so the tool is still
    // writing when head leaves after 100 bytes.
    const run_result r = run_shell("{ " + tool_command() +
                                   " -q -j 1 --generate zoneplate:64x48:2000 --y4m -; echo $? > " +
                                   status + "; } | head -c 100 > /dev/null");
    // Death by SIGPIPE would show as 141, which is 128 + 13. The newline comes from echo.
    EXPECT_EQ(read_file(status), "1\n");
    EXPECT_NE(r.stderr_text.find("yuvresample: stdout: broken pipe"), std::string::npos)
        << r.stderr_text;
}

}  // namespace
