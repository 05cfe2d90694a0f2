/*
 * Turns property values and the two negotiated pictures into host layer settings, and decides when
 * no resize is needed. host_settings_for() copies the plain values, resolves the field mode from
 * the input's interlacing and field order, and converts both chroma sitings to phases, which is
 * the step that can fail. The functions keep no state, so they can be called in any order and from
 * any thread that owns its arguments.
 */
#include "element_settings.h"

#include <cstdio>

// A cosited direction gives -1, a quarter sample back, and a centred one 0. MPEG-2 siting is
// cosited horizontally only, so it gives (-1, 0); JPEG siting gives (0, 0).
bool chroma_site_phases(GstVideoChromaSite site, int32_t *phase_x, int32_t *phase_y) {
    if (site == GST_VIDEO_CHROMA_SITE_UNKNOWN) {
        // Nothing known: the host layer's default, left as MPEG-2 and H.264
        // put 4:2:0 chroma.
        *phase_x = -1;
        *phase_y = 0;
        return true;
    }
    // Tested before the cosited flags because DV siting carries those as well and would otherwise
    // pass as (-1, -1). The phases stay unwritten on this return.
    if (site & GST_VIDEO_CHROMA_SITE_ALT_LINE) return false;
    *phase_x = (site & GST_VIDEO_CHROMA_SITE_H_COSITED) ? -1 : 0;
    *phase_y = (site & GST_VIDEO_CHROMA_SITE_V_COSITED) ? -1 : 0;
    return true;
}

// Reads the first structure only, so caps must hold at least one. A name that GStreamer cannot
// parse falls back to info just as a missing field does.
GstVideoChromaSite caps_chroma_site(GstCaps *caps, const GstVideoInfo &info) {
    const gchar *name = gst_structure_get_string(gst_caps_get_structure(caps, 0), "chroma-site");
    if (name != nullptr) {
        const GstVideoChromaSite site = gst_video_chroma_site_from_string(name);
        if (site != GST_VIDEO_CHROMA_SITE_UNKNOWN) return site;
    }
    return info.chroma_site;
}

bool field_mode_swaps_interlacing(int field_mode) {
    return field_mode == ELEMENT_FIELDS_TOP || field_mode == ELEMENT_FIELDS_BOTTOM;
}

bool field_mode_doubles_frames(int field_mode) { return field_mode == ELEMENT_FIELDS_TO_FRAMES; }

static int32_t host_field_mode(int field_mode, const GstVideoInfo &in) {
    switch (field_mode) {
        case ELEMENT_FIELDS_PROGRESSIVE:
            return DSP_HOST_PROGRESSIVE;
        case ELEMENT_FIELDS_INTERLACED:
            return DSP_HOST_INTERLACED;
        case ELEMENT_FIELDS_TOP:
            return DSP_HOST_TOP_FIELD;
        case ELEMENT_FIELDS_BOTTOM:
            return DSP_HOST_BOTTOM_FIELD;
        case ELEMENT_FIELDS_TO_FRAMES:
            // The field the input's order puts first becomes the first frame;
            // top when the caps do not say.
            return GST_VIDEO_INFO_FIELD_ORDER(&in) == GST_VIDEO_FIELD_ORDER_BOTTOM_FIELD_FIRST
                       ? DSP_HOST_FIELDS_TO_FRAMES_BFF
                       : DSP_HOST_FIELDS_TO_FRAMES_TFF;
        // Covers auto and any value outside the enum.
        default:
            return GST_VIDEO_INFO_IS_INTERLACED(&in) ? DSP_HOST_INTERLACED : DSP_HOST_PROGRESSIVE;
    }
}

static bool site_phases_or_error(const char *side, GstVideoChromaSite site, int32_t *x, int32_t *y,
                                 char *error, size_t error_size) {
    if (chroma_site_phases(site, x, y)) return true;
    // The name is a new string or NULL; g_free() accepts both.
    gchar *name = gst_video_chroma_site_to_string(site);
    std::snprintf(error, error_size,
                  "%s chroma-site %s puts chroma on alternate lines, which no single siting "
                  "describes",
                  side, name ? name : "?");
    g_free(name);
    return false;
}

bool host_settings_for(const element_properties &props, const GstVideoInfo &in,
                       const GstVideoInfo &out, dsp_host_settings *settings, char *error,
                       size_t error_size) {
    // Initialising comes first so that the element's values below are the ones that stay.
    dsp_host_settings_init(settings, GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in),
                           GST_VIDEO_INFO_WIDTH(&out), GST_VIDEO_INFO_HEIGHT(&out));
    settings->method = props.method;
    settings->field_mode = host_field_mode(props.field_mode, in);
    settings->level = props.level;
    settings->single_call = props.single_call ? 1 : 0;
    settings->window_left = props.window_left;
    settings->window_top = props.window_top;
    settings->window_width = props.window_width;
    settings->window_height = props.window_height;
    // The && stops at the input's siting, so error holds one message, about the first side that
    // failed. After false the settings are only partly filled and must not be planned with.
    return site_phases_or_error("input", in.chroma_site, &settings->in_chroma_phase_x,
                                &settings->in_chroma_phase_y, error, error_size) &&
           site_phases_or_error("output", out.chroma_site, &settings->out_chroma_phase_x,
                                &settings->out_chroma_phase_y, error, error_size);
}

// The method, level and single-call do not count: equal pictures pass through even with
// method=lanczos. A differing chroma site alone prevents it, since the chroma samples then have to
// move.
bool is_passthrough(const element_properties &props, const GstVideoInfo &in,
                    const GstVideoInfo &out) {
    return props.window_width == 0 && !field_mode_swaps_interlacing(props.field_mode) &&
           !field_mode_doubles_frames(props.field_mode) &&
           GST_VIDEO_INFO_FORMAT(&in) == GST_VIDEO_INFO_FORMAT(&out) &&
           GST_VIDEO_INFO_WIDTH(&in) == GST_VIDEO_INFO_WIDTH(&out) &&
           GST_VIDEO_INFO_HEIGHT(&in) == GST_VIDEO_INFO_HEIGHT(&out) &&
           GST_VIDEO_INFO_INTERLACE_MODE(&in) == GST_VIDEO_INFO_INTERLACE_MODE(&out) &&
           in.chroma_site == out.chroma_site;
}
