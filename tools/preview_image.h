// Pictures for looking at: a frame converted to RGB, and a contact sheet that
// puts several labelled pictures side by side.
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
// its own), each under its label, on a dark background.
rgb_image make_contact_sheet(const std::vector<labelled_image>& images, int32_t max_width);
