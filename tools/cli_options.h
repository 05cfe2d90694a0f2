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

// -s as written: a dimension of keep_aspect follows from the other and the
// input's display aspect, keep_aspect_even does the same rounded to even
// (ffmpeg's -1 and -2).
constexpr int32_t keep_aspect = -1;
constexpr int32_t keep_aspect_even = -2;

// Y4M or raw output: from --y4m/--raw, else from the OUTPUT name (.y4m,
// .yuv), else the input's format (generated input counts as Y4M).
enum class output_kind { follow_input, y4m, raw };

struct tool_options {
    std::string input_path;   // "-" for stdin; empty with --generate
    std::string output_path;  // "-" for stdout
    bool generate = false;
    generator_params generator;

    bool have_size = false;   // without -s the output keeps the input size
    picture_size size_asked;  // may hold keep_aspect or keep_aspect_even
    picture_size size;        // the size to write, settled once the input is known
    int32_t method = 0;       // RESAMPLE_*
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

    output_kind output = output_kind::follow_input;
    bool y4m_output = false;   // settled from `output` once the input is known
    int64_t start_frame = 0;   // --start: input frames skipped
    int64_t frame_limit = -1;  // --frames: output frames written at most, -1 all
    bool keep_aligned = false;
    bool single_call = false;  // a reduction beyond 2x as one library call
    int threads = 0;  // 0: one per processor
    progress_mode progress = progress_mode::automatic;
    bool quiet = false;
    bool verbose = false;
    bool stats = false;
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program name. Short options may be
// bundled (-qv, -qj4) and take their value attached (-s320x180, -j4).
// Throws tool_failure with exit_usage on any error.
tool_options parse_options(int argc, const char* const* argv);

// Lowest and highest --level.
constexpr int32_t min_level = 0;
constexpr int32_t max_level = 31;

void print_help(FILE* to);
