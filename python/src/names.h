// The names Python callers use for methods, field modes and chroma sitings,
// mapped to the host layer's numbers. They are the names yuvresample takes on
// its command line, so a pipeline reads the same in a shell and in Python.
#ifndef DSP_RESAMPLE_PY_NAMES_H
#define DSP_RESAMPLE_PY_NAMES_H

#include <cstdint>
#include <optional>
#include <string>

struct chroma_phase {
    int32_t x;
    int32_t y;
};

// Each throws std::invalid_argument (ValueError in Python) for an unknown
// name, with the list of accepted names in the message.
int32_t method_from_name(const std::string& name);
int32_t field_mode_from_name(const std::string& name);
chroma_phase siting_from_name(const std::string& name);

const char* method_name(int32_t method);
const char* field_mode_name(int32_t field_mode);
// The plain siting name for a phase pair, or nothing when no name has it.
std::optional<std::string> siting_name(chroma_phase phase);

#endif
