// A clean stop on SIGINT, SIGTERM and SIGHUP: the first such signal only
// asks the run to stop; the tool reads no further frame, writes the frames
// already read, and exits with 128 + the signal's number. A second signal
// kills the process at once, as if the tool had not caught the first.
#pragma once

#include <cstdint>
#include <cstdio>

// Installs the handlers (restarting interrupted system calls, so that reads
// and writes in progress complete).
void install_clean_stop();

bool stop_requested();

// The signal that asked for the stop, 0 when none did.
int stop_signal();

// 128 + the signal's number: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
int stop_exit_code();

// The one-line message after a stop: which signal, how many whole frames the
// output holds.
void report_stop(FILE* to, const char* program, int64_t frames_written);
