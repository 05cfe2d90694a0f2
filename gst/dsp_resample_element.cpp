/*
 * Wraps the resizer as a GStreamer video filter: negotiation settles the two formats, a plan is
 * made from them and the properties, and a worker built from that plan resizes each frame.
 * set_info stores both formats and calls plan_stream, which leaves either a worker, passthrough or
 * a posted error. Frames enter through generate_output, which first plans again if a property
 * changed, then hands a one-to-one resize to the base class or makes two frames itself. Properties
 * and the replan flag are shared between threads under the object lock. At most one finished frame
 * waits in second_frame between calls.
 */
#include "dsp_resample_element.h"

#include <new>

#include "caps_negotiation.h"
#include "element_properties.h"
#include "frame_image.h"
#include "two_frame_output.h"

GST_DEBUG_CATEGORY_STATIC(dsp_resample_debug);
#define GST_CAT_DEFAULT dsp_resample_debug

// The size bound repeats kMaxPictureSide from caps_negotiation.h as text, because the string
// cannot use the constant. Change both together, or transform_video_caps offers sizes that the
// pads refuse, or hides sizes they accept.
#define DSP_RESAMPLE_CAPS                                       \
    "video/x-raw, format = (string) { I420, YV12 }, "           \
    "width = (int) [ 1, 16384 ], height = (int) [ 1, 16384 ], " \
    "framerate = (fraction) [ 0, max ], "                       \
    "interlace-mode = (string) { progressive, interleaved }"

static GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(DSP_RESAMPLE_CAPS));
static GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(DSP_RESAMPLE_CAPS));

G_DEFINE_TYPE(GstDspResample, gst_dsp_resample, GST_TYPE_VIDEO_FILTER)

static element_properties read_properties(GstDspResample *self) {
    // Copies the properties so that the caller works on one consistent set without holding the
    // lock, while an application thread may be setting others.
    GST_OBJECT_LOCK(self);
    element_properties props = self->props;
    GST_OBJECT_UNLOCK(self);
    return props;
}

// Resetting the pointer matters as much as the release: a null worker is how transform_frame and
// generate_output know that there is no plan to run.
static void drop_worker(GstDspResample *self) {
    dsp_host_worker_destroy(self->worker);
    self->worker = nullptr;
}

static GstCaps *dsp_resample_transform_caps(GstBaseTransform *trans, GstPadDirection direction,
                                            GstCaps *caps, GstCaps *filter) {
    const element_properties props = read_properties(GST_DSP_RESAMPLE(trans));
    // The field mode decides the offered rate as well as the interlacing. With fields-to-frames,
    // 25/1 on the sink side becomes 25 * 2 / 1 = 50/1 on the source side, and 50/1 asked from the
    // source side becomes 25/1.
    GstCaps *result = transform_video_caps(direction, caps, filter, props.field_mode);
    GST_DEBUG_OBJECT(trans, "%" GST_PTR_FORMAT " -> %" GST_PTR_FORMAT, caps, result);
    return result;
}

static GstCaps *dsp_resample_fixate_caps(GstBaseTransform *trans, GstPadDirection direction,
                                         GstCaps *caps, GstCaps *othercaps) {
    const element_properties props = read_properties(GST_DSP_RESAMPLE(trans));
    // Ownership of othercaps passes to fixate_video_caps, so only the returned caps may be used
    // after this call.
    GstCaps *result = fixate_video_caps(direction, caps, othercaps, props.field_mode);
    GST_DEBUG_OBJECT(trans, "fixated to %" GST_PTR_FORMAT, result);
    return result;
}

// The fixed kernels place chroma on a grid of their own: the output caps then
// name a siting the frames do not quite have, which is worth a warning.
static void warn_if_siting_differs(GstDspResample *self, const dsp_host_plan *plan,
                                   const dsp_host_settings &settings) {
    dsp_host_plan_info info;
    // The query serves only the warning, so its failure is ignored and planning goes on.
    if (dsp_host_plan_get_info(plan, &info) != DSP_HOST_OK) return;
    if (!info.out_siting_exact)
        GST_WARNING_OBJECT(self,
                           "this method places chroma on its own grid, not at the output "
                           "caps' chroma-site");
    else if (info.out_chroma_phase_x != settings.out_chroma_phase_x ||
             info.out_chroma_phase_y != settings.out_chroma_phase_y)
        GST_WARNING_OBJECT(self, "output chroma lies at phases (%d, %d), not at the caps' (%d, %d)",
                           info.out_chroma_phase_x, info.out_chroma_phase_y,
                           settings.out_chroma_phase_x, settings.out_chroma_phase_y);
}

