// Fixation of the output size: the display aspect ratio (DAR) of the input
// is kept wherever the other pad leaves a choice, in this order of
// preference: the sizes the other pad fixed, the input's height (fields stay
// aligned), the input's width, a pixel aspect ratio (PAR) that makes up the
// rest. The relation used throughout:
//     DAR = width * PAR / height,  so  width = height * DAR / PAR.
#include <gst/video/video.h>

#include "caps_negotiation.h"

namespace {

struct fraction {
    gint n;
    gint d;
};

bool operator==(fraction a, fraction b) { return a.n == b.n && a.d == b.d; }

bool multiply(fraction a, fraction b, fraction *out) {
    return gst_util_fraction_multiply(a.n, a.d, b.n, b.d, &out->n, &out->d) != FALSE;
}

gint scale(gint value, fraction f) {
    return static_cast<gint>(gst_util_uint64_scale_int(value, f.n, f.d));
}

fraction inverse(fraction f) { return {f.d, f.n}; }

gint fixate_int_nearest(GstStructure *s, const char *field, gint target) {
    gst_structure_fixate_field_nearest_int(s, field, target);
    gint value = 0;
    gst_structure_get_int(s, field, &value);
    return value;
}

// Fixes the PAR of outs as near to `want` as it allows; an absent PAR field
// stands for 1/1 and is only written when something else is chosen.
void set_par(GstStructure *outs, fraction par) {
    if (gst_structure_has_field(outs, "pixel-aspect-ratio") || par.n != par.d)
        gst_structure_set(outs, "pixel-aspect-ratio", GST_TYPE_FRACTION, par.n, par.d, nullptr);
}

fraction nearest_allowed_par(const GstStructure *outs, const GValue *to_par, fraction want) {
    GstStructure *probe = gst_structure_copy(outs);
    if (!gst_structure_has_field(probe, "pixel-aspect-ratio"))
        gst_structure_set_value(probe, "pixel-aspect-ratio", to_par);
    gst_structure_fixate_field_nearest_fraction(probe, "pixel-aspect-ratio", want.n, want.d);
    fraction got{1, 1};
    gst_structure_get_fraction(probe, "pixel-aspect-ratio", &got.n, &got.d);
    gst_structure_free(probe);
    return got;
}

// One side fixed: the other follows the DAR. `fixed_is_height` says which.
void fixate_other_side(GstStructure *outs, const GValue *to_par, fraction dar, bool fixed_is_height,
                       gint fixed, gint from_other) {
    const char *other = fixed_is_height ? "width" : "height";
    // width / height = DAR / PAR; the other side for a given PAR:
    auto other_for = [&](fraction par, gint *value) {
        fraction ratio;  // width per height
        if (!multiply(dar, inverse(par), &ratio)) return false;
        *value = scale(fixed, fixed_is_height ? ratio : inverse(ratio));
        return true;
    };
    gint value = 0;
    if (gst_value_is_fixed(to_par)) {
        const fraction par{gst_value_get_fraction_numerator(to_par),
                           gst_value_get_fraction_denominator(to_par)};
        if (other_for(par, &value)) gst_structure_fixate_field_nearest_int(outs, other, value);
        return;
    }
    // The PAR is open: keep the input's size on the other side if allowed and
    // make up the DAR with the PAR.
    GstStructure *probe = gst_structure_copy(outs);
    const gint kept = fixate_int_nearest(probe, other, from_other);
    gst_structure_free(probe);
    const gint w = fixed_is_height ? kept : fixed;
    const gint h = fixed_is_height ? fixed : kept;
    fraction want;
    if (!multiply(dar, fraction{h, w}, &want)) return;
    const fraction par = nearest_allowed_par(outs, to_par, want);
    if (par == want) {
        gst_structure_set(outs, other, G_TYPE_INT, kept, nullptr);
        set_par(outs, par);
        return;
    }
    if (other_for(par, &value)) {
        gst_structure_fixate_field_nearest_int(outs, other, value);
        set_par(outs, par);
    }
}

// Neither side fixed, the PAR fixed: keep the height, else the width, else
// take the nearest of both.
void fixate_both_sides(GstStructure *outs, fraction dar, fraction par, gint from_w, gint from_h) {
    fraction ratio;  // width per height
    if (!multiply(dar, inverse(par), &ratio)) return;
    GstStructure *probe = gst_structure_copy(outs);
    const gint h1 = fixate_int_nearest(probe, "height", from_h);
    const gint w1_want = scale(h1, ratio);
    const gint w1 = fixate_int_nearest(probe, "width", w1_want);
    gst_structure_free(probe);
    if (w1 == w1_want) {
        gst_structure_set(outs, "width", G_TYPE_INT, w1, "height", G_TYPE_INT, h1, nullptr);
        return;
    }
    probe = gst_structure_copy(outs);
    const gint w2 = fixate_int_nearest(probe, "width", from_w);
    const gint h2_want = scale(w2, inverse(ratio));
    const gint h2 = fixate_int_nearest(probe, "height", h2_want);
    gst_structure_free(probe);
    if (h2 == h2_want) {
        gst_structure_set(outs, "width", G_TYPE_INT, w2, "height", G_TYPE_INT, h2, nullptr);
        return;
    }
    gst_structure_set(outs, "width", G_TYPE_INT, w1, "height", G_TYPE_INT, h1, nullptr);
}

// Nothing fixed: the input's sizes if allowed with a PAR that keeps the DAR,
// otherwise the nearest allowed PAR and the sizes for it.
void fixate_free(GstStructure *outs, const GValue *to_par, fraction dar, gint from_w, gint from_h) {
    GstStructure *probe = gst_structure_copy(outs);
    const gint h = fixate_int_nearest(probe, "height", from_h);
    const gint w = fixate_int_nearest(probe, "width", from_w);
    gst_structure_free(probe);
    fraction want;
    if (!multiply(dar, fraction{h, w}, &want)) return;
    const fraction par = nearest_allowed_par(outs, to_par, want);
    if (par == want) {
        gst_structure_set(outs, "width", G_TYPE_INT, w, "height", G_TYPE_INT, h, nullptr);
        set_par(outs, par);
        return;
    }
    set_par(outs, par);
    fixate_both_sides(outs, dar, par, from_w, from_h);
}

void unset_if_set(GValue *value) {
    if (G_IS_VALUE(value)) g_value_unset(value);
}

}  // namespace

