/*
 * Translates between the strings callers pass and the host layer's integers by linear search of
 * constant tables. An unknown name throws, while an unknown number gives a fixed string or an
 * empty optional, so the reverse lookups never report an error by exception. The error text is
 * built from the same table that was searched, so a row added to a table is accepted and listed
 * together.
 */
#include "names.h"

#include <stdexcept>

#include "dsp_resample_host.h"

namespace {

struct named_number {
    const char* name;
    int32_t number;
};

const named_number methods[] = {
    {"generic", DSP_HOST_GENERIC}, {"dyadic", DSP_HOST_DYADIC}, {"crop", DSP_HOST_CROP},
    {"lanczos", DSP_HOST_LANCZOS}, {"sixtap", DSP_HOST_SIXTAP},
};

const named_number field_modes[] = {
    {"progressive", DSP_HOST_PROGRESSIVE},
    {"interlaced", DSP_HOST_INTERLACED},
    {"top-field", DSP_HOST_TOP_FIELD},
    {"bottom-field", DSP_HOST_BOTTOM_FIELD},
    {"frames-to-fields-tff", DSP_HOST_FRAMES_TO_FIELDS_TFF},
    {"frames-to-fields-bff", DSP_HOST_FRAMES_TO_FIELDS_BFF},
    {"fields-to-frames-tff", DSP_HOST_FIELDS_TO_FRAMES_TFF},
    {"fields-to-frames-bff", DSP_HOST_FIELDS_TO_FRAMES_BFF},
};

struct named_siting {
    const char* name;
    chroma_phase phase;
};

// The Y4M chroma tags come after the plain names so that siting_name gives
// the plain one; they are accepted because a Y4M header's C tag is what a
// caller reading Y4M has at hand.
const named_siting sitings[] = {
    {"center", {0, 0}},  {"left", {-1, 0}},       {"topleft", {-1, -1}},
    {"top", {0, -1}},    {"bottomleft", {-1, 1}}, {"bottom", {0, 1}},
    {"420jpeg", {0, 0}}, {"420mpeg2", {-1, 0}},   {"420paldv", {-1, -1}},
};

// N is deduced from the array reference, so the list covers the whole table without a separate
// count. Entry needs only a name member, which lets both row types share this.
template <typename Entry, size_t N>
std::string list_names(const Entry (&table)[N]) {
    std::string list;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) list += ", ";
        list += table[i].name;
    }
    return list;
}

// The match is exact and case-sensitive. "Crop" for a method throws "method: unknown name 'Crop'
// (expected generic, dyadic, crop, lanczos, sixtap)".
template <size_t N>
int32_t find_number(const named_number (&table)[N], const std::string& name, const char* what) {
    for (const named_number& entry : table)
        if (name == entry.name) return entry.number;
    throw std::invalid_argument(std::string(what) + ": unknown name '" + name + "' (expected " +
                                list_names(table) + ")");
}

template <size_t N>
const char* find_name(const named_number (&table)[N], int32_t number) {
    for (const named_number& entry : table)
        if (entry.number == number) return entry.name;
    return "unknown";
}

}  // namespace

int32_t method_from_name(const std::string& name) { return find_number(methods, name, "method"); }

int32_t field_mode_from_name(const std::string& name) {
    return find_number(field_modes, name, "field_mode");
}

chroma_phase siting_from_name(const std::string& name) {
    for (const named_siting& entry : sitings)
        if (name == entry.name) return entry.phase;
    throw std::invalid_argument("siting: unknown name '" + name + "' (expected " +
                                list_names(sitings) + ")");
}

const char* method_name(int32_t method) { return find_name(methods, method); }

const char* field_mode_name(int32_t field_mode) { return find_name(field_modes, field_mode); }

std::optional<std::string> siting_name(chroma_phase phase) {
    // The first matching row wins: {0, 0} gives "center", not "420jpeg". A pair in no row, such as
    // {1, 0}, gives nullopt.
    for (const named_siting& entry : sitings)
        if (entry.phase.x == phase.x && entry.phase.y == phase.y) return std::string(entry.name);
    return std::nullopt;
}
