// The dspresample element: a GstVideoFilter that resizes I420 and YV12
// frames with the host layer.
#ifndef DSP_GST_RESAMPLE_ELEMENT_H
#define DSP_GST_RESAMPLE_ELEMENT_H

#include <gst/gst.h>
#include <gst/video/gstvideofilter.h>

#include "dsp_resample_host.h"
#include "element_settings.h"

G_BEGIN_DECLS

#define GST_TYPE_DSP_RESAMPLE (gst_dsp_resample_get_type())
G_DECLARE_FINAL_TYPE(GstDspResample, gst_dsp_resample, GST, DSP_RESAMPLE, GstVideoFilter)

struct _GstDspResample {
    GstVideoFilter parent;
    element_properties props;  // under the object lock; read at negotiation
    bool replan;               // under the object lock: properties changed since planning
    // The negotiated pictures, chroma-site as the caps name it; streaming
    // thread only.
    GstVideoInfo in_info;
    GstVideoInfo out_info;
    dsp_host_worker *worker;  // streaming thread only; NULL in passthrough
    bool two_frames;          // streaming thread only: fields-to-frames
    GstBuffer *second_frame;  // streaming thread only: the second output of an input
};

// Registers the element with a plugin (NULL: statically, for tests).
gboolean dsp_resample_element_register(GstPlugin *plugin);

G_END_DECLS

#endif
