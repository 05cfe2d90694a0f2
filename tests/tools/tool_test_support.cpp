/*
 * Runs command lines for the tests and builds and takes apart the Y4M data they feed in and get
 * back. A test usually makes frames with make_frame, joins them with y4m_stream, stores the bytes
 * through write_file under a scratch_path name, runs the tool, and hands the output to read_file
 * and parse_stream. run_tool goes through run_shell, which itself needs scratch_path for the
 * captured stderr, so both work only while a test is running.
 */
#include "tool_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tooltest {

std::string scratch_path(const std::string& name) {
    // current_test_info() is null outside a running test, so a call from a static initialiser
    // would crash at the use of info below.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = testing::TempDir() + "yuvresample_tests";
    // The result is ignored because the directory usually exists already. Nothing is emptied, so
    // files from an earlier run of the same test are still there.
    mkdir(dir.c_str(), 0700);
    std::string test = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterized tests contain slashes, which would otherwise ask for nested
    // directories that mkdir does not create.
    for (char& c : test)
        if (c == '/') c = '_';
    dir += "/" + test;
    mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
}

run_result run_shell(const std::string& command) {
    const std::string err = scratch_path("stderr.txt");
    // The parentheses make the redirection cover the whole command, so in "a; b" the stderr of
    // both is caught. A later run in the same test replaces the file.
    const std::string line = "(" + command + ") 2>'" + err + "'";
    const int status = std::system(line.c_str());
    run_result r;
    // A normal exit gives its own code; death by a signal gives 128 plus its number as shells do,
    // so signal 9 reads as 137.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.stderr_text = read_file(err);
    return r;
}

std::string tool_command() { return std::string("'") + YUVRESAMPLE_PATH + "'"; }

run_result run_tool(const std::string& arguments) {
    return run_shell(tool_command() + " " + arguments);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that is empty or cannot be opened gives an empty string, with no error raised.
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool have_program(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

yuv_frame make_frame(int32_t width, int32_t height, uint32_t seed) {
    yuv_frame f;
    f.width = width;
    f.height = height;
    // The added 1 gives seed 0 a state of 1. The shifts below would keep a zero state at zero,
    // leaving the ramp without noise.
    uint32_t state = seed * 2654435761u + 1u;
    for (int i = 0; i < 3; ++i) {
        const int32_t w = i == 0 ? width : (width + 1) / 2;
        const int32_t h = i == 0 ? height : (height + 1) / 2;
        f.plane[i].resize(static_cast<size_t>(w) * h);
        for (int32_t r = 0; r < h; ++r) {
            for (int32_t c = 0; c < w; ++c) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const uint32_t ramp = static_cast<uint32_t>(40 + 3 * c + 2 * r + 50 * i);
                f.plane[i][static_cast<size_t>(r) * w + c] =
                    static_cast<uint8_t>((ramp + (state & 63)) & 255);
            }
        }
    }
    return f;
}

std::string frame_bytes(const yuv_frame& f) {
    std::string s;
    for (const std::vector<uint8_t>& p : f.plane) s.append(p.begin(), p.end());
    return s;
}

std::string y4m_stream(int32_t width, int32_t height, const std::string& tags,
                       const std::vector<yuv_frame>& frames) {
    std::string s = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height);
    if (!tags.empty()) s += " " + tags;
    s += "\n";
    for (const yuv_frame& f : frames) s += "FRAME\n" + frame_bytes(f);
    return s;
}

parsed_stream parse_stream(const std::string& bytes) {
    parsed_stream p;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const y4m_header_result h = parse_y4m_stream_header(data, bytes.size());
    if (!h.ok) {
        p.error = h.error;
        return p;
    }
    p.header = h.header;
    p.header_line = bytes.substr(0, h.consumed - 1);
    const size_t frame_size = static_cast<size_t>(y4m_frame_bytes(h.header.width, h.header.height));
    size_t pos = h.consumed;
    while (pos < bytes.size()) {
        const y4m_frame_header_result f = parse_y4m_frame_header(data + pos, bytes.size() - pos);
        // This has to come before substr, which would quietly return a short frame at the end of
        // the input.
        if (!f.ok || pos + f.consumed + frame_size > bytes.size()) {
            p.error = f.ok ? "truncated frame" : f.error;
            return p;
        }
        p.frames.push_back(bytes.substr(pos + f.consumed, frame_size));
        pos += f.consumed + frame_size;
    }
    // Reached only when the frames end exactly at the last byte; a header with no frames counts as
    // ok too.
    p.ok = true;
    return p;
}

}  // namespace tooltest
