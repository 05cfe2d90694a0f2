// Frames for host-layer tests: contiguous planes of a w x h 4:2:0 picture,
// and the calls that resize them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp_resample_host.h"

struct test_frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> plane[3];
    int32_t plane_width(int i) const { return i == 0 ? width : (width + 1) / 2; }
    int32_t plane_height(int i) const { return i == 0 ? height : (height + 1) / 2; }
    uint8_t& at(int i, int32_t x, int32_t y) {
        return plane[i][static_cast<size_t>(y) * plane_width(i) + x];
    }
    const uint8_t& at(int i, int32_t x, int32_t y) const {
        return plane[i][static_cast<size_t>(y) * plane_width(i) + x];
    }
    dsp_host_image image();
};

test_frame make_frame(int32_t width, int32_t height, uint8_t fill = 0);

// Plans and runs the settings on the frames (frames_in of them); fails the
// test on any error. Returns the output frames.
std::vector<test_frame> host_resize(const dsp_host_settings& settings,
                                    std::vector<test_frame>& sources);

// The plan's text, for failure messages.
std::string plan_text(const dsp_host_settings& settings);
