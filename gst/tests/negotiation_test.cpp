// Caps negotiation: what the element sends downstream for an upstream and a
// downstream that leaves parts open, and when it passes buffers through.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "element_harness.h"

namespace {

// The caps fields differ in form: upstream is a list of fields that follows a fixed prefix, while
// downstream and expected are complete caps strings.
struct negotiation_case {
    const char *name;
    const char *properties;
    const char *upstream;  // appended to video/x-raw,format=I420,framerate=25/1
    const char *downstream;
    const char *expected;   // the output caps must be a subset of these
    bool field_order_kept;  // field-order still present downstream
};

std::ostream &operator<<(std::ostream &os, const negotiation_case &c) { return os << c.name; }

class Negotiation : public ::testing::TestWithParam<negotiation_case> {};

// One pushed frame is enough to make the element settle its output caps, which are then compared
// with the row. The frame's content plays no part here; its bytes are the matter of other tests.
TEST_P(Negotiation, OutputCaps) {
    const negotiation_case &c = GetParam();
    element_harness eh(c.properties,
                       std::string("video/x-raw,format=I420,framerate=25/1,") + c.upstream,
                       c.downstream);
    // The push hands the buffer over, so the test has nothing to release for it. On a refusal the
    // element's own error text is printed with the flow result.
    ASSERT_EQ(gst_harness_push(eh.h, make_strided_frame(eh.input, 1)), GST_FLOW_OK)
        << eh.error_text();
    GstBuffer *out = gst_harness_pull(eh.h);
    ASSERT_NE(out, nullptr);
    gst_buffer_unref(out);

    GstCaps *got = eh.output_caps();
    GstCaps *want = gst_caps_from_string(c.expected);
    // A subset test leaves the rows free to name only what they care about: a field missing from
    // expected may have any value in the output. A row that expects just width and height
    // therefore says nothing about the pixel aspect ratio.
    EXPECT_TRUE(gst_caps_is_subset(got, want))
        << "got " << gst_caps_to_string(got) << "\nwant " << c.expected;
    // Checked apart from the subset, which would accept a field-order that expected doesn't
    // mention. gst_structure_has_field gives a gboolean, so it is turned into a bool before the
    // comparison.
    EXPECT_EQ(gst_structure_has_field(gst_caps_get_structure(got, 0), "field-order") != FALSE,
              c.field_order_kept);
    // Both caps are owned here and are released only after the structure borrowed from got has
    // been used.
    gst_caps_unref(want);
    gst_caps_unref(got);
}

// Upstream prefix of the passthrough tests; the comma at its end lets the size follow directly.
const char kI420[] = "video/x-raw,format=I420,framerate=25/1,";

// The open value follows from the display aspect, width * PAR / height. For 1920x1080 with square
// pixels it is 16/9, so a width of 960 needs height 540 when the PAR is fixed at 1/1, and 960x720
// needs PAR 4/3. For 720x576 at 16/15 it is 4/3: width 1024 with square pixels gives height 768,
// and 360x576 gives PAR 32/15.
INSTANTIATE_TEST_SUITE_P(
    Fixation, Negotiation,
    ::testing::Values(
        negotiation_case{"both_sizes_given", "", "width=1920,height=1080",
                         "video/x-raw,width=960,height=540", "video/x-raw,width=960,height=540",
                         false},
        negotiation_case{"width_and_square_pixels", "",
                         "width=1920,height=1080,pixel-aspect-ratio=1/1",
                         "video/x-raw,width=960,pixel-aspect-ratio=1/1",
                         "video/x-raw,width=960,height=540,pixel-aspect-ratio=1/1", false},
        negotiation_case{"height_and_square_pixels", "",
                         "width=1920,height=1080,pixel-aspect-ratio=1/1",
                         "video/x-raw,height=540,pixel-aspect-ratio=1/1",
                         "video/x-raw,width=960,height=540,pixel-aspect-ratio=1/1", false},
        // Only the width fixed, the PAR open: the height is kept and the PAR
        // keeps the display aspect.
        negotiation_case{"width_only_keeps_height", "",
                         "width=1920,height=1080,pixel-aspect-ratio=1/1", "video/x-raw,width=960",
                         "video/x-raw,width=960,height=1080,pixel-aspect-ratio=2/1", false},
        negotiation_case{"sizes_fixed_par_follows", "",
                         "width=1920,height=1080,pixel-aspect-ratio=1/1",
                         "video/x-raw,width=960,height=720",
                         "video/x-raw,width=960,height=720,pixel-aspect-ratio=4/3", false},
        negotiation_case{"anamorphic_to_square", "",
                         "width=720,height=576,pixel-aspect-ratio=16/15",
                         "video/x-raw,width=1024,pixel-aspect-ratio=1/1",
                         "video/x-raw,width=1024,height=768,pixel-aspect-ratio=1/1", false},
        negotiation_case{"anamorphic_width_only", "",
                         "width=720,height=576,pixel-aspect-ratio=16/15", "video/x-raw,width=360",
                         "video/x-raw,width=360,height=576,pixel-aspect-ratio=32/15", false},
        negotiation_case{"nothing_open_keeps_size", "", "width=320,height=240", "video/x-raw",
                         "video/x-raw,width=320,height=240", false}),
    ::testing::PrintToStringParamName());

// One field of a 576-line interleaved frame has 288 lines, so taking the top field gives a whole
// progressive frame of 288. In the other direction a progressive 288-line input fills one field of
// a 576-line interleaved output. Field-order is expected only in the first row, where upstream
// names it and the output stays interleaved.
INSTANTIATE_TEST_SUITE_P(
    Interlacing, Negotiation,
    ::testing::Values(
        negotiation_case{"interleaved_stays", "",
                         "width=720,height=576,interlace-mode=interleaved,"
                         "field-order=top-field-first",
                         "video/x-raw,width=360,height=288",
                         "video/x-raw,width=360,height=288,interlace-mode=interleaved,"
                         "field-order=top-field-first",
                         true},
        negotiation_case{"top_field_reduces_to_progressive", "field-mode=top-field",
                         "width=720,height=576,interlace-mode=interleaved,"
                         "field-order=top-field-first",
                         "video/x-raw,width=360,height=288",
                         "video/x-raw,width=360,height=288,interlace-mode=progressive", false},
        negotiation_case{"bottom_field_enlarges_to_interleaved", "field-mode=bottom-field",
                         "width=360,height=288", "video/x-raw,width=720,height=576",
                         "video/x-raw,width=720,height=576,interlace-mode=interleaved", false}),
    ::testing::PrintToStringParamName());

// Three sources of the output siting: upstream names it and downstream leaves it open, neither
// side names it, or downstream asks for another one than upstream has. In the last case the
// downstream value wins.
INSTANTIATE_TEST_SUITE_P(
    ChromaSite, Negotiation,
    ::testing::Values(negotiation_case{"kept", "", "width=1920,height=1080,chroma-site=jpeg",
                                       "video/x-raw,width=960,height=540",
                                       "video/x-raw,width=960,height=540,chroma-site=jpeg", false},
                      // Without a chroma-site upstream the output names the siting
                      // GStreamer assumes for the input's size, not the one it would assume
                      // for the output's.
                      negotiation_case{"implied_by_input_size", "", "width=1920,height=1080",
                                       "video/x-raw,width=640,height=360",
                                       "video/x-raw,width=640,height=360,chroma-site=mpeg2", false},
                      negotiation_case{
                          "changed_downstream", "", "width=1920,height=1080,chroma-site=mpeg2",
                          "video/x-raw,width=960,height=540,chroma-site=cosited",
                          "video/x-raw,width=960,height=540,chroma-site=cosited", false}),
    ::testing::PrintToStringParamName());

// Upstream is the same for all rows, so a row states only what could stop the buffer from being
// handed on.
struct passthrough_case {
    const char *name;
    const char *properties;
    const char *downstream;
    bool passthrough;
};

std::ostream &operator<<(std::ostream &os, const passthrough_case &c) { return os << c.name; }

class Passthrough : public ::testing::TestWithParam<passthrough_case> {};

// Equal caps on both sides hand the same buffer on; anything that changes
// the picture (a window, another siting) does not.
TEST_P(Passthrough, SameBufferOnlyForEqualPictures) {
    const passthrough_case &c = GetParam();
    // The siting is named here so that the row asking for mpeg2 downstream really differs from the
    // input.
    const std::string upstream = std::string(kI420) + "width=176,height=144,chroma-site=jpeg";
    element_harness eh(c.properties, upstream, c.downstream);
    GstBuffer *in = make_strided_frame(eh.input, 2);
    // The push consumes one reference, and the extra one keeps in alive. Without it the memory
    // could be freed and reused for the output buffer, and the pointer comparison below would mean
    // nothing.
    ASSERT_EQ(gst_harness_push(eh.h, gst_buffer_ref(in)), GST_FLOW_OK) << eh.error_text();
    GstBuffer *out = gst_harness_pull(eh.h);
    ASSERT_NE(out, nullptr);
    // Identity of the buffer, not equality of the bytes: a copy with the same picture would count
    // as no passthrough.
    EXPECT_EQ(out == in, c.passthrough);
    // With passthrough, out and in are one buffer holding two references, so both releases are
    // needed in either case.
    gst_buffer_unref(out);
    gst_buffer_unref(in);
}

// The window row has equal caps on both sides, and only the window decides: 160x128 at 8,8 leaves
// a border of 8 on each side of 176x144 and is enlarged to the full frame. The crop row sets a
// method but no window, so the picture stays the same and the buffer is passed on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Passthrough,
    ::testing::Values(
        passthrough_case{"equal_caps", "", "video/x-raw", true},
        passthrough_case{"equal_caps_crop_method", "method=crop", "video/x-raw", true},
        passthrough_case{"window", "window-left=8 window-top=8 window-width=160 window-height=128",
                         "video/x-raw", false},
        passthrough_case{"other_siting", "", "video/x-raw,chroma-site=mpeg2", false},
        passthrough_case{"other_size", "", "video/x-raw,width=88,height=72", false}),
    ::testing::PrintToStringParamName());

}  // namespace
