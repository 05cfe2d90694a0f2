/*
 * Looks up picture sizes in one fixed table, which also supplies the list of names, so a new entry
 * is both accepted and listed without further changes.
 */
#include "named_sizes.h"

namespace {

struct size_name {
    const char* name;
    int32_t width;
    int32_t height;
};

// The common subset of ffmpeg's list, with ffmpeg's sizes.
const size_name sizes[] = {
    {"sqcif", 128, 96},    {"qcif", 176, 144},      {"cif", 352, 288},       {"4cif", 704, 576},
    {"16cif", 1408, 1152}, {"qntsc", 352, 240},     {"qpal", 352, 288},      {"ntsc", 720, 480},
    {"pal", 720, 576},     {"qqvga", 160, 120},     {"qvga", 320, 240},      {"vga", 640, 480},
    {"svga", 800, 600},    {"xga", 1024, 768},      {"sxga", 1280, 1024},    {"uxga", 1600, 1200},
    {"hd480", 852, 480},   {"hd720", 1280, 720},    {"hd1080", 1920, 1080},  {"2k", 2048, 1080},
    {"4k", 4096, 2160},    {"uhd2160", 3840, 2160}, {"uhd4320", 7680, 4320},
};

}  // namespace

// Scans the table for an exact, case-sensitive match, so "PAL" is not found although "pal" gives
// 720x576. On a miss, width and height keep their old values.
bool named_size(const std::string& name, int32_t& width, int32_t& height) {
    for (const size_name& s : sizes) {
        if (name == s.name) {
            width = s.width;
            height = s.height;
            return true;
        }
    }
    return false;
}

// Names appear in table order, beginning "sqcif, qcif, cif".
std::string named_size_list() {
    std::string list;
    for (const size_name& s : sizes) {
        if (!list.empty()) list += ", ";
        list += s.name;
    }
    return list;
}
