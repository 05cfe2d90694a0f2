// Pictures for tests: plane buffers allocated to exactly the size the
// library's buffer contract gives, each its own heap block so that
// AddressSanitizer reports any byte touched outside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp_resample.h"

namespace test {

// One exactly sized buffer.
struct exact_buffer {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int32_t stride = 0;
    int32_t rows = 0;
    uint8_t* data() const { return bytes.get(); }
    uint8_t& at(int32_t row, int32_t col) const {
        return bytes[static_cast<size_t>(row) * stride + col];
    }
};

exact_buffer make_exact_buffer(int32_t stride, int32_t rows);

// Y, U and V, each with a primary and a secondary buffer, sized from the
// context's sizes: Y max(in_w, out_w) x max(in_h, out_h), chroma halved.
struct test_picture {
    exact_buffer primary[3];
    exact_buffer secondary[3];
    yuv_picture descriptor() const;
};

test_picture make_test_picture(int32_t in_width, int32_t in_height, int32_t out_width,
                               int32_t out_height);

// Deterministic pseudo-random bytes (xorshift), so a failure reproduces.
struct rng {
    uint64_t state;
    explicit rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    int32_t uniform(int32_t lo, int32_t hi);  // inclusive
};

void fill_random(const exact_buffer& buffer, rng& gen);
void fill_random(const test_picture& picture, rng& gen);

// FNV-1a of the first `rows` x `columns` bytes of a buffer, for golden tables.
uint64_t hash_block(const exact_buffer& buffer, int32_t rows, int32_t columns);

}  // namespace test
