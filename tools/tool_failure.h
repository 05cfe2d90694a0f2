// How the tool reports a failure: one line on stderr and an exit status.
// Thrown from wherever the problem is found and caught once in main, after
// every complete output frame has been written and flushed.
#pragma once

#include <stdexcept>
#include <string>

constexpr int exit_usage = 2;   // bad command line; the message points to --help
constexpr int exit_failed = 1;  // bad input, refused sizes, I/O or processing errors

struct tool_failure : std::runtime_error {
    int exit_code;
    tool_failure(int code, const std::string& message)
        : std::runtime_error(message), exit_code(code) {}
};

[[noreturn]] inline void fail_usage(const std::string& message) {
    throw tool_failure(exit_usage, message);
}

[[noreturn]] inline void fail_input(const std::string& message) {
    throw tool_failure(exit_failed, message);
}
