// The element's GObject properties: enum types, installation, get and set.
#include "element_properties.h"

#include "caps_negotiation.h"

// Registers the enum on the first call and returns the stored id on later ones. g_once_init_enter
// lets one thread through while others wait until g_once_init_leave stores the non-zero type, so
// two streams starting together cannot register the name twice.
GType gst_dsp_resample_method_get_type(void) {
    static gsize type = 0;
    // GObject keeps a pointer to this table instead of copying it, so it has to stay static. The
    // all-zero row ends it.
    static const GEnumValue values[] = {
        {DSP_HOST_GENERIC, "Any ratio, field modes and chroma siting", "generic"},
        {DSP_HOST_DYADIC, "Exactly 2, 4 or 8, the same in both directions", "dyadic"},
        {DSP_HOST_CROP, "Cut the window out, or place the input into grey; no filter", "crop"},
        {DSP_HOST_LANCZOS, "Lanczos-3 enlargement", "lanczos"},
        {DSP_HOST_SIXTAP, "Six-tap eighth-sample enlargement", "sixtap"},
        {0, nullptr, nullptr},
    };
    if (g_once_init_enter(&type))
        g_once_init_leave(&type, g_enum_register_static("GstDspResampleMethod", values));
    return type;
}

// Registered once in the same way as the method enum. The numbers are element_field_mode values,
// which pass unchanged through element_properties::field_mode to the switch in host_field_mode().
// A mode added to that enum needs a row here too, since GObject replaces a value missing from the
// table with the default.
GType gst_dsp_resample_field_mode_get_type(void) {
    static gsize type = 0;
    static const GEnumValue values[] = {
        {ELEMENT_FIELDS_AUTO, "Interlaced for interleaved caps, progressive otherwise", "auto"},
        {ELEMENT_FIELDS_PROGRESSIVE, "Whole frames", "progressive"},
        {ELEMENT_FIELDS_INTERLACED, "Both fields apart; output interleaved like the input",
         "interlaced"},
        {ELEMENT_FIELDS_TOP,
         "Reducing: the top field becomes a progressive frame; enlarging: a progressive "
         "frame becomes an interleaved frame on the top field's grid",
         "top-field"},
        {ELEMENT_FIELDS_BOTTOM, "The same with the bottom field", "bottom-field"},
        {ELEMENT_FIELDS_TO_FRAMES,
         "Each field of an interleaved frame becomes a progressive frame, first the field "
         "the caps' field-order puts first (top when unknown); doubles the frame rate",
         "fields-to-frames"},
        {0, nullptr, nullptr},
    };
    if (g_once_init_enter(&type))
        g_once_init_leave(&type, g_enum_register_static("GstDspResampleFieldMode", values));
    return type;
}

// GObject reserves id 0, so PROP_0 only takes up that place. Installation, set and get share these
// ids.
enum {
    PROP_0,
    PROP_METHOD,
    PROP_FIELD_MODE,
    PROP_WINDOW_LEFT,
    PROP_WINDOW_TOP,
    PROP_WINDOW_WIDTH,
    PROP_WINDOW_HEIGHT,
    PROP_SINGLE_CALL,
    PROP_LEVEL,
};

// Properties are read when caps are negotiated; a change while streaming
// asks for a new negotiation, which plans anew.
static constexpr GParamFlags kFlags = static_cast<GParamFlags>(
    G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);

// The default is fixed at 0, so min and max must enclose it. G_PARAM_STATIC_STRINGS makes GObject
// keep the pointers, so name and blurb have to be literals or live as long.
static GParamSpec *int_spec(const char *name, const char *blurb, gint min, gint max) {
    return g_param_spec_int(name, name, blurb, min, max, 0, kFlags);
}

