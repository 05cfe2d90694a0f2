// The command line of yuvresample.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "chroma_siting.h"
#include "field_modes.h"
#include "generators.h"
#include "y4m_reader.h"

struct picture_size {
    int32_t width = 0;
    int32_t height = 0;
};

// --window L,T,W,H: the window of the larger picture, in its luma samples.
struct window_rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

enum class progress_mode { automatic, always, never };

struct tool_options {
    std::string input_path;   // "-" for stdin; empty with --generate
    std::string output_path;  // "-" for stdout
    bool generate = false;
    generator_params generator;

    bool have_size = false;  // without -s the output keeps the input size
    picture_size size;
    int32_t method = 0;  // RESAMPLE_*
    bool have_window = false;
    window_rect window;
    int32_t level = 0;
    field_request field = field_request::from_input;
    bool field_given = false;

    bool have_in_siting = false;
    chroma_siting in_siting;
    bool have_out_siting = false;
    chroma_siting out_siting;

    bool have_input_size = false;  // raw input
    picture_size input_size;
    bool have_interlace = false;  // overrides the input's interlacing
    field_order interlace = field_order::progressive;
    bool have_rate = false;
    y4m_ratio rate;
    bool have_aspect = false;
    y4m_ratio aspect;

    bool y4m_output = false;  // --y4m, or an OUTPUT ending in .y4m
    bool keep_aligned = false;
    int threads = 0;  // 0: one per processor
    progress_mode progress = progress_mode::automatic;
    bool quiet = false;
    bool stats = false;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Throws tool_failure with
// exit_usage on any error.
tool_options parse_options(int argc, const char* const* argv);

void print_help(FILE* to);
