// The dspresample plugin: one element, dspresample.
#include <gst/gst.h>

#include "dsp_resample_element.h"

#ifndef PACKAGE
// GST_PLUGIN_DEFINE records PACKAGE as the plugin's source, so it needs a value when the build
// sets none.
#define PACKAGE "dsp_resample"
#endif

// FALSE from here makes GStreamer reject the plugin.
static gboolean plugin_init(GstPlugin *plugin) { return dsp_resample_element_register(plugin); }

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, dspresample,
                  "Exact resizing of YUV 4:2:0 video with dsp_resample", plugin_init,
                  DSP_RESAMPLE_VERSION, GST_LICENSE_UNKNOWN, "dsp_resample", "dsp_resample")
