/*
 * Settles the options that depend on the input: the output size and whether the output is Y4M. A
 * requested size may leave one side negative, which means deriving it from the other side and the
 * input's display aspect. The derived size is range-checked only here, as it is unknown until the
 * input's format is.
 */
#include "option_resolution.h"

#include <cmath>

#include "tool_failure.h"

namespace {

// Rounds to the nearest whole or even number, halves upwards: 405 stays 405, or becomes 406 when
// even is set. Tiny values are raised to 1 or 2, so a side is never zero.
int32_t rounded_side(double exact, bool even) {
    const double rounded = even ? 2.0 * std::floor(exact / 2.0 + 0.5) : std::floor(exact + 0.5);
    const double least = even ? 2.0 : 1.0;
    const double side = rounded < least ? least : rounded;
    // Beyond the limit the caller's range check reports the size.
    return side > y4m_max_dimension + 2.0 ? y4m_max_dimension + 2 : static_cast<int32_t>(side);
}

}  // namespace

picture_size keep_display_aspect(picture_size asked, int32_t in_width, int32_t in_height,
                                 y4m_ratio aspect) {
    // An aspect with a zero or negative part counts as unknown, and samples are taken as square.
    const bool known = aspect.num > 0 && aspect.den > 0;
    // Display width over display height of the input.
    const double shape = (static_cast<double>(in_width) * (known ? aspect.num : 1)) /
                         (static_cast<double>(in_height) * (known ? aspect.den : 1));
    // For example, 720x576 with aspect 16:15 has the shape 4:3, so an asked width of 640 gives a
    // height of 480.
    picture_size size = asked;
    if (asked.height < 0)
        size.height = rounded_side(asked.width / shape, asked.height == keep_aspect_even);
    else if (asked.width < 0)
        size.width = rounded_side(asked.height * shape, asked.width == keep_aspect_even);
    return size;
}

void settle_options_for_input(tool_options& o, const stream_format& input, bool input_is_y4m) {
    if (!o.have_size) {
        o.size = picture_size{input.width, input.height};
    } else if (o.size_asked.width < 0 || o.size_asked.height < 0) {
        o.size = keep_display_aspect(o.size_asked, input.width, input.height, input.aspect);
        // The area is checked as well as the sides, in 64 bits so that the product cannot
        // overflow.
        const picture_size& s = o.size;
        if (s.width > y4m_max_dimension || s.height > y4m_max_dimension ||
            int64_t{s.width} * s.height > y4m_max_luma_samples)
            fail_usage("-s " + std::to_string(o.size_asked.width) + "x" +
                       std::to_string(o.size_asked.height) + " makes " + std::to_string(s.width) +
                       "x" + std::to_string(s.height) + " for the input's display aspect, " +
                       "beyond the limit (" + std::to_string(y4m_max_dimension) +
                       " per side, at most " + std::to_string(y4m_max_luma_samples) + " samples)");
    } else {
        o.size = o.size_asked;
    }
    o.y4m_output =
        o.output == output_kind::y4m || (o.output == output_kind::follow_input && input_is_y4m);
}
