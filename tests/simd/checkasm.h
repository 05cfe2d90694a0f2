// Helpers for the differential tests of the fast paths: every variant the
// machine runs is compared, bit for bit, with the scalar reference on seeded
// random inputs and parameters.
//
// Outputs live in guarded buffers: the elements around the output are part
// of the comparison, so a variant that writes one element too many, or skips
// one, differs from the reference. Inputs are exactly sized heap blocks, so
// the sanitizer build reports any read past them.
//
// The seed is fixed so that CI is repeatable; DSP_CHECKASM_SEED=<n> runs with
// another one. Every failure message names the seed and the iteration.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "support/test_picture.h"

using namespace dsp_internal;

namespace checkasm {

inline uint64_t base_seed() {
    const char* text = std::getenv("DSP_CHECKASM_SEED");
    return text != nullptr ? std::strtoull(text, nullptr, 0) : 20240601;
}

// The levels above the scalar reference that this machine runs.
inline std::vector<cpu_level> fast_levels() {
    std::vector<cpu_level> levels;
    for (const cpu_level& level : cpu_levels) {
        if (level.flags != 0 && cpu_level_runs_on(level, detect_cpu_features())) {
            levels.push_back(level);
        }
    }
    return levels;
}

// Every level this machine runs, the scalar kernels first: for the paths
// whose scalar form is itself a fast path (the strip-wise passes) and is
// compared with the whole-plane reference.
inline std::vector<cpu_level> all_levels() {
    std::vector<cpu_level> levels = fast_levels();
    levels.insert(levels.begin(), cpu_levels[0]);
    return levels;
}

// `count` elements with `guard` elements on either side, all pre-filled with
// the same sentinel.
template <typename T>
struct guarded_buffer {
    static constexpr size_t guard = 64;
    std::vector<T> storage;
    size_t count = 0;

    guarded_buffer(size_t n, T sentinel) : storage(n + 2 * guard, sentinel), count(n) {}
    T* data() { return storage.data() + guard; }
    const T* data() const { return storage.data() + guard; }
};

// Empty when both buffers hold the same elements, guards included; else
// where they first differ.
template <typename T>
std::string difference(const guarded_buffer<T>& reference, const guarded_buffer<T>& tested) {
    if (reference.storage.size() != tested.storage.size()) return "buffers of different sizes";
    for (size_t i = 0; i < reference.storage.size(); ++i) {
        if (reference.storage[i] == tested.storage[i]) continue;
        std::ostringstream where;
        const int64_t at = static_cast<int64_t>(i) - static_cast<int64_t>(reference.guard);
        if (at < 0) {
            where << "guard before the output, element " << at;
        } else if (at >= static_cast<int64_t>(reference.count)) {
            where << "guard after the output, element "
                  << at - static_cast<int64_t>(reference.count);
        } else {
            where << "output element " << at;
        }
        where << ": reference " << static_cast<int64_t>(reference.storage[i]) << ", tested "
              << static_cast<int64_t>(tested.storage[i]);
        return where.str();
    }
    return {};
}

// A seeded generator for one test: the base seed mixed with a constant of
// the test, so tests do not share streams.
inline test::rng generator(uint64_t test_constant) {
    return test::rng(base_seed() ^ test_constant);
}

// The message that leads every failure report.
inline std::string context(const cpu_level& level, int iteration) {
    std::ostringstream s;
    s << level.name << ", seed " << base_seed() << " (DSP_CHECKASM_SEED), iteration " << iteration
      << ": ";
    return s.str();
}

// A length drawn so that the sizes where vector code goes wrong come up
// often: 0, 1, 2, odd ones, and around multiples of the vector widths.
inline int32_t interesting_length(test::rng& gen, int32_t limit) {
    static const int32_t edges[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65};
    if (gen.uniform(0, 1) == 0) {
        const int32_t pick = edges[gen.uniform(0, static_cast<int32_t>(std::size(edges)) - 1)];
        if (pick <= limit) return pick;
    }
    return gen.uniform(0, limit);
}

}  // namespace checkasm