// Plans the resize of the stream for the current properties, or passes it
// through. A refusal is a negotiation failure whose message is the rule that
// refused.
static gboolean plan_stream(GstDspResample *self) {
    GST_OBJECT_LOCK(self);
    const element_properties props = self->props;
    // Cleared in the same locked section that copies the properties. A change made after the
    // unlock sets the flag again and is planned before a later frame; clearing it at the end of
    // planning would lose that change.
    self->replan = false;
    // Released before planning because GST_ELEMENT_ERROR takes the object lock itself, and that
    // lock is not recursive.
    GST_OBJECT_UNLOCK(self);
    const GstVideoInfo &in = self->in_info;
    const GstVideoInfo &out = self->out_info;
    // Dropped before the first return, so that neither a refusal nor passthrough can leave a
    // worker built for earlier caps or properties.
    drop_worker(self);

    self->two_frames = field_mode_doubles_frames(props.field_mode);
    const bool passthrough = is_passthrough(props, in, out);
    // Set in both directions, since a replan can also end a passthrough that an earlier plan
    // began.
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), passthrough);
    if (passthrough) return TRUE;

    char error[256] = "";
    dsp_host_settings settings;
    if (!host_settings_for(props, in, out, &settings, error, sizeof error)) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, ("%s", error), (nullptr));
        return FALSE;
    }
    dsp_host_plan *plan = nullptr;
    // There are three outcomes: a refusal reports the rule found in error, success goes on to the
    // worker, and any other code falls through to the memory error at the end, as a failed worker
    // creation does.
    const int32_t rc = dsp_host_plan_create(&settings, &plan, error, sizeof error);
    if (rc == DSP_HOST_REFUSED) {
        GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, ("%s", error),
                          ("%dx%d -> %dx%d", settings.in_width, settings.in_height,
                           settings.out_width, settings.out_height));
        return FALSE;
    }
    if (rc == DSP_HOST_OK) {
        GST_DEBUG_OBJECT(self, "planned %dx%d -> %dx%d, method %d, field mode %d",
                         settings.in_width, settings.in_height, settings.out_width,
                         settings.out_height, settings.method, settings.field_mode);
        warn_if_siting_differs(self, plan, settings);
        const int32_t made = dsp_host_worker_create(plan, &self->worker);
        // The plan is released whether or not the worker was made; it is needed only while the
        // worker is being created.
        dsp_host_plan_destroy(plan);
        if (made == DSP_HOST_OK) return TRUE;
    }
    GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Out of memory planning the resize"), (nullptr));
    return FALSE;
}

static gboolean dsp_resample_set_info(GstVideoFilter *filter, GstCaps *in_caps,
                                      GstVideoInfo *in_info, GstCaps *out_caps,
                                      GstVideoInfo *out_info) {
    GstDspResample *self = GST_DSP_RESAMPLE(filter);
    // Kept as copies so that replan_if_changed can plan again without new caps. The chroma siting
    // is then replaced by the one read from the caps, which must happen before plan_stream reads
    // it.
    self->in_info = *in_info;
    self->out_info = *out_info;
    self->in_info.chroma_site = caps_chroma_site(in_caps, *in_info);
    self->out_info.chroma_site = caps_chroma_site(out_caps, *out_info);
    return plan_stream(self);
}

// Posts the error message as well as mapping the code, so callers only pass the result on. Both
// the one-frame and the two-frame path end here.
static GstFlowReturn resize_result(GstDspResample *self, int32_t rc) {
    if (rc == DSP_HOST_OK) return GST_FLOW_OK;
    if (rc == DSP_HOST_NO_MEMORY)
        GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Out of memory resizing a frame"), (nullptr));
    else
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("The frame could not be resized"),
                          ("host layer returned %d", rc));
    return GST_FLOW_ERROR;
}

static GstFlowReturn dsp_resample_transform_frame(GstVideoFilter *filter, GstVideoFrame *in,
                                                  GstVideoFrame *out) {
    GstDspResample *self = GST_DSP_RESAMPLE(filter);
    if (self->worker == nullptr)  // planning failed and said why
        return GST_FLOW_NOT_NEGOTIATED;
    const dsp_host_image source = frame_image(in);
    const dsp_host_image output = frame_image(out);
    const int32_t rc = dsp_host_resize(self->worker, &source, &output);
    return resize_result(self, rc);
}

