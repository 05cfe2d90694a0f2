// The byte format the resample fuzz target decodes, shared by the target and
// by the seed corpus generator so that both agree on it.
//
// An input is read front to back; bytes past the end read as 0, so every
// byte string is a valid input and a truncated one is simply shorter.
//
//   4 x u16   sizes for dsp_resample_init, each mapped to 1 .. max_init_size
//   ops       up to max_ops operations, each an op byte and its operands:
//     op_write_i32   field index byte, value (read_value)
//     op_write_u8    field index byte, raw byte
//     op_set_param   4 sizes (read_size)
//     op_resample    one dsp_resample call on freshly filled buffers (the
//                    first max_calls of them; later ones do nothing)
//     op_end         ends the list
//   fill      u32 seed and a pattern byte for the plane contents, u32 for
//             the descriptor's ignored stride and rows, and a byte choosing
//             the fast-path comparison (0 none, 1 scalar, 2 SSE4.1)
//
// After the list one more dsp_resample call always runs. The format is kept
// stable so that stored inputs keep reproducing what they found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "dsp_resample.h"

namespace fuzz_input {

constexpr int32_t max_init_size = 300;
constexpr int max_ops = 48;
constexpr int max_calls = 4;

enum op_code : uint8_t {
    op_write_i32 = 0,
    op_write_u8 = 1,
    op_set_param = 2,
    op_resample = 3,
    op_end = 4,
    op_count = 5,
};

// The 32-bit control and derived fields of the context, by index.
enum i32_field : uint8_t {
    f_method, f_field_mode, f_window_mode, f_level, f_out_width, f_out_height,
    f_out_chroma_phase_x, f_out_chroma_phase_y, f_window_width, f_window_height,
    f_window_left, f_window_top, f_in_chroma_phase_x, f_in_chroma_phase_y,
    f_in_width, f_in_height, i32_field_count,
};

// The byte flags of the context, by index.
enum u8_field : uint8_t {
    f_needs_scaling, f_enlarging, f_window_override, f_zero_chroma_phase, f_window_locked,
    f_configured, f_check_field_mode, f_hi_progressive, f_hi_is_field, f_hi_bottom_field,
    f_lo_progressive, f_lo_is_field, f_lo_bottom_field, u8_field_count,
};

inline int32_t& i32_at(resample_ctx& c, unsigned index) {
    resample_geometry& g = c.geometry;
    switch (index % i32_field_count) {
        case f_method: return c.method;
        case f_field_mode: return c.field_mode;
        case f_window_mode: return g.window_mode;
        case f_level: return g.level;
        case f_out_width: return g.out_width;
        case f_out_height: return g.out_height;
        case f_out_chroma_phase_x: return g.out_chroma_phase_x;
        case f_out_chroma_phase_y: return g.out_chroma_phase_y;
        case f_window_width: return g.window_width;
        case f_window_height: return g.window_height;
        case f_window_left: return g.window_left;
        case f_window_top: return g.window_top;
        case f_in_chroma_phase_x: return g.in_chroma_phase_x;
        case f_in_chroma_phase_y: return g.in_chroma_phase_y;
        case f_in_width: return g.in_width;
        default: return g.in_height;
    }
}

inline uint8_t& u8_at(resample_ctx& c, unsigned index) {
    resample_geometry& g = c.geometry;
    switch (index % u8_field_count) {
        case f_needs_scaling: return c.needs_scaling;
        case f_enlarging: return c.enlarging;
        case f_window_override: return c.window_override;
        case f_zero_chroma_phase: return c.zero_chroma_phase;
        case f_window_locked: return c.window_locked;
        case f_configured: return c.configured;
        case f_check_field_mode: return c.check_field_mode;
        case f_hi_progressive: return g.hi_progressive;
        case f_hi_is_field: return g.hi_is_field;
        case f_hi_bottom_field: return g.hi_bottom_field;
        case f_lo_progressive: return g.lo_progressive;
        case f_lo_is_field: return g.lo_is_field;
        default: return g.lo_bottom_field;
    }
}

// Values at the edges of the 32-bit range and of the library's own
// arithmetic (alignment multiples, level 30, 16 fractional bits).
constexpr int32_t edge_values[] = {
    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min() + 1,
    -65536, -4097, -300, -17, -2, -1, 0, 1, 2, 15, 16, 17, 30, 31, 32, 33, 255, 256,
    4095, 4096, 65535, 65536, 1 << 24, 1 << 30, std::numeric_limits<int32_t>::max() - 15,
    std::numeric_limits<int32_t>::max(),
};
constexpr unsigned edge_value_count = sizeof(edge_values) / sizeof(edge_values[0]);

// Value selectors (first byte of a value, modulo value_kind_count).
enum value_kind : uint8_t {
    v_small,   // one signed byte
    v_size,    // 0 .. max_init_size
    v_u16,     // 0 .. 65535
    v_edge,    // an entry of edge_values
    v_raw,     // any 32-bit value
    v_negated, // -(1 .. max_init_size)
    value_kind_count,
};

// Size selectors for set_param and the size fields (modulo size_kind_count):
// mostly sizes of small pictures, sometimes long thin ones or any value.
enum size_kind : uint8_t {
    s_small_a, s_small_b, s_small_c, // 1 .. max_init_size
    s_long,                          // 1 .. 70000
    s_value,                         // read_value
    size_kind_count,
};

class reader {
public:
    reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    uint32_t u32() { return u16() | (static_cast<uint32_t>(u16()) << 16); }
    bool done() const { return pos_ >= size_; }

    int32_t init_size() { return 1 + u16() % max_init_size; }

    int32_t value() {
        switch (u8() % value_kind_count) {
            case v_small: return static_cast<int8_t>(u8());
            case v_size: return u16() % (max_init_size + 1);
            case v_u16: return u16();
            case v_edge: return edge_values[u8() % edge_value_count];
            case v_raw: return static_cast<int32_t>(u32());
            default: return -(1 + u16() % max_init_size);
        }
    }

    int32_t size() {
        switch (u8() % size_kind_count) {
            case s_long: return static_cast<int32_t>(1 + u32() % 70000);
            case s_value: return value();
            default: return init_size();
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Plane fill patterns (modulo fill_count): random samples reach every filter
// path, the constant and alternating ones the clipping limits.
enum fill_pattern : uint8_t { fill_random, fill_zero, fill_full, fill_checker, fill_columns, fill_count };

}  // namespace fuzz_input
