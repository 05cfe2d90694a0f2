/*
 * Turns the first stop signal into a flag that the program polls between steps. install_clean_stop
 * has to run before the work starts; the handler then only stores the signal number and restores
 * the default actions, and the remaining functions read that number.
 */
#include "clean_stop.h"

#include <signal.h>

#include <cstring>

namespace {

// A volatile sig_atomic_t is a type that a handler may write while the main program reads it.
volatile sig_atomic_t requested_signal = 0;

const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_stop_signal(int signal_number) {
    requested_signal = signal_number;
    // The next one of these signals ends the process the default way.
    struct sigaction plain;
    std::memset(&plain, 0, sizeof(plain));
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int s : stop_signals) sigaction(s, &plain, nullptr);
}

const char* signal_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace

void install_clean_stop() {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // All the stop signals are blocked while the handler runs, so a second one waits until the
    // default actions are back and then ends the process.
    for (int s : stop_signals) sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    for (int s : stop_signals) {
        // A signal the parent set to be ignored (nohup, a background job of
        // a shell without job control) stays ignored.
        struct sigaction old;
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

bool stop_requested() { return requested_signal != 0; }

int stop_signal() { return requested_signal; }

// Meaningful only after stop_requested() is true; before that it gives plain 128.
int stop_exit_code() { return 128 + requested_signal; }

void report_stop(FILE* to, const char* program, int64_t frames_written) {
    std::fprintf(to, "%s: stopped by %s: the output holds %lld whole frame%s\n", program,
                 signal_name(requested_signal), static_cast<long long>(frames_written),
                 frames_written == 1 ? "" : "s");
}
