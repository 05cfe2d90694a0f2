// Picture sizes by the names ffmpeg gives them (hd720, pal, cif, ...).
#pragma once

#include <cstdint>
#include <string>

// True and the size when `name` is one of the names; false otherwise.
bool named_size(const std::string& name, int32_t& width, int32_t& height);

// The names, comma-separated, for help and messages.
std::string named_size_list();
