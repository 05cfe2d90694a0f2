// A header the tool writes can always be read back, however long the input's
// was: the writer keeps within the reader's bound.
#include <gtest/gtest.h>

#include <string>

#include "stream_format.h"
#include "tool_test_support.h"
#include "y4m_writer.h"

namespace {

using namespace tooltest;

// An input header of exactly the reader's bound, most of it X tokens, then
// resampled to a size and aspect with more digits than it had.
TEST(HeaderLimit, OutputHeaderOfALongInputHeaderReadsBack) {
    std::string header = "YUV4MPEG2 W64 H48 F25:1 A1:1";
    for (int i = 0; header.size() + 32 < y4m_max_header_bytes; ++i)
        header += " Xtoken" + std::to_string(i) + "=abc";
    header += " X" + std::string(y4m_max_header_bytes - 1 - header.size() - 2, 'a');
    ASSERT_EQ(header.size() + 1, y4m_max_header_bytes);
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.y4m");
    write_file(in, header + "\n" + "FRAME\n" + frame_bytes(make_frame(64, 48, 1)));

    const run_result r = run_tool("-s 1001x999 " + in + " " + out);
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("the output header leaves out"), std::string::npos)
        << r.stderr_text;
    const parsed_stream s = parse_stream(read_file(out));
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_LE(s.header_line.size() + 1, y4m_max_header_bytes);
    EXPECT_EQ(s.frames.size(), 1u);
    // The tool reads its own output.
    EXPECT_EQ(run_tool("-q " + out + " " + scratch_path("again.y4m")).exit_code, 0);
}

TEST(HeaderLimit, FormattedHeaderStaysWithinTheBoundForAnyExtensions) {
    stream_format f;
    f.width = 16384;
    f.height = 4096;
    f.rate = y4m_ratio{2147483647, 2147483646};
    f.aspect = y4m_ratio{2147483647, 2147483645};
    for (int i = 0; i < 300; ++i) f.extensions.push_back("EXT" + std::to_string(i) + "=value");
    y4m_stream_header h;
    ASSERT_TRUE(y4m_header_for(f, h));
    const std::string line = format_y4m_stream_header(h);
    EXPECT_LE(line.size(), y4m_max_header_bytes);
    EXPECT_GT(h.extensions.size(), 100u);
    const y4m_header_result back =
        parse_y4m_stream_header(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    EXPECT_TRUE(back.ok) << back.error;
}

}  // namespace
