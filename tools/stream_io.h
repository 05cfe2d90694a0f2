// Byte streams for input and output files, with "-" for stdin and stdout.
// Every failure is thrown as a tool_failure whose message names the file.
//
// Streams work on the file descriptor with plain read(2)/readv(2) and
// write(2)/writev(2): frame data moves between the file and the picture
// planes in one system call per frame (rows of strided planes as one vector),
// never through a stdio buffer. Only header lines pass through the small
// input buffer, which is filled with no more than a header needs, so frame
// data does not end up in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct input_stream {
    std::string name;  // for messages: the path, or "stdin"
    int fd = -1;
    bool owned = false;    // closed on destruction
    int64_t size = -1;     // size of a regular file, -1 when unknown
    int64_t position = 0;  // bytes consumed so far
    // Bytes read but not yet consumed: buffer[pos .. end).
    std::vector<uint8_t> buffer;
    size_t pos = 0;
    size_t end = 0;

    input_stream() = default;
    input_stream(const input_stream&) = delete;
    input_stream& operator=(const input_stream&) = delete;
    ~input_stream();
};

struct output_stream {
    std::string name;  // the path, or "stdout"
    int fd = -1;
    bool owned = false;
    // Small writes (headers) wait here and go out with the next frame.
    std::vector<uint8_t> pending;
    int64_t written = 0;  // bytes handed to the file so far

    output_stream() = default;
    output_stream(const output_stream&) = delete;
    output_stream& operator=(const output_stream&) = delete;
    ~output_stream();
};

void open_input(const std::string& path, input_stream& in);

// True when `path` names the file the input reads, which opening it for
// writing would destroy.
bool is_input_file(const input_stream& in, const std::string& path);
void open_output(const std::string& path, output_stream& out);

// One contiguous piece of memory to read into or write from.
struct byte_span {
    uint8_t* data;
    size_t size;
};

// Reads up to n bytes; fewer only at the end of the stream.
size_t read_bytes(input_stream& in, uint8_t* data, size_t n);

// Fills the spans in order; returns the bytes read, fewer than their total
// only at the end of the stream. Large spans are read into directly.
size_t read_spans(input_stream& in, const byte_span* spans, size_t count);

// Looks at up to n (at most 16) next bytes without consuming them; returns
// how many there are.
size_t peek_bytes(input_stream& in, uint8_t* data, size_t n);

// Reads one byte; -1 at the end of the stream. `expect` is how many more
// bytes of header the caller will probably read, so that a refill stops at
// the header's end.
int read_byte(input_stream& in, size_t expect = 64);

// Queues n bytes; they are written with the next write_spans or by
// finish_output.
void write_bytes(output_stream& out, const void* data, size_t n);

// Writes what is queued, then the spans, in as few system calls as the
// kernel allows.
void write_spans(output_stream& out, const byte_span* spans, size_t count);

// Writes what is queued (and closes a file); reports a write error.
void finish_output(output_stream& out);
