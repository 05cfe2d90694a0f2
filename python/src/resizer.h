// A host-layer plan with a pool of workers, so that one resizer serves any
// number of threads at once: each call takes an idle worker (or makes one),
// runs without holding any lock and gives the worker back. The pool grows to
// the largest number of calls that ran at the same time and keeps those
// workers for reuse.
#ifndef DSP_RESAMPLE_PY_RESIZER_H
#define DSP_RESAMPLE_PY_RESIZER_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dsp_resample_host.h"

class resizer {
  public:
    // Throws std::invalid_argument with the host layer's message when it
    // refuses the settings, std::bad_alloc when memory runs out.
    explicit resizer(const dsp_host_settings& settings);

    const dsp_host_settings& settings() const { return settings_; }
    const dsp_host_plan_info& info() const { return info_; }
    std::string describe() const;

    // Resizes info().frames_in source frames into info().frames_out output
    // frames. Safe to call from several threads at once.
    void run(const dsp_host_image* source, const dsp_host_image* output);

  private:
    struct plan_deleter {
        void operator()(dsp_host_plan* plan) const { dsp_host_plan_destroy(plan); }
    };
    struct worker_deleter {
        void operator()(dsp_host_worker* worker) const { dsp_host_worker_destroy(worker); }
    };
    using worker_ptr = std::unique_ptr<dsp_host_worker, worker_deleter>;

    worker_ptr take_worker();
    void give_back(worker_ptr worker);

    dsp_host_settings settings_;
    dsp_host_plan_info info_;
    std::unique_ptr<dsp_host_plan, plan_deleter> plan_;
    std::mutex idle_mutex_;
    std::vector<worker_ptr> idle_;
    size_t workers_made_ = 0;
};

// Turns a host-layer return code other than DSP_HOST_OK into the matching
// C++ exception.
[[noreturn]] void throw_host_error(int32_t code, const char* message);

#endif
