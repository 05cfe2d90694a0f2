// Byte streams for input and output files, with "-" for stdin and stdout.
// Every failure is thrown as a tool_failure whose message names the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct input_stream {
    std::string name;  // for messages: the path, or "stdin"
    FILE* file = nullptr;
    bool owned = false;    // closed on destruction
    int64_t size = -1;     // size of a regular file, -1 when unknown
    int64_t position = 0;  // bytes consumed so far
    // Bytes read ahead to recognise the format, served before the file's.
    uint8_t lookahead[16] = {};
    size_t lookahead_size = 0;
    size_t lookahead_pos = 0;

    input_stream() = default;
    input_stream(const input_stream&) = delete;
    input_stream& operator=(const input_stream&) = delete;
    ~input_stream();
};

struct output_stream {
    std::string name;  // the path, or "stdout"
    FILE* file = nullptr;
    bool owned = false;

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

// Reads up to n bytes; fewer only at the end of the stream.
size_t read_bytes(input_stream& in, uint8_t* data, size_t n);

// Looks at up to n (at most 16) next bytes without consuming them; returns
// how many there are.
size_t peek_bytes(input_stream& in, uint8_t* data, size_t n);

// Reads one byte; -1 at the end of the stream.
int read_byte(input_stream& in);

void write_bytes(output_stream& out, const void* data, size_t n);

// Flushes (and closes a file); reports a write error that the buffering had
// held back.
void finish_output(output_stream& out);