void fixate_video_size(GstPadDirection direction, const GstStructure *ins, GstStructure *outs) {
    fraction from_par{1, 1};
    gst_structure_get_fraction(ins, "pixel-aspect-ratio", &from_par.n, &from_par.d);

    // A missing PAR on the sink side means square pixels; on the source side
    // it leaves the PAR open when the source pad is being fixed, and means
    // square pixels when the sink pad is.
    GValue any_par = G_VALUE_INIT;
    const GValue *to_par = gst_structure_get_value(outs, "pixel-aspect-ratio");
    if (to_par == nullptr) {
        if (direction == GST_PAD_SINK) {
            g_value_init(&any_par, GST_TYPE_FRACTION_RANGE);
            gst_value_set_fraction_range_full(&any_par, 1, G_MAXINT, G_MAXINT, 1);
        } else {
            g_value_init(&any_par, GST_TYPE_FRACTION);
            gst_value_set_fraction(&any_par, 1, 1);
            gst_structure_set(outs, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        }
        to_par = &any_par;
    }

    gint from_w = 0, from_h = 0, w = 0, h = 0;
    gst_structure_get_int(ins, "width", &from_w);
    gst_structure_get_int(ins, "height", &from_h);
    gst_structure_get_int(outs, "width", &w);
    gst_structure_get_int(outs, "height", &h);

    fraction dar;
    if (from_w <= 0 || from_h <= 0 || !multiply({from_w, from_h}, from_par, &dar)) {
        unset_if_set(&any_par);
        return;  // gst_caps_fixate picks the rest
    }
    if (w != 0 && h != 0) {
        // Sizes decided: only the PAR can still keep the DAR.
        fraction par;
        if (!gst_value_is_fixed(to_par) && multiply(dar, fraction{h, w}, &par)) {
            if (gst_structure_has_field(outs, "pixel-aspect-ratio"))
                gst_structure_fixate_field_nearest_fraction(outs, "pixel-aspect-ratio", par.n,
                                                            par.d);
            else
                set_par(outs, par);
        }
    } else if (h != 0) {
        fixate_other_side(outs, to_par, dar, true, h, from_w);
    } else if (w != 0) {
        fixate_other_side(outs, to_par, dar, false, w, from_h);
    } else if (gst_value_is_fixed(to_par)) {
        fixate_both_sides(
            outs, dar,
            {gst_value_get_fraction_numerator(to_par), gst_value_get_fraction_denominator(to_par)},
            from_w, from_h);
    } else {
        fixate_free(outs, to_par, dar, from_w, from_h);
    }
    unset_if_set(&any_par);
}
