#include "caps_negotiation.h"
#include "element_settings.h"

// The other pad's interlace-mode for a field mode that turns fields into
// frames and frames into fields: a fixed mode maps onto the other one; an
// open one leaves the other pad open too.
static void swap_interlacing(GstStructure *s) {
    const gchar *mode = gst_structure_get_string(s, "interlace-mode");
    gst_structure_remove_field(s, "field-order");
    if (mode == nullptr) {
        gst_structure_remove_field(s, "interlace-mode");
        return;
    }
    const gchar *other = g_str_equal(mode, "interleaved") ? "progressive" : "interleaved";
    gst_structure_set(s, "interlace-mode", G_TYPE_STRING, other, nullptr);
}

// The frame rate times n / d where it is fixed; open ranges stay open and a
// variable rate (0/1) stays variable.
static void scale_framerate(GstStructure *s, gint n, gint d) {
    gint rate_n = 0, rate_d = 1;
    if (!gst_structure_get_fraction(s, "framerate", &rate_n, &rate_d) || rate_n == 0) return;
    if (gst_util_fraction_multiply(rate_n, rate_d, n, d, &rate_n, &rate_d))
        gst_structure_set(s, "framerate", GST_TYPE_FRACTION, rate_n, rate_d, nullptr);
}

// Fields-to-frames: the input pad carries interleaved frames at half the
// output pad's rate of progressive ones.
static void fields_to_frames_caps(GstStructure *s, bool to_output) {
    gst_structure_remove_field(s, "field-order");
    gst_structure_set(s, "interlace-mode", G_TYPE_STRING, to_output ? "progressive" : "interleaved",
                      nullptr);
    scale_framerate(s, to_output ? 2 : 1, to_output ? 1 : 2);
}

GstCaps *transform_video_caps(GstPadDirection direction, GstCaps *caps, GstCaps *filter,
                              int field_mode) {
    GstCaps *result = gst_caps_new_empty();
    const guint n = gst_caps_get_size(caps);
    for (guint i = 0; i < n; ++i) {
        const GstStructure *in = gst_caps_get_structure(caps, i);
        GstCapsFeatures *features = gst_caps_get_features(caps, i);
        if (i > 0 && gst_caps_is_subset_structure_full(result, in, features)) continue;
        GstStructure *s = gst_structure_copy(in);
        gst_structure_set(s, "width", GST_TYPE_INT_RANGE, 1, kMaxPictureSide, "height",
                          GST_TYPE_INT_RANGE, 1, kMaxPictureSide, nullptr);
        if (gst_structure_has_field(s, "pixel-aspect-ratio"))
            gst_structure_set(s, "pixel-aspect-ratio", GST_TYPE_FRACTION_RANGE, 1, G_MAXINT,
                              G_MAXINT, 1, nullptr);
        // Any siting can be produced from any other; fixation prefers the
        // input's.
        gst_structure_remove_field(s, "chroma-site");
        if (field_mode_swaps_interlacing(field_mode)) swap_interlacing(s);
        if (field_mode_doubles_frames(field_mode))
            fields_to_frames_caps(s, direction == GST_PAD_SINK);
        gst_caps_append_structure_full(result, s,
                                       features ? gst_caps_features_copy(features) : nullptr);
    }
    if (filter != nullptr) {
        GstCaps *both = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(result);
        result = both;
    }
    return result;
}

// The other side's chroma-site: this side's siting unless the other pad
// decided. Caps without the field stand for the siting GStreamer's video info
// assumes for their size, which is written out: the other side's size may
// imply another.
static void fixate_chroma_site(GstCaps *caps, GstStructure *outs) {
    if (gst_structure_has_field(outs, "chroma-site") &&
        gst_value_is_fixed(gst_structure_get_value(outs, "chroma-site")))
        return;
    GstVideoInfo info;
    gst_video_info_init(&info);
    if (!gst_video_info_from_caps(&info, caps)) return;
    gchar *site = gst_video_chroma_site_to_string(caps_chroma_site(caps, info));
    if (site == nullptr) return;
    if (gst_structure_has_field(outs, "chroma-site"))
        gst_structure_fixate_field_string(outs, "chroma-site", site);
    else
        gst_structure_set(outs, "chroma-site", G_TYPE_STRING, site, nullptr);
    g_free(site);
}

// For top-field and bottom-field the other side's interlacing is the
// opposite of this side's, with a progressive side when caps say nothing.
// Fields-to-frames has interleaved input and progressive output.
static void fixate_interlacing(GstPadDirection direction, const GstStructure *ins,
                               GstStructure *outs, int field_mode) {
    const gchar *want = nullptr;
    if (field_mode_doubles_frames(field_mode)) {
        want = direction == GST_PAD_SINK ? "progressive" : "interleaved";
    } else if (field_mode_swaps_interlacing(field_mode)) {
        const gchar *mode = gst_structure_get_string(ins, "interlace-mode");
        const bool in_interleaved = mode != nullptr && g_str_equal(mode, "interleaved");
        want = in_interleaved ? "progressive" : "interleaved";
    } else {
        return;
    }
    if (gst_structure_has_field(outs, "interlace-mode"))
        gst_structure_fixate_field_string(outs, "interlace-mode", want);
    else
        gst_structure_set(outs, "interlace-mode", G_TYPE_STRING, want, nullptr);
}

GstCaps *fixate_video_caps(GstPadDirection direction, GstCaps *caps, GstCaps *othercaps,
                           int field_mode) {
    othercaps = gst_caps_truncate(othercaps);
    othercaps = gst_caps_make_writable(othercaps);
    const GstStructure *ins = gst_caps_get_structure(caps, 0);
    GstStructure *outs = gst_caps_get_structure(othercaps, 0);
    fixate_video_size(direction, ins, outs);
    fixate_interlacing(direction, ins, outs, field_mode);
    fixate_chroma_site(caps, outs);
    return gst_caps_fixate(othercaps);
}
