// Failures as GStreamer elements report them: a refused stream is a
// negotiation error whose message names the rule.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "element_harness.h"

namespace {

// One row per refused stream: properties and the two caps go to the harness, and rule is looked up
// in the error text.
struct refusal_case {
    const char *name;
    const char *properties;
    const char *upstream;
    const char *downstream;
    const char *rule;  // a part of the error message
};

// PrintToStringParamName takes the streamed text as the test name, so a name must be unique in its
// suite and hold only letters, digits and underscores.
std::ostream &operator<<(std::ostream &os, const refusal_case &c) { return os << c.name; }

class Refusal : public ::testing::TestWithParam<refusal_case> {};

TEST_P(Refusal, IsANegotiationErrorNamingTheRule) {
    const refusal_case &c = GetParam();
    element_harness eh(c.properties, c.upstream, c.downstream);
    EXPECT_EQ(gst_harness_push(eh.h, make_strided_frame(eh.input, 3)), GST_FLOW_NOT_NEGOTIATED);

    GstMessage *message = gst_bus_pop_filtered(eh.bus, GST_MESSAGE_ERROR);
    // ASSERT leaves the test here, because the parse below needs a message.
    ASSERT_NE(message, nullptr);
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    EXPECT_TRUE(g_error_matches(error, GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION))
        << error->message;
    EXPECT_NE(std::string(error->message).find(c.rule), std::string::npos) << error->message;
    g_error_free(error);
    gst_message_unref(message);
}

// Ends in a comma so that a row can go on with its own fields by literal concatenation.
#define I420 "video/x-raw,format=I420,framerate=30/1,"

// In the dyadic row only the width breaks the rule: 1080 / 540 is 2, but 1920 / 1000 is 1.92.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(refusal_case{"dyadic_ratio", "method=dyadic", I420 "width=1920,height=1080",
                                   "video/x-raw,width=1000,height=540", "2, 4 or 8"},
                      refusal_case{"alternate_line_chroma", "",
                                   I420 "width=64,height=64,chroma-site=alt-line",
                                   "video/x-raw,width=32,height=32", "alternate lines"}),
    ::testing::PrintToStringParamName());

}  // namespace
