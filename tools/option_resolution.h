// The parts of the command line that depend on the input: an output size
// with -1 or -2 in it, and whether the output is Y4M or raw.
#pragma once

#include "cli_options.h"
#include "stream_format.h"

// Fills options.size and options.y4m_output. `input_is_y4m` is true for Y4M
// and generated input. Throws tool_failure when a computed size is out of
// range.
void settle_options_for_input(tool_options& options, const stream_format& input, bool input_is_y4m);

// The size that keeps the display aspect of a picture of in_width x
// in_height samples of sample aspect `aspect` (unknown counts as square) when
// one side is given: `asked` has keep_aspect or keep_aspect_even on the side
// to compute. Output samples are square; the result is at least 1 (2 when
// even).
picture_size keep_display_aspect(picture_size asked, int32_t in_width, int32_t in_height,
                                 y4m_ratio aspect);