// A property changed since planning and no renegotiation planned anew (the
// caps stayed the same): plan now, before the queued frame (in passthrough
// too, which a window ends).
static bool replan_if_changed(GstDspResample *self) {
    GST_OBJECT_LOCK(self);
    const bool replan = self->replan;
    GST_OBJECT_UNLOCK(self);
    // An unknown format means that set_info has not run yet. The flag is then left set and the
    // call succeeds, because there are no sizes to plan for. Otherwise plan_stream clears the flag
    // itself.
    return !replan || GST_VIDEO_INFO_FORMAT(&self->in_info) == GST_VIDEO_FORMAT_UNKNOWN ||
           plan_stream(self);
}

// Each queued input gives one output buffer, or two for fields-to-frames:
// the second is handed out by the next call, which the base class makes at
// once.
static GstFlowReturn dsp_resample_generate_output(GstBaseTransform *trans, GstBuffer **outbuf) {
    GstDspResample *self = GST_DSP_RESAMPLE(trans);
    GstBaseTransformClass *parent = GST_BASE_TRANSFORM_CLASS(gst_dsp_resample_parent_class);
    *outbuf = nullptr;
    // Comes before the replan check, so a property change between the two calls cannot drop or
    // alter the second frame of a pair already made. The reference moves to the caller.
    if (self->second_frame != nullptr) {
        *outbuf = self->second_frame;
        self->second_frame = nullptr;
        return GST_FLOW_OK;
    }
    // Plans only when a frame is waiting. If planning fails, that frame is released here, so it is
    // not left queued for another call.
    if (trans->queued_buf != nullptr && !replan_if_changed(self)) {
        gst_clear_buffer(&trans->queued_buf);
        return GST_FLOW_NOT_NEGOTIATED;
    }
    // The worker is tested too because plan_stream sets two_frames before it decides on
    // passthrough, which has no worker.
    if (!self->two_frames || self->worker == nullptr) return parent->generate_output(trans, outbuf);
    GstBuffer *input = trans->queued_buf;
    // Taking the buffer out of the queue makes this function its owner, with the unref at the end.
    // It also ends the base class's loop: the first call returns one frame, the second returns the
    // held one, and the third finds no input and returns OK without a buffer.
    trans->queued_buf = nullptr;
    if (input == nullptr) return GST_FLOW_OK;

    GstBuffer *first = nullptr, *second = nullptr;
    GstFlowReturn ret = parent->prepare_output_buffer(trans, input, &first);
    if (ret == GST_FLOW_OK) ret = parent->prepare_output_buffer(trans, input, &second);
    if (ret == GST_FLOW_OK) {
        GstVideoFilter *filter = GST_VIDEO_FILTER(trans);
        ret = resize_result(self, resize_into_two_frames(self->worker, input, filter->in_info,
                                                         first, second, filter->out_info));
    }
    if (ret == GST_FLOW_OK) {
        // Reads the input's timing, so it must run before the input is released. Nothing is
        // published until both frames are complete.
        split_frame_timing(input, GST_VIDEO_FILTER(trans)->in_info, first, second);
        *outbuf = first;
        self->second_frame = second;
    } else {
        // Either pointer may still be null, for example when the second allocation failed;
        // gst_clear_buffer accepts that.
        gst_clear_buffer(&first);
        gst_clear_buffer(&second);
    }
    gst_buffer_unref(input);
    return ret;
}

static gboolean dsp_resample_sink_event(GstBaseTransform *trans, GstEvent *event) {
    // A held second frame belongs to the data before the flush and would otherwise be the first
    // buffer sent after it. The event still goes to the parent, which takes ownership of it.
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP)
        gst_clear_buffer(&GST_DSP_RESAMPLE(trans)->second_frame);
    return GST_BASE_TRANSFORM_CLASS(gst_dsp_resample_parent_class)->sink_event(trans, event);
}

static gboolean dsp_resample_stop(GstBaseTransform *trans) {
    drop_worker(GST_DSP_RESAMPLE(trans));
    gst_clear_buffer(&GST_DSP_RESAMPLE(trans)->second_frame);
    return TRUE;
}

static void dsp_resample_set_property(GObject *object, guint prop_id, const GValue *value,
                                      GParamSpec *pspec) {
    GstDspResample *self = GST_DSP_RESAMPLE(object);
    GST_OBJECT_LOCK(self);
    const bool known = set_element_property(self->props, prop_id, value);
    // The OR keeps a request that is still pending: with replan already true, an unknown id leaves
    // it true.
    self->replan = self->replan || known;
    GST_OBJECT_UNLOCK(self);
    if (!known) {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
        return;
    }
    // The field mode can change the output caps; a renegotiation plans anew
    // too.
    gst_base_transform_reconfigure_src(GST_BASE_TRANSFORM(self));
}

