#include "stream_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tool_failure.h"

namespace {

// Large buffers so that a frame moves in a few system calls.
const size_t stream_buffer_bytes = size_t{1} << 20;

[[noreturn]] void fail_io(const std::string& name, const char* what, int error) {
    if (error == EPIPE) fail_input(name + ": broken pipe (the reader closed it)");
    fail_input(name + ": " + what + ": " + std::strerror(error));
}

}  // namespace

input_stream::~input_stream() {
    if (owned && file != nullptr) std::fclose(file);
}

output_stream::~output_stream() {
    if (owned && file != nullptr) std::fclose(file);
}

void open_input(const std::string& path, input_stream& in) {
    if (path == "-") {
        in.name = "stdin";
        in.file = stdin;
        in.owned = false;
    } else {
        in.name = path;
        in.file = std::fopen(path.c_str(), "rb");
        if (in.file == nullptr) fail_io(path, "cannot open", errno);
        in.owned = true;
    }
    std::setvbuf(in.file, nullptr, _IOFBF, stream_buffer_bytes);
    struct stat st;
    if (fstat(fileno(in.file), &st) == 0) {
        if (S_ISDIR(st.st_mode)) fail_input(in.name + ": is a directory");
        if (S_ISREG(st.st_mode)) in.size = st.st_size;
    }
}

bool is_input_file(const input_stream& in, const std::string& path) {
    struct stat a, b;
    if (in.file == nullptr || path == "-" || fstat(fileno(in.file), &a) != 0 ||
        stat(path.c_str(), &b) != 0)
        return false;
    return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void open_output(const std::string& path, output_stream& out) {
    if (path == "-") {
        out.name = "stdout";
        out.file = stdout;
        out.owned = false;
    } else {
        out.name = path;
        out.file = std::fopen(path.c_str(), "wb");
        if (out.file == nullptr) fail_io(path, "cannot open for writing", errno);
        out.owned = true;
    }
    std::setvbuf(out.file, nullptr, _IOFBF, stream_buffer_bytes);
}

size_t read_bytes(input_stream& in, uint8_t* data, size_t n) {
    size_t got = 0;
    while (got < n && in.lookahead_pos < in.lookahead_size)
        data[got++] = in.lookahead[in.lookahead_pos++];
    if (got < n) {
        got += std::fread(data + got, 1, n - got, in.file);
        if (got < n && std::ferror(in.file)) fail_io(in.name, "read error", errno);
    }
    in.position += static_cast<int64_t>(got);
    return got;
}

size_t peek_bytes(input_stream& in, uint8_t* data, size_t n) {
    if (n > sizeof(in.lookahead)) n = sizeof(in.lookahead);
    if (in.lookahead_pos > 0) {
        std::memmove(in.lookahead, in.lookahead + in.lookahead_pos,
                     in.lookahead_size - in.lookahead_pos);
        in.lookahead_size -= in.lookahead_pos;
        in.lookahead_pos = 0;
    }
    if (in.lookahead_size < n) {
        in.lookahead_size +=
            std::fread(in.lookahead + in.lookahead_size, 1, n - in.lookahead_size, in.file);
        if (in.lookahead_size < n && std::ferror(in.file)) fail_io(in.name, "read error", errno);
    }
    const size_t have = in.lookahead_size < n ? in.lookahead_size : n;
    std::memcpy(data, in.lookahead, have);
    return have;
}

int read_byte(input_stream& in) {
    uint8_t c = 0;
    return read_bytes(in, &c, 1) == 1 ? c : -1;
}

void write_bytes(output_stream& out, const void* data, size_t n) {
    if (n == 0) return;
    errno = 0;
    if (std::fwrite(data, 1, n, out.file) != n) fail_io(out.name, "write error", errno);
}

void finish_output(output_stream& out) {
    errno = 0;
    if (std::fflush(out.file) != 0) fail_io(out.name, "write error", errno);
    if (out.owned) {
        FILE* f = out.file;
        out.file = nullptr;
        if (std::fclose(f) != 0) fail_io(out.name, "write error", errno);
    }
}
