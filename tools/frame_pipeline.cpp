#include "frame_pipeline.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "tool_failure.h"

namespace {

struct job_slot {
    frame_job job;
    bool done = false;
};

struct shared_state {
    std::mutex mutex;
    std::condition_variable work_ready;  // workers wait for jobs
    std::condition_variable job_done;    // the writer waits for the oldest job
    std::deque<job_slot*> queue;         // read, not yet taken by a worker
    bool stopping = false;
};

void run_worker(shared_state& state, const library_settings& settings) {
    std::string context_error;
    context_owner ctx;
    try {
        ctx = make_context(settings, context_error);
    } catch (const std::bad_alloc&) {
        context_error = "out of memory";
    }
    for (;;) {
        job_slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.work_ready.wait(lock, [&] { return state.stopping || !state.queue.empty(); });
            if (state.queue.empty()) return;
            slot = state.queue.front();
            state.queue.pop_front();
        }
        frame_job& job = slot->job;
        job.error.clear();
        if (!ctx) {
            job.error = context_error;
        } else {
            try {
                job.result = resample_picture(ctx.get(), job.buffers);
                if (job.result.code != 0)
                    job.error = "the library refused the picture (dsp_resample returned " +
                                std::to_string(job.result.code) + ")";
            } catch (const std::bad_alloc&) {
                job.error = "out of memory while resampling";
            }
        }
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            slot->done = true;
        }
        state.job_done.notify_all();
    }
}

// Stops and joins the workers on every way out of run_pipeline.
struct worker_pool {
    shared_state& state;
    std::vector<std::thread> threads;
    ~worker_pool() {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.stopping = true;
            state.queue.clear();
        }
        state.work_ready.notify_all();
        for (std::thread& t : threads) t.join();
    }
};

}  // namespace

int64_t run_pipeline(const pipeline_setup& setup, const pipeline_io& io) {
    const resample_plan& plan = *setup.plan;
    const bool two_buffers = plan.fields.frames_in == 2 || plan.fields.frames_out == 2;
    const int64_t slot_bytes =
        picture_buffer_bytes(plan.buffer_width, plan.buffer_height, two_buffers);
    // Each worker costs the library's work set (about four bytes per sample
    // of the larger picture) and two job slots, which keep it busy while the
    // oldest job is written and the next one read. The budget caps the number
    // of workers for huge pictures; one worker with one slot always runs.
    const int64_t work_set_bytes = 4 * int64_t{plan.buffer_width} * plan.buffer_height;
    const int64_t worker_bytes = work_set_bytes + 2 * slot_bytes;
    int64_t workers64 = setup.memory_budget / worker_bytes;
    if (workers64 > setup.threads) workers64 = setup.threads;
    if (workers64 < 1) workers64 = 1;
    const int workers = static_cast<int>(workers64);
    const int64_t slot_count = worker_bytes > setup.memory_budget ? 1 : 2 * workers64;

    std::vector<std::unique_ptr<job_slot>> slots;
    std::vector<job_slot*> free_slots;
    for (int64_t i = 0; i < slot_count; ++i) {
        slots.push_back(std::make_unique<job_slot>());
        slots.back()->job.buffers =
            make_picture_buffers(plan.buffer_width, plan.buffer_height, two_buffers);
        free_slots.push_back(slots.back().get());
    }

    shared_state state;
    worker_pool pool{state, {}};
    for (int i = 0; i < workers; ++i)
        pool.threads.emplace_back(run_worker, std::ref(state), std::cref(plan.library));

    std::deque<job_slot*> in_flight;  // in reading order
    std::exception_ptr read_failure;
    bool input_done = false;
    int64_t written = 0;
    for (;;) {
        while (!input_done && !free_slots.empty()) {
            job_slot* slot = free_slots.back();
            bool got = false;
            try {
                got = io.read(slot->job);
            } catch (...) {
                read_failure = std::current_exception();
            }
            if (!got) {
                input_done = true;
                break;
            }
            free_slots.pop_back();
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                slot->done = false;
                state.queue.push_back(slot);
                in_flight.push_back(slot);
            }
            state.work_ready.notify_one();
        }
        if (in_flight.empty()) break;
        job_slot* oldest = in_flight.front();
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            state.job_done.wait(lock, [&] { return oldest->done; });
        }
        if (!oldest->job.error.empty())
            fail_input(setup.input_name + ": frame " + std::to_string(oldest->job.first_frame) +
                       ": " + oldest->job.error);
        io.write(oldest->job);
        ++written;
        in_flight.pop_front();
        free_slots.push_back(oldest);
    }
    if (read_failure) std::rethrow_exception(read_failure);
    return written;
}