static void dsp_resample_get_property(GObject *object, guint prop_id, GValue *value,
                                      GParamSpec *pspec) {
    GstDspResample *self = GST_DSP_RESAMPLE(object);
    GST_OBJECT_LOCK(self);
    const bool known = get_element_property(self->props, prop_id, value);
    GST_OBJECT_UNLOCK(self);
    if (!known) G_OBJECT_WARN_INVALID_PROPERTY_ID(object, prop_id, pspec);
}

// Repeats the cleanup of stop, which leaves both pointers null, so nothing is released twice. The
// parent's finalize comes last because it ends the object's life.
static void dsp_resample_finalize(GObject *object) {
    drop_worker(GST_DSP_RESAMPLE(object));
    gst_clear_buffer(&GST_DSP_RESAMPLE(object)->second_frame);
    G_OBJECT_CLASS(gst_dsp_resample_parent_class)->finalize(object);
}

static void gst_dsp_resample_class_init(GstDspResampleClass *klass) {
    GObjectClass *gobject_class = G_OBJECT_CLASS(klass);
    GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
    GstBaseTransformClass *trans_class = GST_BASE_TRANSFORM_CLASS(klass);
    GstVideoFilterClass *filter_class = GST_VIDEO_FILTER_CLASS(klass);

    gobject_class->set_property = dsp_resample_set_property;
    gobject_class->get_property = dsp_resample_get_property;
    gobject_class->finalize = dsp_resample_finalize;
    // Must follow the accessor assignments above: GObject refuses to install a writable property
    // on a class without set_property, or a readable one without get_property.
    install_element_properties(gobject_class);

    gst_element_class_set_static_metadata(
        element_class, "Exact YUV 4:2:0 resizer", "Filter/Converter/Video/Scaler",
        "Resizes I420 and YV12 video with dsp_resample: the same bytes on every machine, "
        "chroma siting followed, interlaced frames resized field by field or turned into "
        "twice as many progressive frames (fields-to-frames). The field mode that halves "
        "the frame rate (frames-to-fields) is not offered",
        "dsp_resample developers");
    // The base class creates its pads from the templates named "sink" and "src", so both names
    // must stay as they are.
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_add_static_pad_template(element_class, &src_template);

    trans_class->transform_caps = GST_DEBUG_FUNCPTR(dsp_resample_transform_caps);
    trans_class->fixate_caps = GST_DEBUG_FUNCPTR(dsp_resample_fixate_caps);
    trans_class->stop = GST_DEBUG_FUNCPTR(dsp_resample_stop);
    trans_class->generate_output = GST_DEBUG_FUNCPTR(dsp_resample_generate_output);
    trans_class->sink_event = GST_DEBUG_FUNCPTR(dsp_resample_sink_event);
    filter_class->set_info = GST_DEBUG_FUNCPTR(dsp_resample_set_info);
    filter_class->transform_frame = GST_DEBUG_FUNCPTR(dsp_resample_transform_frame);

    gst_type_mark_as_plugin_api(gst_dsp_resample_method_get_type(), GstPluginAPIFlags(0));
    gst_type_mark_as_plugin_api(gst_dsp_resample_field_mode_get_type(), GstPluginAPIFlags(0));
}

static void gst_dsp_resample_init(GstDspResample *self) {
    // GObject hands over zeroed memory without running C++ constructors, so the property defaults
    // exist only through this placement new.
    new (&self->props) element_properties();
    self->worker = nullptr;
    self->second_frame = nullptr;
    self->two_frames = false;
    self->replan = false;
    // Sets the format to unknown, the state that replan_if_changed takes to mean not negotiated
    // yet.
    gst_video_info_init(&self->in_info);
    gst_video_info_init(&self->out_info);
}

gboolean dsp_resample_element_register(GstPlugin *plugin) {
    // The category must exist before the logging macros above use it. Rank NONE keeps automatic
    // element selection from choosing this resizer; pipelines have to name it.
    GST_DEBUG_CATEGORY_INIT(dsp_resample_debug, "dspresample", 0, "dsp_resample resizer");
    return gst_element_register(plugin, "dspresample", GST_RANK_NONE, GST_TYPE_DSP_RESAMPLE);
}
