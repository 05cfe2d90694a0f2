// y4mpreview: pictures at their display shape, single fields, refusals that
// keep the input safe, a clear out-of-memory message, and labels that read.
#ifdef Y4MPREVIEW_PATH
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "preview_image.h"
#include "tool_test_support.h"

namespace {

using namespace tooltest;

// The single quotes keep a build path with spaces together as one shell word.
std::string preview_command() { return std::string("'") + Y4MPREVIEW_PATH + "'"; }

struct png_picture {
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Decodes the whole file through libpng's simplified API. A file that cannot be opened or has a
// bad header returns with ok false and a size of 0x0; a failure later in the data leaves ok false
// with the size filled in.
png_picture read_png(const std::string& path) {
    png_picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
    // The format has to be set before PNG_IMAGE_SIZE is used, since the buffer size depends on it:
    // three bytes for each pixel here, whatever the file stores.
    image.format = PNG_FORMAT_RGB;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    p.ok = png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) != 0;
    p.width = image.width;
    p.height = image.height;
    return p;
}

// 64x36 with bright even rows and dark odd rows.
std::string striped_stream(const std::string& tags) {
    // The noise is overwritten completely; make_frame only supplies planes of the right size. Even
    // rows are white and odd rows black in limited range, with neutral chroma, so the top field
    // alone is pure white and the bottom field pure black. A preview that mixed the fields would
    // land in between.
    yuv_frame f = make_frame(64, 36, 1);
    for (int32_t r = 0; r < 36; ++r)
        for (int32_t c = 0; c < 64; ++c)
            f.plane[0][static_cast<size_t>(r) * 64 + c] = r % 2 ? 16 : 235;
    for (int i = 1; i < 3; ++i) f.plane[i].assign(f.plane[i].size(), 128);
    return y4m_stream(64, 36, tags, {f});
}

struct shape_case {
    const char* name;
    const char* tags;
    const char* options;
    uint32_t width, height;
    int brightness;  // -1 any, else the mean luma of the picture within 10
};

void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

class PreviewShape : public testing::TestWithParam<shape_case> {};

TEST_P(PreviewShape, DisplayShapeAndFields) {
    // Each case writes its own input, since scratch_path gives every parameterized test a separate
    // directory.
    const shape_case& c = GetParam();
    const std::string in = scratch_path("in.y4m"), out = scratch_path("out.png");
    write_file(in, striped_stream(c.tags));
    const run_result r = run_shell(preview_command() + " " + c.options + " " + out + " " + in);
    // The exit code is asserted before the PNG is read, so a failed run shows the tool's own
    // message and not just a missing picture.
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    const png_picture p = read_png(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    if (c.brightness >= 0) {
        // The picture is grey, so the mean over all R, G and B bytes equals the mean brightness.
        // Luma 235 becomes 255 and 16 becomes 0, the values the field cases expect.
        int64_t sum = 0;
        for (uint8_t v : p.rgb) sum += v;
        EXPECT_NEAR(static_cast<double>(sum) / p.rgb.size(), c.brightness, 10);
    }
}

// The frame is 64x36. An aspect of 2:1 doubles the width to 128, and 1:2 doubles the height to 72
// so that no samples are dropped. A field has 18 rows: the top_field case stretches them to 36,
// while --no-aspect shows them as they are.
const shape_case shape_cases[] = {
    {"square_samples", "A1:1", "", 64, 36, -1},
    {"wide_samples_widen", "A2:1", "", 128, 36, -1},
    {"tall_samples_heighten", "A1:2", "", 64, 72, -1},
    {"unknown_aspect_as_square", "A0:0", "", 64, 36, -1},
    {"no_aspect_keeps_samples", "A2:1", "--no-aspect", 64, 36, -1},
    // A field at the frame's display shape, and as its own rows.
    {"top_field", "A1:1 It", "--field top", 64, 36, 255},
    {"bottom_field", "A1:1 It", "--field bottom --no-aspect", 64, 18, 0},
};

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewShape, testing::ValuesIn(shape_cases),
                         [](const testing::TestParamInfo<shape_case>& info) {
                             return std::string(info.param.name);
                         });

// The PNG is never written over an input, whichever name reaches it.
TEST(PreviewRefuses, ToOverwriteItsInput) {
    const std::string in = scratch_path("in.y4m");
    const std::string stream = striped_stream("A1:1");
    write_file(in, stream);
    const std::string link = scratch_path("link.png"), hard = scratch_path("hard.png");
    // The scratch directory outlives a run, and symlink and link both fail when the name exists
    // already.
    unlink(link.c_str());
    unlink(hard.c_str());
    ASSERT_EQ(symlink(in.c_str(), link.c_str()), 0);
    ASSERT_EQ(::link(in.c_str(), hard.c_str()), 0);
    // The three outputs are one file under its own name, through a symbolic link and through a
    // hard link. Comparing path strings would catch only the first, and resolving links would
    // still miss the last.
    for (const std::string& output : {in, link, hard}) {
        const run_result r = run_shell(preview_command() + " " + output + " " + in);
        EXPECT_EQ(r.exit_code, 2) << output;
        EXPECT_NE(r.stderr_text.find("is the INPUT file"), std::string::npos) << r.stderr_text;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the binary stream.
        EXPECT_TRUE(read_file(in) == stream) << output;
    }
    // Arguments in the wrong order (OUTPUT first) would overwrite a stream.
    const std::string other = scratch_path("other.y4m");
    write_file(other, stream);
    const run_result r = run_shell(preview_command() + " " + other + " " + in);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.stderr_text.find("has a Y4M name"), std::string::npos) << r.stderr_text;
    EXPECT_TRUE(read_file(other) == stream);
}

