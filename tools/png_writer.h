// Writing 8-bit RGB pictures as PNG files with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb_image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3, rows top to bottom
};

// False with a message naming the file on any error.
bool write_png(const std::string& path, const rgb_image& image, std::string& error);
