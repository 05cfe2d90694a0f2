// GStreamer set up once for all tests: no plugins but the element under
// test, registered statically, and criticals fatal so that a misuse of the
// GStreamer API fails the test that caused it.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "dsp_resample_element.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    g_setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", TRUE);
    g_setenv("GST_PLUGIN_PATH_1_0", "", TRUE);
    g_setenv("GST_REGISTRY_1_0", DSP_GST_TEST_REGISTRY, TRUE);
    gst_init(nullptr, nullptr);
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    if (!dsp_resample_element_register(nullptr)) return 1;
    const int result = RUN_ALL_TESTS();
    gst_deinit();
    return result;
}
