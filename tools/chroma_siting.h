// Chroma siting: where a picture's chroma samples sit relative to its luma
// samples, as names, as Y4M chroma tags and as the library's chroma phases.
//
// The library counts phases in quarters of a chroma sample: 0 puts the chroma
// sample midway between two luma samples, -1 on the left (or top) one, 1 on
// the right (or bottom) one.
#pragma once

#include <cstdint>
#include <string>

struct chroma_siting {
    int32_t phase_x = 0;
    int32_t phase_y = 0;
};

inline bool operator==(chroma_siting a, chroma_siting b) {
    return a.phase_x == b.phase_x && a.phase_y == b.phase_y;
}

// "center", "left", "topleft", "top", "bottomleft", "bottom" (the names
// ffprobe prints), or a Y4M tag with or without its "420" prefix ("jpeg",
// "mpeg2", "paldv", "420jpeg", ...). False for anything else.
bool parse_siting_name(const std::string& name, chroma_siting& siting);

// The name of a siting as ffprobe prints it.
std::string siting_name(chroma_siting siting);

// The siting a Y4M chroma tag names: 420jpeg and plain 420 (and a missing
// tag) are centred, 420mpeg2 is left, 420paldv top-left. 420paldv really puts
// Cb and Cr on different rows, which one phase pair cannot hold; top-left is
// what ffmpeg makes of it as well.
chroma_siting siting_from_y4m_tag(const std::string& tag);

// The Y4M tag for a siting; false when Y4M has no tag for it (top, bottom,
// bottom-left).
bool y4m_tag_for_siting(chroma_siting siting, std::string& tag);
