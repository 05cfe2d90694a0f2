// Built-in synthetic input streams: a moving circular zone plate, whose rings
// run up to the sampling limit and show aliasing and ringing at a glance, and
// 75% colour bars with a moving ramp.
#pragma once

#include <cstdint>
#include <string>

#include "picture_buffers.h"

enum class generator_kind { zoneplate, bars };

struct generator_params {
    generator_kind kind = generator_kind::zoneplate;
    int32_t width = 640;
    int32_t height = 360;
    int64_t frames = 50;
};

// "zoneplate|bars[:WxH[:FRAMES]]". False with a message on errors.
bool parse_generator_params(const std::string& text, generator_params& params, std::string& error);

// Draws frame `index` of the stream into the top-left of the planes.
void generate_frame(const generator_params& params, int64_t index, const plane_set& planes);