// klass needs its set_property and get_property handlers before this call, because GObject refuses
// a readable or writable property without them. The defaults repeat the initialisers of
// element_properties: without a construct flag GObject does not call the setter for them, so a
// default changed in one place must change in the other.
void install_element_properties(GObjectClass *klass) {
    g_object_class_install_property(
        klass, PROP_METHOD,
        g_param_spec_enum("method", "Method", "Resampling method",
                          gst_dsp_resample_method_get_type(), DSP_HOST_GENERIC, kFlags));
    g_object_class_install_property(
        klass, PROP_FIELD_MODE,
        g_param_spec_enum("field-mode", "Field mode",
                          "Field handling (generic method only, except progressive)",
                          gst_dsp_resample_field_mode_get_type(), ELEMENT_FIELDS_AUTO, kFlags));
    // The largest edge is one below the largest side, which leaves room for one sample. Each range
    // bounds its own property; left plus width is not checked here.
    g_object_class_install_property(
        klass, PROP_WINDOW_LEFT,
        int_spec("window-left", "Left edge of the window in the larger picture", 0,
                 kMaxPictureSide - 1));
    g_object_class_install_property(
        klass, PROP_WINDOW_TOP,
        int_spec("window-top", "Top edge of the window in the larger picture", 0,
                 kMaxPictureSide - 1));
    // 0 is the default and means no window; is_passthrough() tests this width, not the height.
    g_object_class_install_property(
        klass, PROP_WINDOW_WIDTH,
        int_spec("window-width",
                 "Window of the larger picture: reducing, the part of the input that becomes "
                 "the output; enlarging, the part of the output the input becomes (0: none)",
                 0, kMaxPictureSide));
    g_object_class_install_property(
        klass, PROP_WINDOW_HEIGHT,
        int_spec("window-height", "Height of the window (with window-width)", 0, kMaxPictureSide));
    g_object_class_install_property(
        klass, PROP_SINGLE_CALL,
        g_param_spec_boolean("single-call", "Single call",
                             "Reduce beyond 2x in one pass with the filter for that ratio "
                             "instead of stages of at most 2x",
                             FALSE, kFlags));
    // The full int range lets each value through unclamped to the host settings.
    g_object_class_install_property(
        klass, PROP_LEVEL,
        g_param_spec_int("level", "Level",
                         "Passed to the library; above 30 the generic method's fixed-point "
                         "shifts follow the sizes",
                         G_MININT, G_MAXINT, 0, kFlags));
}

// Maps an id to the int field that holds it, so that set and get share one table: PROP_WINDOW_TOP
// gives &element_properties::window_top, which the callers apply as p.*member. nullptr means the
// id is no int property; the enums and the boolean are handled before this is asked.
static int element_properties::*int_member(guint prop_id) {
    switch (prop_id) {
        case PROP_WINDOW_LEFT:
            return &element_properties::window_left;
        case PROP_WINDOW_TOP:
            return &element_properties::window_top;
        case PROP_WINDOW_WIDTH:
            return &element_properties::window_width;
        case PROP_WINDOW_HEIGHT:
            return &element_properties::window_height;
        case PROP_LEVEL:
            return &element_properties::level;
        default:
            return nullptr;
    }
}

// Takes no lock itself; GstDspResample keeps its props under the object lock, so the caller has to
// hold it. An unknown id leaves p unchanged.
bool set_element_property(element_properties &p, guint prop_id, const GValue *value) {
    if (prop_id == PROP_METHOD)
        p.method = g_value_get_enum(value);
    else if (prop_id == PROP_FIELD_MODE)
        p.field_mode = g_value_get_enum(value);
    else if (prop_id == PROP_SINGLE_CALL)
        p.single_call = g_value_get_boolean(value) != FALSE;
    else if (int element_properties::*member = int_member(prop_id))
        p.*member = g_value_get_int(value);
    else
        return false;
    return true;
}

// Mirrors set_element_property() branch for branch, so a new property that is not an int needs a
// branch in both. value must already be initialised to the property's type.
bool get_element_property(const element_properties &p, guint prop_id, GValue *value) {
    if (prop_id == PROP_METHOD)
        g_value_set_enum(value, p.method);
    else if (prop_id == PROP_FIELD_MODE)
        g_value_set_enum(value, p.field_mode);
    else if (prop_id == PROP_SINGLE_CALL)
        g_value_set_boolean(value, p.single_call);
    else if (int element_properties::*member = int_member(prop_id))
        g_value_set_int(value, p.*member);
    else
        return false;
    return true;
}
