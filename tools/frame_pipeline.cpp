#include "frame_pipeline.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tool_failure.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct step_times {
    double reading = 0, resampling = 0, writing = 0, waiting = 0;
    int64_t jobs = 0;
    void add(const step_times& o) {
        reading += o.reading;
        resampling += o.resampling;
        writing += o.writing;
        waiting += o.waiting;
        jobs += o.jobs;
    }
};

struct shared_state {
    const pipeline_setup& setup;
    const pipeline_io& io;

    // The input's turn: one worker reads at a time, jobs numbered in order.
    std::mutex input_mutex;
    int64_t next_job = 0;
    std::atomic<bool> input_done{false};
    std::exception_ptr read_failure;

    // The output's turn: job k is written after job k - 1.
    std::mutex output_mutex;
    std::condition_variable output_turn;
    int64_t next_to_write = 0;
    std::atomic<bool> failed{false};
    std::exception_ptr failure;

    // Workers, and the step times that decide whether another one helps.
    std::mutex pool_mutex;
    std::vector<std::thread> threads;
    int running = 1;
    int most_running = 1;
    bool growth_stopped = false;
    step_times total;     // every job, for the report
    step_times measured;  // jobs after each worker's first, whose buffers were fresh

    // Calls into the library, which allocates its work set for each call.
    // They run side by side (shared) until one runs out of memory among
    // others; from then on one at a time (exclusive).
    std::shared_mutex call_mutex;
    std::atomic<bool> serial_calls{false};

    shared_state(const pipeline_setup& s, const pipeline_io& i) : setup(s), io(i) {}
};

void note(const shared_state& state, const std::string& text) {
    if (!state.setup.quiet) std::fprintf(stderr, "yuvresample: %s\n", text.c_str());
}

std::string megabytes(int64_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20); }

// Fails the run at job `job`'s turn, so that every job before it is written.
void fail_at_turn(shared_state& state, std::exception_ptr failure) {
    state.failed = true;
    if (!state.failure) state.failure = failure;
    state.output_turn.notify_all();
}

std::exception_ptr resample_failure(const shared_state& state, int64_t job,
                                    resampler_status status, const std::string& error) {
    const resample_plan& plan = *state.setup.plan;
    std::string message = state.setup.input_name + ": frame " +
                          std::to_string(state.setup.first_frame + job * plan.fields.frames_in) + ": " + error;
    if (status == resampler_status::no_memory)
        message += " while resampling (each worker thread holds about " +
                   megabytes(resampler_bytes(plan)) + " MB" +
                   (state.setup.threads > 1 ? "; try fewer threads with -j" : "") + ")";
    return std::make_exception_ptr(tool_failure(exit_failed, message));
}

void start_worker(shared_state& state);

resampler_status call_resampler(shared_state& state, frame_resampler& resampler,
                                plane_set* results, std::string& error) {
    if (state.serial_calls) {
        std::unique_lock<std::shared_mutex> lock(state.call_mutex);
        return resample_frames(resampler, results, error);
    }
    std::shared_lock<std::shared_mutex> lock(state.call_mutex);
    return resample_frames(resampler, results, error);
}

// Out of memory while other workers (or one being started) may be inside
// calls: every worker made sure at its start that its buffers and one work
// set fit, so one call at a time fits. Calls run one at a time from now on,
// and no more workers start.
resampler_status retry_one_at_a_time(shared_state& state, frame_resampler& resampler,
                                     plane_set* results, std::string& error) {
    {
        std::lock_guard<std::mutex> lock(state.pool_mutex);
        state.growth_stopped = true;
        if (state.running > 1 && !state.serial_calls.exchange(true))
            note(state, "out of memory for " + std::to_string(state.running) +
                            " worker threads resampling at once; continuing one frame at a "
                            "time (fewer threads with -j need less memory)");
    }
    error.clear();
    std::unique_lock<std::shared_mutex> lock(state.call_mutex);
    return resample_frames(resampler, results, error);
}

// n workers make at most n frames per `whole` (the time a frame takes from
// read to write) and at most one per `serial` (reading or writing, which
// happen one frame at a time). Another worker helps while n / whole is the
// lower bound, by a margin, so that a pass the input's speed already limits
// stays on one core.
void grow_if_it_helps(shared_state& state) {
    const pipeline_setup& s = state.setup;
    if (s.fixed_threads || state.growth_stopped || state.running >= s.threads ||
        state.input_done || state.failed || state.measured.jobs == 0)
        return;
    const step_times& m = state.measured;
    const double serial = m.reading > m.writing ? m.reading : m.writing;
    const double whole = m.reading + m.resampling + m.writing;
    if (serial <= 0 || state.running + 0.25 < whole / serial) start_worker(state);
}

void record(shared_state& state, const step_times& job, bool first) {
    std::lock_guard<std::mutex> lock(state.pool_mutex);
    state.total.add(job);
    if (!first) state.measured.add(job);
    grow_if_it_helps(state);
}