TEST(PreviewRefuses, OutOfMemoryWithAClearMessage) {
#ifdef TOOLS_UNDER_SANITIZER
    GTEST_SKIP() << "an address-space limit cannot apply under the sanitizers";
#else
    const std::string in = scratch_path("huge.y4m"), out = scratch_path("out.png");
    // One 8192x8192 4:2:0 picture needs 96 MiB, but the file holds only 1000 bytes of it; the
    // header alone makes the tool ask for the memory.
    write_file(in, "YUV4MPEG2 W8192 H8192 F25:1\nFRAME\n" + std::string(1000, '\x80'));
    // The limit is in KiB, so 102400 is 100 MiB, which also has to hold the program and its
    // libraries. It applies to the child shell and not to the test process.
    const run_result r = run_shell("ulimit -v 102400; " + preview_command() + " " + out + " " + in);
    EXPECT_EQ(r.exit_code, 1) << r.stderr_text;
    EXPECT_NE(r.stderr_text.find("huge.y4m: out of memory for its 8192x8192 pictures"),
              std::string::npos)
        << r.stderr_text;
#endif
}

// The lowest row of ink of a one-character label.
int32_t lowest_ink_row(char c) {
    // The picture is a single black pixel, so it adds nothing bright that could be taken for ink.
    rgb_image dot;
    dot.width = dot.height = 1;
    dot.pixels.assign(3, 0);
    const rgb_image sheet = make_contact_sheet({labelled_image{std::string(1, c), dot}}, 100);
    int32_t lowest = -1;
    // Rows are scanned downwards, so the last hit is the lowest. The sheet's bottom row is left
    // out, and -1 means that no ink was found.
    for (int32_t y = 0; y + 1 < sheet.height; ++y)
        for (int32_t x = 0; x < sheet.width; ++x)
            if (sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 3] > 200) lowest = y;
    return lowest;
}

// A "g" with no descender reads as a "9".
TEST(PreviewLabels, DescendersGoBelowTheBaseline) {
    const int32_t baseline = lowest_ink_row('9');
    // Without ink the baseline would be -1, and the descender checks below would pass for nearly
    // anything drawn.
    ASSERT_GE(baseline, 0);
    for (char c : {'g', 'j', 'p', 'q', 'y'}) EXPECT_GT(lowest_ink_row(c), baseline) << c;
    for (char c : {'a', 'x', '0'}) EXPECT_EQ(lowest_ink_row(c), baseline) << c;
}

}  // namespace
#endif
