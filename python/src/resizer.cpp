/*
 * Builds a host-layer plan once and runs resizes on it, turning failure codes into C++ exceptions.
 * The mutex covers only the idle list and the worker count, never the creation of a worker or the
 * resize itself, so slow work in one thread does not hold up another.
 */
#include "resizer.h"

#include <new>
#include <stdexcept>

[[noreturn]] void throw_host_error(int32_t code, const char* message) {
    if (code == DSP_HOST_NO_MEMORY) throw std::bad_alloc();
    if (code == DSP_HOST_REFUSED) throw std::invalid_argument(message);
    throw std::runtime_error("dsp_resample_host returned " + std::to_string(code));
}

resizer::resizer(const dsp_host_settings& settings) : settings_(settings), info_{} {
    char message[512] = "";
    dsp_host_plan* plan = nullptr;
    const int32_t code = dsp_host_plan_create(&settings_, &plan, message, sizeof message);
    if (code != DSP_HOST_OK) throw_host_error(code, message);
    // Ownership passes to plan_ before the next call, so if that fails and the constructor throws,
    // the plan is still destroyed.
    plan_.reset(plan);
    const int32_t info_code = dsp_host_plan_get_info(plan_.get(), &info_);
    if (info_code != DSP_HOST_OK) throw_host_error(info_code, "");
}

std::string resizer::describe() const {
    // The first call only asks for the length. The buffer has one extra byte for the terminating
    // null, which the last resize drops.
    const size_t length = dsp_host_plan_describe(plan_.get(), nullptr, 0);
    std::string text(length + 1, '\0');
    dsp_host_plan_describe(plan_.get(), &text[0], text.size());
    text.resize(length);
    return text;
}

resizer::worker_ptr resizer::take_worker() {
    {
        std::lock_guard<std::mutex> lock(idle_mutex_);
        if (!idle_.empty()) {
            worker_ptr worker = std::move(idle_.back());
            idle_.pop_back();
            return worker;
        }
    }
    dsp_host_worker* made = nullptr;
    const int32_t code = dsp_host_worker_create(plan_.get(), &made);
    if (code != DSP_HOST_OK) throw_host_error(code, "");
    worker_ptr worker(made);
    // The idle list always has room for every worker there is, so that
    // handing one back cannot fail and lose it.
    std::lock_guard<std::mutex> lock(idle_mutex_);
    // If reserve throws, the local pointer destroys the new worker and the count, raised only
    // afterwards, stays right.
    idle_.reserve(workers_made_ + 1);
    ++workers_made_;
    return worker;
}

void resizer::give_back(worker_ptr worker) {
    std::lock_guard<std::mutex> lock(idle_mutex_);
    idle_.push_back(std::move(worker));  // within the capacity reserved in take_worker
}

void resizer::run(const dsp_host_image* source, const dsp_host_image* output) {
    worker_ptr worker = take_worker();
    const int32_t code = dsp_host_resize(worker.get(), source, output);
    // The worker goes back before the code is examined, so a failed resize does not lose it from
    // the pool.
    give_back(std::move(worker));
    if (code != DSP_HOST_OK) throw_host_error(code, "");
}
