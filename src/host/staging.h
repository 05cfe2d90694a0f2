// The buffers of one library call in the layout its buffer contract asks
// for, and the moves of pictures into and out of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp_resample_host.h"
#include "host/host_plan.h"

namespace dsp_host {

// Planes of a picture of width x height luma samples; chroma (w+1)/2 x (h+1)/2.
struct picture_view {
    uint8_t* plane[3] = {nullptr, nullptr, nullptr};
    ptrdiff_t stride[3] = {0, 0, 0};
};

struct contract_buffers {
    int32_t width = 0;   // max of the call's input and output widths
    int32_t height = 0;  // and heights
    std::vector<uint8_t> primary[3];
    std::vector<uint8_t> secondary[3];  // two-frame calls only
};

void make_contract_buffers(contract_buffers& b, const library_call& call, bool with_secondary);
picture_view primary_view(contract_buffers& b);
picture_view secondary_view(contract_buffers& b);

inline int32_t chroma_extent(int32_t luma) { return (luma + 1) / 2; }

// Copies a width x height picture.
void copy_picture(const picture_view& from, const picture_view& to, int32_t width, int32_t height);

// Fills the buffer beyond the width x height picture at its top-left, up to
// fill_width x fill_height luma samples (halved for chroma, within the
// buffer), as the stage's padding says.
void fill_beyond(const picture_view& where, const contract_buffers& b, int32_t width,
                 int32_t height, int32_t fill_width, int32_t fill_height, pad_fill fill);

picture_view view_of(const dsp_host_image& image);

}  // namespace dsp_host
