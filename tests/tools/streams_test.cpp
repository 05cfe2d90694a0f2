// Raw input and output, pipes, progress: the same frames whichever way they
// travel.
#include <gtest/gtest.h>

#include <vector>

#include "tool_test_support.h"

namespace {

using namespace tooltest;

// Sends the same three frames through the tool as Y4M files, raw files and pipes and expects the
// same result each time. SetUp writes the input and makes a reference output with a plain file to
// file run, which it keeps both as a file and parsed. The tests then compare with one or the
// other: the file when the header should match too, the joined frames when the output is raw. The
// last test checks the progress text instead.
class Streams : public testing::Test {
  protected:
    void SetUp() override {
        // Odd on both sides, so chroma planes are 17x9 and a raw frame has 33*17 + 2*17*9 = 867
        // bytes.
        for (int i = 0; i < 3; ++i) frames.push_back(make_frame(33, 17, i + 11));
        in_y4m = scratch_path("in.y4m");
        write_file(in_y4m, y4m_stream(33, 17, "F25:1 Ip C420jpeg", frames));
        reference = scratch_path("reference.y4m");
        const run_result r = run_tool("-q -s 20x10 " + in_y4m + " " + reference);
        ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
        parsed = parse_stream(read_file(reference));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.frames.size(), 3u);
    }

    // Raw video is just the frames end to end, with no stream header and no FRAME lines.
    std::string joined_frames() const {
        std::string s;
        for (const std::string& f : parsed.frames) s += f;
        return s;
    }

    std::vector<yuv_frame> frames;
    std::string in_y4m, reference;
    parsed_stream parsed;
};

TEST_F(Streams, RawInAndOutCarryTheSameFrames) {
    std::string raw;
    for (const yuv_frame& f : frames) raw += frame_bytes(f);
    const std::string in_raw = scratch_path("in.yuv"), out_raw = scratch_path("out.yuv");
    write_file(in_raw, raw);
    const run_result r = run_tool("-q -s 20x10 --input-size 33x17 " + in_raw + " " + out_raw);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(read_file(out_raw) == joined_frames());

    // Raw in, Y4M out: the header comes from the options.
    const std::string out_y4m = scratch_path("from_raw.y4m");
    ASSERT_EQ(run_tool("-q -s 20x10 --input-size 33x17 --rate 30000:1001 --sar 1:1 " + in_raw +
                       " " + out_y4m)
                  .exit_code,
              0);
    const parsed_stream s = parse_stream(read_file(out_y4m));
    ASSERT_TRUE(s.ok) << s.error;
    // Square input pixels become (33/20):(17/10) = 33:34 at the new size.
    EXPECT_EQ(s.header_line, "YUV4MPEG2 W20 H10 F30000:1001 Ip A33:34 C420jpeg");
    EXPECT_EQ(s.frames, parsed.frames);
}

TEST_F(Streams, PipesCarryTheSameStream) {
    const std::string out = scratch_path("piped.y4m");
    const run_result r =
        run_shell("cat " + in_y4m + " | " + tool_command() + " -q -s 20x10 --y4m - - > " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_TRUE(read_file(out) == read_file(reference));

    // With --raw, standard output gets raw frames.
    const std::string raw = scratch_path("piped.yuv");
    // The input is Y4M here, so raw output comes from the option and not from the input's format.
    ASSERT_EQ(run_shell(tool_command() + " -q --raw -s 20x10 " + in_y4m + " - > " + raw).exit_code,
              0);
    EXPECT_TRUE(read_file(raw) == joined_frames());
}

TEST_F(Streams, ProgressOnRequestAndQuietSilencesIt) {
    const std::string out = scratch_path("out.y4m");
    run_result r = run_tool("--progress -s 20x10 " + in_y4m + " " + out);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(r.stderr_text.find("3/3 frames"), std::string::npos) << r.stderr_text;
    // -q wins although --progress is given as well, and the check below wants no text at all, not
    // just no progress.
    r = run_tool("--progress -q -s 20x10 " + in_y4m + " " + out);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stderr_text, "");
}

}  // namespace
