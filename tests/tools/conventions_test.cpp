// What a user coming from ffmpeg expects of the command line: the output
// format follows the input, sizes as ffmpeg writes them, frame ranges,
// --verbose, and warnings where the input and the options disagree.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "run_messages.h"
#include "tool_test_support.h"

namespace {

using namespace tooltest;

// Builds a Y4M stream of the given number of frames. Each frame gets a different last argument to
// make_frame, counting from 1.
std::string stream_of(int32_t w, int32_t h, const std::string& tags, int frames) {
    std::vector<yuv_frame> f;
    for (int i = 0; i < frames; ++i) f.push_back(make_frame(w, h, i + 1));
    return y4m_stream(w, h, tags, f);
}

// The Y4M output of the first run is the yardstick: its frames, joined without headers, must equal
// what each raw run writes. All runs scale to the same 32x18, so only the container may differ.
TEST(OutputFormat, FollowsTheInputUnlessToldOtherwise) {
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out");
    write_file(in, stream_of(64, 36, "F25:1 A1:1", 2));
    // Y4M in, standard output: Y4M, as ffmpeg's yuv4mpegpipe reads it.
    ASSERT_EQ(run_shell(tool_command() + " -q -s 32x18 " + in + " - > " + out).exit_code, 0);
    const parsed_stream y4m = parse_stream(read_file(out));
    ASSERT_TRUE(y4m.ok) << y4m.error;
    EXPECT_EQ(y4m.frames.size(), 2u);
    // --raw, or a .yuv name, gives the same frames without headers.
    std::string frames;
    // Joins the frame contents in order, which is the whole content of a raw file.
    for (const std::string& f : y4m.frames) frames += f;
    ASSERT_EQ(run_shell(tool_command() + " -q --raw -s 32x18 " + in + " - > " + out).exit_code, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary frames, as EXPECT_EQ
    // would.
    EXPECT_TRUE(read_file(out) == frames);
    // This file serves twice: first as an output whose name selects raw, then as the raw input of
    // the run below. That run has to be told the size, because a raw file carries none.
    const std::string yuv = scratch_path("out.yuv");
    ASSERT_EQ(run_tool("-q -s 32x18 " + in + " " + yuv).exit_code, 0);
    EXPECT_TRUE(read_file(yuv) == frames);
    // Raw in stays raw; --y4m makes it Y4M.
    ASSERT_EQ(run_shell(tool_command() + " -q --input-size 32x18 " + yuv + " - > " + out).exit_code,
              0);
    EXPECT_TRUE(read_file(out) == frames);
    // The two format options contradict each other, which counts as a usage error.
    EXPECT_EQ(run_tool("-q --y4m --raw " + in + " " + out).exit_code, 2);
}

struct size_case {
    const char* name;
    const char* tags;  // of a 64x36 input
    const char* arguments;
    const char* size;    // W and H tokens of the output header
    const char* aspect;  // its A token
};

void PrintTo(const size_case& c, std::ostream* os) { *os << c.name; }

class Sizes : public testing::TestWithParam<size_case> {};

// Scales one 64x36 frame and looks for the expected tokens in the header line of the output.
TEST_P(Sizes, AsFfmpegWritesThem) {
    const size_case& c = GetParam();
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, stream_of(64, 36, c.tags, 1));
    const run_result r = run_tool(std::string(c.arguments) + " " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;
    // The spaces on both sides make whole tokens match: without them W32 H18 would also be found
    // in W32 H180, and A1:1 in A1:11.
    EXPECT_NE(s.header_line.find(std::string(" ") + c.size + " "), std::string::npos)
        << s.header_line;
    EXPECT_NE(s.header_line.find(std::string(" ") + c.aspect + " "), std::string::npos)
        << s.header_line;
    EXPECT_EQ(s.frames.size(), 1u);
}

// The aspect token keeps the shape of the picture on screen. For 33x-1 the height is 33 * 36 / 64
// = 18.56, rounded to 19, and the samples become (64 * 19) : (36 * 33) = 304:297. With -2 the
// height is the nearest even number, 18, which gives 32:33. An input without a known aspect is
// scaled as if its samples were square, but its output still says 0:0.
const size_case size_cases[] = {
    {"height_from_width", "F25:1 A1:1", "-q -s 32x-1", "W32 H18", "A1:1"},
    {"width_from_height", "F25:1 A1:1", "-q -s -1x27", "W48 H27", "A1:1"},
    {"odd_result", "F25:1 A1:1", "-q -s 33x-1", "W33 H19", "A304:297"},
    {"even_result", "F25:1 A1:1", "-q -s 33x-2", "W33 H18", "A32:33"},
    {"even_width", "F25:1 A1:1", "-q -s -2x27", "W48 H27", "A1:1"},
    // 64x36 samples of 4:3 are 256:108 on screen; 64 square samples wide
    // that is 27 rows.
    {"sample_aspect_applied", "F25:1 A4:3", "-q -s 64x-1", "W64 H27", "A1:1"},
    {"unknown_aspect_as_square", "F25:1", "-q -s 32x-1", "W32 H18", "A0:0"},
    {"named_size", "F25:1 A1:1", "-q -s qcif", "W176 H144", "A16:11"},
    {"named_hd720", "F25:1 A1:1", "-q --size hd720", "W1280 H720", "A1:1"},
    {"attached_value", "F25:1 A1:1", "-q -s40x30", "W40 H30", "A4:3"},
    {"bundled_flags_and_value", "F25:1 A1:1", "-qs40x30", "W40 H30", "A4:3"},
    {"bundled_with_separate_value", "F25:1 A1:1", "-qj 2 -s 40x30", "W40 H30", "A4:3"},
    {"bundled_threads", "F25:1 A1:1", "-qj2 -s32x-2", "W32 H18", "A1:1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Sizes, testing::ValuesIn(size_cases),
                         [](const testing::TestParamInfo<size_case>& info) {
                             // Test names accept only letters, digits and underscores, and must
                             // not repeat within the suite.
                             return std::string(info.param.name);
                         });

// --start skips input frames, --frames caps the output frames, also when
// one input frame makes two output frames.
TEST(FrameRange, StartAndFramesPickTheFramesOfTheFullRun) {
    const std::string in = scratch_path("in.y4m"), full = scratch_path("full.y4m"),
                      part = scratch_path("part.y4m");
    // Six interlaced frames, top field first. The stream is used for both halves of the test.
    write_file(in, stream_of(32, 24, "F25:1 It", 6));
    ASSERT_EQ(run_tool("-q -s 48x36 " + in + " " + full).exit_code, 0);
    const parsed_stream all = parse_stream(read_file(full));
    ASSERT_TRUE(all.ok);
    // The iterators below reach up to begin() + 5, so a shorter result has to stop the test here.
    ASSERT_EQ(all.frames.size(), 6u);
    ASSERT_EQ(run_tool("-q -s 48x36 --start 2 --frames 3 " + in + " " + part).exit_code, 0);
    parsed_stream s = parse_stream(read_file(part));
    ASSERT_TRUE(s.ok);
    // Skipping 2 and taking 3 gives the frames with index 2, 3 and 4 of the full run. This also
    // demands that a frame's result does not depend on the frames before it.
    EXPECT_EQ(s.frames, std::vector<std::string>(all.frames.begin() + 2, all.frames.begin() + 5));

    ASSERT_EQ(run_tool("-q -s 48x36 --field-mode fields-to-frames " + in + " " + full).exit_code,
              0);
    const parsed_stream bob = parse_stream(read_file(full));
    // Each input frame has two fields and each field becomes a frame: 6 * 2 = 12.
    ASSERT_EQ(bob.frames.size(), 12u);
    ASSERT_EQ(run_tool("-q -s 48x36 --field-mode fields-to-frames --start 1 --frames 3 " + in +
                       " " + part)
                  .exit_code,
              0);
    s = parse_stream(read_file(part));
    ASSERT_TRUE(s.ok);
    // The start counts input frames and the cap counts output frames. Skipping one input frame
    // drops outputs 0 and 1, and three outputs from there are 2, 3 and 4, so the run ends after
    // the first field of the third input frame.
    EXPECT_EQ(s.frames, std::vector<std::string>(bob.frames.begin() + 2, bob.frames.begin() + 5));
}

TEST(Verbose, TellsWhatWasDetectedAndPlanned) {
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    // Halving both dimensions leaves the sample aspect at 4:3, so the output header must repeat
    // the input's tags. The interlaced tag alone, with no --field-mode given, has to lead to field
    // mode 1 in the plan.
    write_file(in, stream_of(64, 36, "F30000:1001 Ib A4:3 C420mpeg2", 3));
    const run_result r = run_tool("-v -j 2 -s 32x18 " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    // Looked for one by one, because the path of the scratch file stands between the first two
    // pieces and differs from run to run.
    for (const char* expected : {"input: " /* path follows */,
                                 "Y4M, 64x36, 30000:1001 (29.97 fps), interlaced, bottom "
                                 "field first, chroma left (C420mpeg2), sample aspect 4:3, "
                                 "3 frames",
                                 "output header: YUV4MPEG2 W32 H18 F30000:1001 Ib A4:3 C420mpeg2",
                                 "plan: generic method, field mode 1", "2 worker threads"})
        EXPECT_NE(r.stderr_text.find(expected), std::string::npos) << expected << "\n"
                                                                   << r.stderr_text;
    // Without -v a normal run writes nothing to stderr, even though -q is not given.
    EXPECT_EQ(run_tool("-s 32x18 " + in + " " + out).stderr_text, "");
}

// One shell command with the message it must produce. A status of 0 marks a warning after which
// the run still succeeds.
struct warning_case {
    const char* name;
    const char* input;    // "@p" a progressive 64x36 Y4M stream, "@raw" 1000 raw bytes
    // A whole shell command and not just options, so that a case can feed the tool through a pipe
    // or add a command after it.
    const char* command;  // %T the tool, %I the input, %O the output
    int exit_code;
    const char* message;
};

void PrintTo(const warning_case& c, std::ostream* os) { *os << c.name; }

class Warnings : public testing::TestWithParam<warning_case> {};

TEST_P(Warnings, SayWhatIsDoubtful) {
    const warning_case& c = GetParam();
    const std::string in = scratch_path("in"), out = scratch_path("out.y4m");
    const std::string input = c.input;
    // The raw bytes are all 0x50, which does not begin like the Y4M magic. Input without a marker
    // is written literally.
    write_file(in, input == "@p"     ? stream_of(64, 36, "F25:1 Ip", 2)
                   : input == "@raw" ? std::string(1000, '\x50')
                                     : input);
    std::string command = c.command;
    // Each search starts again from the beginning of the command until the placeholder is gone, so
    // a replacement must not contain its own placeholder or the loop would not end. The 2 is the
    // length of each placeholder.
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"%T", tool_command()}, {"%I", in}, {"%O", out}})
        for (size_t at; (at = command.find(key)) != std::string::npos;)
            command.replace(at, 2, value);
    const run_result r = run_shell(command);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
    // Exactly one line: the first newline is also the last character. Empty text is caught by the
    // message check before it.
    EXPECT_EQ(r.stderr_text.find('\n'), r.stderr_text.size() - 1) << r.stderr_text;
}

// The 1000 raw bytes fail in two ways. As a file at 32x24 the size is compared with the frame size
// of 32 * 24 * 3 / 2 = 1152 bytes. Through a pipe at 16x16 a frame is 384 bytes, so two frames fit
// in 768 and the third has 232 left. In the last case the echo supplies both the status and the
// only line, so any output from the tool itself would break the one-line check.
const warning_case warning_cases[] = {
    {"fields_to_frames_on_progressive", "@p", "%T -s 128x72 --field-mode fields-to-frames %I %O", 0,
     "warning: --field-mode fields-to-frames takes each frame of"},
    {"header_only", "YUV4MPEG2 W64 H36 F25:1\n", "%T %I %O", 0,
     "holds a stream header and no frames"},
    {"start_past_the_end", "@p", "%T --start 5 %I %O", 0, "--start 5: "},
    {"raw_file_size", "@raw", "%T --input-size 32x24 %I %O", 1,
     "file size 1000 bytes is not a multiple of the frame size 1152 bytes of --input-size 32x24"},
    {"raw_pipe_cut_short", "@raw", "cat %I | %T --input-size 16x16 - %O", 1,
     "frame 3 is truncated (232 of 384 bytes); is --input-size 16x16 the stream's size?"},
    {"magic_cut_off", "YUV4M", "%T %I %O", 1, "ends inside the magic \"YUV4M\""},
    {"level_checked", "@p", "%T --level 40 %I %O", 2, "--level: bad level '40' (expected 0 to 31"},
    {"level_not_negative", "@p", "%T --level -1 %I %O", 2, "--level: bad level '-1'"},
    {"quiet_silences", "@p", "%T -q --start 5 %I %O; echo end >&2", 0, "end"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Warnings, testing::ValuesIn(warning_cases),
                         [](const testing::TestParamInfo<warning_case>& info) {
                             return std::string(info.param.name);
                         });

// The help text must go to standard output, since only that is redirected into the file.
TEST(Help, ListsVersionAndTheNewOptions) {
    const std::string out = scratch_path("help.txt");
    ASSERT_EQ(run_shell(tool_command() + " --help > " + out).exit_code, 0);
    const std::string help = read_file(out);
    for (const char* option : {"--version", "--verbose", "--frames", "--start", "--raw", "-1"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

// With the host layer's plan, -v shows the host's own description of it.
TEST(Verbose, ShowsTheHostPlanLineByLine) {
    dsp_host_settings settings;
    dsp_host_settings_init(&settings, 640, 360, 160, 90);
    dsp_host_plan* plan = nullptr;
    ASSERT_EQ(dsp_host_plan_create(&settings, &plan, nullptr, 0), DSP_HOST_OK);
    tool_options options;
    options.verbose = true;
    const std::string path = scratch_path("verbose.txt");
    FILE* to = std::fopen(path.c_str(), "w");
    ASSERT_NE(to, nullptr);
    report_host_plan(to, options, plan);
    options.verbose = false;
    report_host_plan(to, options, plan);
    // Closing flushes the buffered text; reading the file before this could find it empty or cut
    // short.
    std::fclose(to);
    dsp_host_plan_destroy(plan);
    const std::string text = read_file(path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("yuvresample: plan: 640x360 -> 160x90", 0), 0u) << text;
    // The leading newline demands that the call description starts a line of its own, with the
    // program's name repeated.
    EXPECT_NE(text.find("\nyuvresample:   call 1: "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