void run_jobs(shared_state& state, frame_resampler& resampler) {
    bool first = true;
    for (;;) {
        step_times t;
        t.jobs = 1;
        int64_t job = 0;
        clock_type::time_point start = clock_type::now();
        {
            std::lock_guard<std::mutex> lock(state.input_mutex);
            const clock_type::time_point got_turn = clock_type::now();
            t.waiting += std::chrono::duration<double>(got_turn - start).count();
            if (state.input_done || state.failed) return;
            job = state.next_job;
            bool got = false;
            try {
                got = state.io.read(resampler);
            } catch (...) {
                state.read_failure = std::current_exception();
            }
            t.reading = seconds_since(got_turn);
            if (!got) {
                state.input_done = true;
                return;
            }
            ++state.next_job;
        }

        start = clock_type::now();
        plane_set results[2];
        std::string error;
        resampler_status status = call_resampler(state, resampler, results, error);
        if (status == resampler_status::no_memory)
            status = retry_one_at_a_time(state, resampler, results, error);
        t.resampling = seconds_since(start);

        start = clock_type::now();
        {
            std::unique_lock<std::mutex> lock(state.output_mutex);
            state.output_turn.wait(lock,
                                   [&] { return state.failed || state.next_to_write == job; });
            if (state.failed) return;
            const clock_type::time_point got_turn = clock_type::now();
            t.waiting += std::chrono::duration<double>(got_turn - start).count();
            if (status != resampler_status::ok) {
                fail_at_turn(state, resample_failure(state, job, status, error));
                return;
            }
            try {
                state.io.write(results);
            } catch (...) {
                fail_at_turn(state, std::current_exception());
                return;
            }
            ++state.next_to_write;
            t.writing = seconds_since(got_turn);
        }
        state.output_turn.notify_all();
        record(state, t, first);
        first = false;
    }
}

void run_extra_worker(shared_state& state) {
    resampler_owner resampler;
    std::string error;
    resampler_status status;
    {
        // A worker's buffers are taken while no call runs one at a time.
        std::shared_lock<std::shared_mutex> lock(state.call_mutex);
        status = make_resampler(*state.setup.plan, resampler, error);
    }
    if (status == resampler_status::ok) run_jobs(state, *resampler);
    std::lock_guard<std::mutex> lock(state.pool_mutex);
    if (status != resampler_status::ok) {
        state.growth_stopped = true;
        note(state, "no memory for another worker thread's buffers (" +
                        megabytes(resampler_bytes(*state.setup.plan)) + " MB); continuing with " +
                        std::to_string(state.running - 1));
    }
    --state.running;
}

// Called with pool_mutex held.
void start_worker(shared_state& state) {
    try {
        state.threads.emplace_back(run_extra_worker, std::ref(state));
    } catch (const std::system_error& e) {
        state.growth_stopped = true;
        note(state, "cannot start another worker thread (" + std::string(e.what()) +
                        "); continuing with " + std::to_string(state.running));
        return;
    }
    ++state.running;
    if (state.running > state.most_running) state.most_running = state.running;
}

// Ends the workers on every way out of run_pipeline.
struct worker_pool {
    shared_state& state;
    ~worker_pool() {
        {
            std::lock_guard<std::mutex> lock(state.output_mutex);
            state.input_done = true;
            if (!state.failure) state.failed = true;
        }
        state.output_turn.notify_all();
        join();
    }
    void join() {
        // No worker starts once the input is done or the run has failed.
        for (;;) {
            std::thread t;
            {
                std::lock_guard<std::mutex> lock(state.pool_mutex);
                if (state.threads.empty()) return;
                t = std::move(state.threads.back());
                state.threads.pop_back();
            }
            t.join();
        }
    }
};

}  // namespace

int64_t run_pipeline(const pipeline_setup& setup, const pipeline_io& io, pipeline_times* times) {
    const resample_plan& plan = *setup.plan;
    resampler_owner first;
    std::string error;
    const resampler_status status = make_resampler(plan, first, error);
    if (status == resampler_status::no_memory) fail_input(worker_memory_message(plan));
    if (status != resampler_status::ok) fail_input(error);

    shared_state state(setup, io);
    {
        worker_pool pool{state};
        if (setup.fixed_threads) {
            std::lock_guard<std::mutex> lock(state.pool_mutex);
            while (state.running < setup.threads && !state.growth_stopped) start_worker(state);
        }
        run_jobs(state, *first);
        pool.join();
    }
    if (times != nullptr) {
        const step_times& t = state.total;
        times->reading = t.reading;
        times->resampling = t.resampling;
        times->writing = t.writing;
        times->waiting = t.waiting;
        times->jobs = t.jobs;
        times->workers = state.most_running;
    }
    if (state.failure) std::rethrow_exception(state.failure);
    if (state.read_failure) std::rethrow_exception(state.read_failure);
    return state.next_to_write;
}
