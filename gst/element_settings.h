// What the element's properties and the negotiated video infos turn into:
// the host layer's settings for one stream, and the decisions made from them
// (passthrough, how caps change interlacing). Kept apart from the GObject
// code so that tests can check the mapping directly.
#ifndef DSP_GST_ELEMENT_SETTINGS_H
#define DSP_GST_ELEMENT_SETTINGS_H

#include <gst/video/video.h>

#include "dsp_resample_host.h"

// Field handling as the element offers it. Every mode but fields-to-frames
// gives one output buffer for each input buffer.
enum element_field_mode {
    ELEMENT_FIELDS_AUTO = 0,     // interlaced for interleaved caps, else progressive
    ELEMENT_FIELDS_PROGRESSIVE,  // whole frames, whatever the caps say
    ELEMENT_FIELDS_INTERLACED,   // both fields apart, whatever the caps say
    ELEMENT_FIELDS_TOP,          // the top field's grid (interlacing changes)
    ELEMENT_FIELDS_BOTTOM,       // the bottom field's grid (interlacing changes)
    ELEMENT_FIELDS_TO_FRAMES,    // each field a progressive frame: twice the frame rate
};

// The element's property values, read once per negotiation.
struct element_properties {
    int method = DSP_HOST_GENERIC;
    int field_mode = ELEMENT_FIELDS_AUTO;
    int window_left = 0;
    int window_top = 0;
    int window_width = 0;  // 0: no window
    int window_height = 0;
    bool single_call = false;
    int level = 0;
};

// The host layer's phases (quarters of a chroma sample) for a GStreamer
// chroma site. Returns false for a siting that no single phase pair
// describes (chroma on alternate lines).
bool chroma_site_phases(GstVideoChromaSite site, int32_t *phase_x, int32_t *phase_y);

// The chroma siting caps stand for: their chroma-site field when present
// (GstVideoInfo drops it when the caps carry no colorimetry), otherwise the
// siting GstVideoInfo assumes for the size.
GstVideoChromaSite caps_chroma_site(GstCaps *caps, const GstVideoInfo &info);

// True when the field mode turns interleaved frames into progressive ones and
// progressive into interleaved (top-field, bottom-field).
bool field_mode_swaps_interlacing(int field_mode);

// True when each input frame gives two output frames (fields-to-frames).
bool field_mode_doubles_frames(int field_mode);

// Fills the host settings for a stream from in to out. Returns false with a
// message (a rule a user can act on) when the caps cannot be mapped at all;
// the host layer's own checks come later, at planning.
bool host_settings_for(const element_properties &props, const GstVideoInfo &in,
                       const GstVideoInfo &out, dsp_host_settings *settings, char *error,
                       size_t error_size);

// Input and output are the same picture: the element can pass buffers on
// untouched. A window makes even equal sizes a real resize.
bool is_passthrough(const element_properties &props, const GstVideoInfo &in,
                    const GstVideoInfo &out);

#endif
