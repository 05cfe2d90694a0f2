// Caps transformation and fixation of the element: any size on the other
// pad, the display aspect kept where the other pad leaves room, the chroma
// siting and interlacing carried over unless the other pad or the field mode
// changes them.
#ifndef DSP_GST_CAPS_NEGOTIATION_H
#define DSP_GST_CAPS_NEGOTIATION_H

#include <gst/gst.h>

// The largest picture side the host layer serves.
constexpr int kMaxPictureSide = 16384;

// The caps the other pad may take for caps on the pad `direction`. Returns
// new caps, intersected with filter when it is not NULL.
GstCaps *transform_video_caps(GstPadDirection direction, GstCaps *caps, GstCaps *filter,
                              int field_mode);

// Fixates othercaps (taken) against the fixed caps on the pad `direction`.
// Returns fixed caps.
GstCaps *fixate_video_caps(GstPadDirection direction, GstCaps *caps, GstCaps *othercaps,
                           int field_mode);

// The size part of the fixation: width, height and pixel-aspect-ratio of
// outs chosen to keep the display aspect of ins where outs leaves room.
void fixate_video_size(GstPadDirection direction, const GstStructure *ins, GstStructure *outs);

#endif
