// Helpers for running yuvresample in tests: scratch files, shell commands,
// small Y4M streams and their parsing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "y4m_reader.h"

namespace tooltest {

// A path in a directory of its own for the running test.
std::string scratch_path(const std::string& name);

struct run_result {
    int exit_code = -1;
    std::string stderr_text;
};

// Runs a shell command line, capturing its stderr.
run_result run_shell(const std::string& command);

// Runs yuvresample with the arguments (a shell fragment, quoted by the caller).
run_result run_tool(const std::string& arguments);

// The tool's path, quoted for the shell.
std::string tool_command();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Whether a program can be found on PATH.
bool have_program(const char* name);

struct yuv_frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> plane[3];  // Y, then U and V of (w+1)/2 x (h+1)/2
};

// A frame of seeded noise over a smooth ramp: every sample differs, so a
// misplaced row or column shows.
yuv_frame make_frame(int32_t width, int32_t height, uint32_t seed);

// The frame's data as Y4M and raw files store it.
std::string frame_bytes(const yuv_frame& frame);

// "YUV4MPEG2 W.. H.. <tags>\n" and a FRAME line before each frame.
std::string y4m_stream(int32_t width, int32_t height, const std::string& tags,
                       const std::vector<yuv_frame>& frames);

struct parsed_stream {
    bool ok = false;
    std::string error;
    std::string header_line;  // without the newline
    y4m_stream_header header;
    std::vector<std::string> frames;  // each frame's data, FRAME line removed
};

parsed_stream parse_stream(const std::string& bytes);

}  // namespace tooltest
