// Pictures for looking at: a frame (or one field of it) converted to RGB,
// scaled to its display shape, zoomed crops, and contact sheets that put
// several labelled pictures side by side in titled sections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture_buffers.h"
#include "png_writer.h"

// BT.601 limited-range YUV 4:2:0 to RGB, each pixel taking its nearest chroma
// sample; the picture is width x height luma samples at the planes' top-left.
rgb_image rgb_from_yuv(const plane_set& planes, int32_t width, int32_t height);

struct labelled_image {
    std::string label;
    rgb_image image;
};

// The pictures in rows no wider than max_width (a wider picture gets a row of
// its own), each under its label ('|' breaks a label into lines), on a dark
// background.
rgb_image make_contact_sheet(const std::vector<labelled_image>& images, int32_t max_width);

// The picture resized: reductions average the samples under each output
// sample, enlargements interpolate linearly.
rgb_image scale_image(const rgb_image& image, int32_t width, int32_t height);

// width x height samples from (left, top), each drawn as a zoom x zoom block.
rgb_image zoomed_crop(const rgb_image& image, int32_t left, int32_t top, int32_t width,
                      int32_t height, int32_t zoom);

struct sheet_section {
    std::string title;  // drawn above the section's pictures; may be empty
    std::vector<labelled_image> images;
};

// The sections one under the other, each a contact sheet.
rgb_image stack_sections(const std::vector<sheet_section>& sections, int32_t max_width);

// The rows of one field of an interlaced frame (4:2:0: the chroma rows
// alternate between the fields as the luma rows do).
plane_set field_planes(const plane_set& frame, bool bottom);
