/*
 * Builds the seeded random pictures that tests hand to the library, and hashes blocks of them.
 * make_test_picture allocates six separate heap blocks, fill_random writes them from an rng, and
 * descriptor gives out raw pointers into them, so the test_picture must outlive each descriptor
 * taken from it. The bytes depend on the seed and also on the order in which the buffers are
 * filled.
 */
#include "support/test_picture.h"

#include <algorithm>
#include <cstring>

namespace test {

exact_buffer make_exact_buffer(int32_t stride, int32_t rows) {
    exact_buffer b;
    b.stride = std::max(stride, 0);
    b.rows = std::max(rows, 0);
    b.size = static_cast<size_t>(b.stride) * static_cast<size_t>(b.rows);
    // A zero-sized plane still gets a distinct block, so a pointer into it
    // is valid but any access is reported.
    b.bytes.reset(new uint8_t[b.size == 0 ? 1 : b.size]);
    std::memset(b.bytes.get(), 0, b.size == 0 ? 1 : b.size);
    return b;
}

yuv_picture test_picture::descriptor() const {
    yuv_picture p{};
    yuv_plane* planes[] = {&p.y, &p.u, &p.v};
    for (int i = 0; i < 3; ++i) {
        planes[i]->stride = primary[i].stride;
        planes[i]->rows = primary[i].rows;
        planes[i]->primary = primary[i].data();
        planes[i]->secondary = secondary[i].data();
    }
    return p;
}

test_picture make_test_picture(int32_t in_width, int32_t in_height, int32_t out_width,
                               int32_t out_height) {
    const int32_t w = std::max(in_width, out_width);
    const int32_t h = std::max(in_height, out_height);
    test_picture p;
    for (int i = 0; i < 3; ++i) {
        // Chroma halves round down: a width of 33 gives a chroma stride of 16.
        const int32_t stride = i == 0 ? w : w >> 1;
        const int32_t rows = i == 0 ? h : h >> 1;
        p.primary[i] = make_exact_buffer(stride, rows);
        p.secondary[i] = make_exact_buffer(stride, rows);
    }
    return p;
}

uint32_t rng::next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
}

int32_t rng::uniform(int32_t lo, int32_t hi) {
    // The 64-bit subtraction keeps hi - lo from overflowing. For lo = -3 and hi = 4 the span is 8,
    // so the remainder 0 to 7 maps to -3 to 4.
    const uint32_t span = static_cast<uint32_t>(int64_t{hi} - lo + 1);
    return static_cast<int32_t>(lo + static_cast<int64_t>(next() % span));
}

void fill_random(const exact_buffer& buffer, rng& gen) {
    for (size_t i = 0; i < buffer.size; ++i) buffer.bytes[i] = static_cast<uint8_t>(gen.next());
}

void fill_random(const test_picture& picture, rng& gen) {
    for (int i = 0; i < 3; ++i) {
        // Both buffers draw from the same generator, so swapping these two lines would change the
        // bytes each gets for a given seed.
        fill_random(picture.primary[i], gen);
        fill_random(picture.secondary[i], gen);
    }
}

uint64_t hash_block(const exact_buffer& buffer, int32_t rows, int32_t columns) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            h ^= buffer.at(r, c);
            h *= 1099511628211ull;
        }
    return h;
}

}  // namespace test
