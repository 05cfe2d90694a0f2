// Installation and access of the element's GObject properties.
#ifndef DSP_GST_ELEMENT_PROPERTIES_H
#define DSP_GST_ELEMENT_PROPERTIES_H

#include <gst/gst.h>

#include "element_settings.h"

GType gst_dsp_resample_method_get_type(void);
GType gst_dsp_resample_field_mode_get_type(void);

void install_element_properties(GObjectClass *klass);

// Return false for an id that is not one of the element's properties.
bool set_element_property(element_properties &p, guint prop_id, const GValue *value);
bool get_element_property(const element_properties &p, guint prop_id, GValue *value);

#endif
