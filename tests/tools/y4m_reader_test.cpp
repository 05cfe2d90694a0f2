// The stream parser on memory buffers: what it takes from good headers and
// how it names what is wrong with bad ones.
#include "y4m_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Passing the length explicitly keeps the parser to the bytes of the string, so tests can end the
// input anywhere, even inside the magic.
y4m_header_result parse(const std::string& text) {
    return parse_y4m_stream_header(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(Y4mReader, ReadsEveryFieldOfAFullHeader) {
    const std::string text =
        "YUV4MPEG2 W720 H576 F25:1 It A16:15 C420mpeg2 XYSCSS=420MPEG2 XCOLORRANGE=LIMITED\nFRAME";
    const y4m_header_result r = parse(text);
    ASSERT_TRUE(r.ok) << r.error;
    // consumed counts the newline as well, so it is the offset of the F in FRAME, where the frame
    // parser has to start.
    EXPECT_EQ(r.consumed, text.find('\n') + 1);
    const y4m_stream_header& h = r.header;
    EXPECT_EQ(h.width, 720);
    EXPECT_EQ(h.height, 576);
    EXPECT_EQ(h.frame_rate.num, 25);
    EXPECT_EQ(h.frame_rate.den, 1);
    EXPECT_EQ(h.aspect.num, 16);
    EXPECT_EQ(h.aspect.den, 15);
    EXPECT_EQ(h.interlace, y4m_interlace::top_first);
    EXPECT_EQ(h.chroma_tag, "420mpeg2");
    // Both X tokens are kept in order and without their leading X, so the second is stored as
    // COLORRANGE=LIMITED. The size is asserted first because indexing a shorter vector would be
    // undefined.
    ASSERT_EQ(h.extensions.size(), 2u);
    EXPECT_EQ(h.extensions[1], "COLORRANGE=LIMITED");
}

TEST(Y4mReader, MissingTagsKeepTheirDefaults) {
    // Width and height are the only tags given here; leaving out either one is an error, as the
    // table of bad headers shows.
    const y4m_header_result r = parse("YUV4MPEG2 W2 H2\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.interlace, y4m_interlace::unknown);
    EXPECT_EQ(r.header.chroma_tag, "");
    EXPECT_EQ(r.header.frame_rate.num, 0);
    // An aspect that was not given is told from a real one by its zero terms, so code that divides
    // by den has to check it first.
    EXPECT_EQ(r.header.aspect.den, 0);
    // A0:0 and A1:0 both mean unknown.
    EXPECT_EQ(parse("YUV4MPEG2 W2 H2 A1:0\n").header.aspect.num, 0);
}

TEST(Y4mReader, InterlacingLetters) {
    const struct {
        const char* tag;
        y4m_interlace expected;
    } cases[] = {{"Ip", y4m_interlace::progressive},
                 {"It", y4m_interlace::top_first},
                 {"Ib", y4m_interlace::bottom_first},
                 {"Im", y4m_interlace::mixed},
                 {"I?", y4m_interlace::unknown}};
    // One header is built per letter. The tag is printed with each failure because the loop gives
    // no other hint of which case broke.
    for (const auto& c : cases) {
        const y4m_header_result r = parse(std::string("YUV4MPEG2 W2 H2 ") + c.tag + "\n");
        ASSERT_TRUE(r.ok) << c.tag << ": " << r.error;
        EXPECT_EQ(r.header.interlace, c.expected) << c.tag;
    }
}

struct bad_header {
    const char* text;
    const char* message;  // must appear in the error
};

// GoogleTest finds this by its name and argument types and uses it to show the parameter. Without
// it the struct would be printed as raw bytes.
void PrintTo(const bad_header& c, std::ostream* os) { *os << c.text; }

class Y4mReaderRefuses : public testing::TestWithParam<bad_header> {};

TEST_P(Y4mReaderRefuses, WithAMessageNamingTheProblem) {
    const bad_header& c = GetParam();
    // The C string becomes a std::string up to its first NUL, so a table entry cannot hold a zero
    // byte in the middle.
    const y4m_header_result r = parse(c.text);
    EXPECT_FALSE(r.ok);
    // Only a part of the message has to match, which lets an entry pin the wording that matters
    // and leave the rest free.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "error: " << r.error;
}

// Doubled backslashes in the messages stand for a literal backslash: a byte 0x01 in the input must
// be shown as the four characters \x01. A tab does not end the magic word, so that entry is named
// up to the next space, W2 included. The size entries separate two kinds of error: 0 and 16385 are
// readable numbers that are out of range, while 99999999999 does not fit 32 bits and is reported
// as a bad token.
const bad_header bad_headers[] = {
    {"", "bad magic \"\""},
    {"RIFF\x01\x02 W2 H2\n", "bad magic \"RIFF\\x01\\x02\" (expected YUV4MPEG2)"},
    // The whole first word is named, so the message never shows the
    // expected magic as the bad one.
    {"YUV4MPEG2X W2 H2\n", "bad magic \"YUV4MPEG2X\" (no space between YUV4MPEG2 and"},
    {"YUV4MPEG2\tW2 H2\n", "bad magic \"YUV4MPEG2\\x09W2\""},
    {"YUV4MP", "the input ends inside the magic \"YUV4MP\" (expected YUV4MPEG2)"},
    {"YUV4MPEG3 W2 H2\n", "expected YUV4MPEG2"},
    {"YUV4MPEG2W2 H2\n", "bad magic"},
    {"YUV4MPEG2 W2 H2", "cut off"},
    {"YUV4MPEG2 W2 H2 Q7\n", "unknown header token 'Q7'"},
    {"YUV4MPEG2 W2x H2\n", "bad width token 'W2x'"},
    {"YUV4MPEG2 W2 H-2\n", "bad height token 'H-2'"},
    {"YUV4MPEG2 W2 H2 F25\n", "bad frame rate token 'F25'"},
    {"YUV4MPEG2 W2 H2 F25:0\n", "bad frame rate token"},
    {"YUV4MPEG2 W2 H2 Ix\n", "bad interlacing token 'Ix'"},
    {"YUV4MPEG2 W2 H2 C444\n", "only 4:2:0 8-bit is supported (found chroma format 'C444')"},
    {"YUV4MPEG2 W2 H2 C420p10\n", "found chroma format 'C420p10'"},
    {"YUV4MPEG2 W2 H2 Cmono\n", "only 4:2:0 8-bit"},
    {"YUV4MPEG2 H2\n", "no width"},
    {"YUV4MPEG2 W2\n", "no height"},
    {"YUV4MPEG2 W0 H2\n", "picture size 0x2 is out of range"},
    {"YUV4MPEG2 W16385 H2\n", "out of range"},
    {"YUV4MPEG2 W16384 H16384\n", "out of range"},
    {"YUV4MPEG2 W99999999999 H2\n", "bad width token"},
};

INSTANTIATE_TEST_SUITE_P(BadHeaders, Y4mReaderRefuses, testing::ValuesIn(bad_headers));

TEST(Y4mReader, HeaderWithoutNewlineWithinTheBoundIsRefused) {
    std::string text = "YUV4MPEG2 W2 H2 X";
    // The newline is there, but it comes after 17 characters of valid start and
    // y4m_max_header_bytes more, so the search for it has to give up at the bound. The X makes the
    // filler one long extension token, which keeps an unknown-token error from being the reason.
    text.append(y4m_max_header_bytes, 'a');
    text += "\n";
    const y4m_header_result r = parse(text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("longer than"), std::string::npos) << r.error;
}

TEST(Y4mReader, FrameHeaders) {
    // In the first case consumed is 6, five letters and the newline, and the data xyz is left
    // alone. In the second it is 5 + 1 + 4 + 1 + 4 + 1 = 16, so parameters are skipped along with
    // the line.
    const struct {
        std::string text;
        bool ok;
        size_t consumed;
    } cases[] = {{"FRAME\nxyz", true, 6},
                 {"FRAME Ixyz XA=1\n", true, 16},
                 {"FRAMEX\n", false, 0},
                 {"FRAM", false, 0},
                 {"FRAME", false, 0}};
    for (const auto& c : cases) {
        const y4m_frame_header_result r =
            parse_y4m_frame_header(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(r.ok, c.ok) << c.text;
        // The count is compared only for good headers; what it holds after a failure is not part
        // of this test.
        if (c.ok) {
            EXPECT_EQ(r.consumed, c.consumed) << c.text;
        }
    }
}

TEST(Y4mReader, FrameBytesRoundOddChromaUp) {
    // 4x2 has two chroma planes of 2x1, 12 bytes in all. 5x3 has chroma planes of 3x2, giving 15 +
    // 12 = 27; rounding down would give 2x1 planes and 19.
    EXPECT_EQ(y4m_frame_bytes(4, 2), 4 * 2 + 2 * 2 * 1);
    EXPECT_EQ(y4m_frame_bytes(5, 3), 5 * 3 + 2 * 3 * 2);
}

}  // namespace

namespace {

// A FRAME line with something glued on names what it found, never the
// expected word alone.
TEST(Y4mReader, FrameHeaderMessagesNameWhatWasFound) {
    // FRAMEIt and FRAMX are complete words that are wrong in different ways, so each gets its own
    // reason. FRA is a correct beginning that simply stops, and must be reported as an input that
    // ended early.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {{"FRAMEIt\n", "bad frame header \"FRAMEIt\" (no space between FRAME and"},
                 {"FRAMX\n", "bad frame header \"FRAMX\" (expected FRAME)"},
                 {"FRA", "the input ends inside the magic \"FRA\""}};
    for (const auto& c : cases) {
        const y4m_frame_header_result r =
            parse_y4m_frame_header(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

}  // namespace
