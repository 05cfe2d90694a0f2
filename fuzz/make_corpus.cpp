// Writes the seed corpus of the resample fuzz target: one input per typical
// configuration (every method, every field mode, windows, crop and pad, the
// alignment cases), so that fuzzing starts from calls that reach every
// routine. Usage: make_corpus DIRECTORY
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "resample_input.h"

namespace {

using namespace fuzz_input;

// Builds one input byte by byte in the order LLVMFuzzerTestOneInput reads it: four initial sizes,
// the operations, then the fill bytes that finish() appends. The operations are replayed in the
// order written, so a field that set_param should see must be set before it.
class writer {
public:
    // Each size is stored less one in two bytes, so 1 to 65536 fit: 192 is written as 191. A size
    // of 0 would wrap to 65535.
    writer(int32_t iw, int32_t ih, int32_t ow, int32_t oh) {
        for (int32_t v : {iw, ih, ow, oh}) u16(static_cast<uint16_t>(v - 1));
    }
    // Appends a write of one 32-bit field. Negative values go through the unsigned cast, so -1
    // becomes four 0xff bytes.
    writer& set(i32_field field, int32_t value) {
        u8(op_write_i32);
        u8(field);
        u8(v_raw);
        u32(static_cast<uint32_t>(value));
        return *this;
    }
    // Byte fields carry their value directly, without the v_raw byte that set() puts before a
    // 32-bit value.
    writer& flag(u8_field field, uint8_t value) {
        u8(op_write_u8);
        u8(field);
        u8(value);
        return *this;
    }
    writer& set_param(int32_t iw, int32_t ih, int32_t ow, int32_t oh) {
        u8(op_set_param);
        for (int32_t v : {iw, ih, ow, oh}) {
            u8(s_value);
            u8(v_raw);
            u32(static_cast<uint32_t>(v));
        }
        return *this;
    }
    writer& resample() {
        u8(op_resample);
        return *this;
    }
    // Closes the operation list and appends seed, pattern, descriptor noise and reference, the
    // order in which the target reads them. The target ends every input with a resample call, so
    // an explicit resample() is needed only for earlier ones. The operations must number fewer
    // than max_ops: at that count the target stops before op_end and would take that byte for part
    // of the seed. Call it once per writer, since it appends to the same bytes.
    std::vector<uint8_t> finish(uint32_t seed, fill_pattern pattern) {
        u8(op_end);
        u32(seed);
        u8(pattern);
        u32(0x00c0ffee);
        u8(1);  // compared with the scalar reference
        return bytes_;
    }

private:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    // Low half first, and u16 puts the low byte first, so 0x00c0ffee is stored as ee ff c0 00.
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    std::vector<uint8_t> bytes_;
};

// One corpus file; the name is used as the file name, so two seeds with the same name would
// overwrite each other.
struct seed_input {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A context configured through set_param with `method` and `field_mode`.
writer configured(int32_t iw, int32_t ih, int32_t ow, int32_t oh, int32_t method,
                  int32_t field_mode = 0) {
    writer w(iw, ih, ow, oh);
    w.set(f_method, method).set(f_field_mode, field_mode);
    // Written ahead of set_param so that the flag is already in place when the sizes and the field
    // mode are processed.
    if (method == RESAMPLE_GENERIC && field_mode != 0) w.flag(f_check_field_mode, 1);
    w.set_param(iw, ih, ow, oh);
    return w;
}

std::vector<seed_input> seeds() {
    std::vector<seed_input> s;
    auto add = [&s](const std::string& name, writer w, fill_pattern p = fill_random) {
        // The size is taken before the push, giving fill seeds 1, 7920, 15839 and so on. Inserting
        // an entry in the middle therefore changes the random planes of all later ones.
        s.push_back({name, w.finish(static_cast<uint32_t>(s.size() * 7919 + 1), p)});
    };

    // Method 0 both ways, at the typical ratios.
    add("generic_reduce_2to1", writer(192, 108, 96, 54));
    add("generic_reduce_360x288_to_175x135",
        writer(180, 144, 88, 68).set_param(360, 288, 175, 135));
    add("generic_enlarge_176x144_to_352x288",
        writer(88, 72, 176, 144).set_param(176, 144, 352, 288));
    // Output height 100 rounds up to 112 for a multiple of 16, or 128 for 32, while the planes
    // have only max(100, 100) = 100 rows.
    add("generic_reduce_aligned_height_past_picture", writer(200, 100, 120, 100));
    add("generic_enlarge_aligned_width_past_picture", writer(100, 50, 104, 52));
    add("generic_equal_sizes", writer(64, 48, 64, 48), fill_checker);
    add("generic_reduce_clipping", writer(160, 120, 50, 37), fill_checker);
    add("generic_enlarge_clipping", writer(50, 37, 161, 121), fill_columns);
    // With one luma row the chroma planes have 1 >> 1 = 0 rows, so the target gives them no
    // accessible byte.
    add("generic_thin_rows", writer(300, 1, 17, 1));
    add("generic_thin_columns", writer(2, 300, 1, 33));
    add("generic_zero_chroma_phase",
        writer(120, 90, 64, 48).flag(f_zero_chroma_phase, 1).set_param(120, 90, 64, 48));
    add("generic_chroma_phases", writer(120, 90, 200, 150)
                                     .set(f_out_chroma_phase_x, 1)
                                     .set(f_out_chroma_phase_y, -1)
                                     .set(f_in_chroma_phase_y, 1)
                                     .set_param(120, 90, 200, 150));

    // Every field mode, reducing and enlarging.
    for (int32_t mode = 0; mode <= 5; ++mode) {
        // In modes 4 and 5 the generic method may write the secondary planes, so the target skips
        // its check that they are unchanged.
        add("generic_reduce_field_mode_" + std::to_string(mode),
            configured(176, 144, 88, 72, RESAMPLE_GENERIC, mode));
        add("generic_enlarge_field_mode_" + std::to_string(mode),
            configured(88, 72, 176, 144, RESAMPLE_GENERIC, mode));
    }

    // Windows the host supplies, and level above 30.
    add("window_mode_1_inside", writer(300, 200, 100, 75)
                                    .flag(f_window_override, 1)
                                    .set(f_window_mode, 1)
                                    .set(f_window_left, 50)
                                    .set(f_window_top, 30)
                                    .set(f_window_width, 200)
                                    .set(f_window_height, 150)
                                    .set_param(300, 200, 100, 75));
    add("window_mode_2_enlarging", writer(80, 60, 240, 180)
                                       .flag(f_window_override, 1)
                                       .set(f_window_mode, 2)
                                       .set(f_window_left, 17)
                                       .set(f_window_top, 9)
                                       .set(f_window_width, 161)
                                       .set(f_window_height, 121)
                                       .set_param(80, 60, 240, 180));
    add("level_31_large_window", writer(300, 300, 100, 100)
                                     .set(f_level, 31)
                                     .flag(f_window_override, 1)
                                     .set(f_window_mode, 2)
                                     .set(f_window_width, 250)
                                     .set(f_window_height, 250)
                                     .set_param(300, 300, 100, 100));
    add("level_40_enlarging", writer(60, 40, 300, 200).set(f_level, 40));
    add("window_at_far_corner",
        writer(300, 300, 50, 50).set(f_window_left, 299).set(f_window_top, 299));
    // Two calls on one context: resample() runs between the two set_param operations, and the
    // input's closing call runs after the second.
    add("window_mode_3_refused_then_called", writer(120, 90, 60, 45)
                                                 .flag(f_window_override, 1)
                                                 .set(f_window_mode, 3)
                                                 .set_param(120, 90, 60, 45)
                                                 .resample()
                                                 .flag(f_window_override, 0)
                                                 .set_param(120, 90, 60, 46));

    // Crop and pad.
    add("crop_window_left_8", writer(180, 144, 176, 144)
                                  .set(f_method, RESAMPLE_CROP)
                                  .set(f_window_left, 8)
                                  .set_param(360, 288, 352, 288));
    add("crop_odd_window_left", writer(180, 144, 176, 144)
                                    .set(f_method, RESAMPLE_CROP)
                                    .set(f_window_left, 3)
                                    .set(f_window_top, 1)
                                    .set_param(180, 144, 176, 142));
    // The context is created for reducing and only set_param asks for the larger output; the next
    // seed ends with the same sizes but is created with them.
    add("crop_pad_into_grey",
        writer(176, 144, 88, 72).set(f_method, RESAMPLE_CROP).set_param(88, 72, 176, 144));
    add("crop_enlarging_runs_layered", configured(88, 72, 176, 144, RESAMPLE_CROP));
    add("crop_two_frames_enlarging", configured(88, 72, 176, 144, RESAMPLE_CROP, 4));

    // The fixed kernels.
    add("dyadic_equal_sizes", configured(176, 144, 176, 144, RESAMPLE_DYADIC));
    add("dyadic_up_2", configured(88, 72, 176, 144, RESAMPLE_DYADIC));
    add("dyadic_up_8", configured(22, 18, 176, 144, RESAMPLE_DYADIC));
    add("dyadic_down_4", configured(176, 144, 44, 36, RESAMPLE_DYADIC));
    add("dyadic_down_8", configured(176, 144, 22, 18, RESAMPLE_DYADIC), fill_checker);
    // The dyadic method must leave the secondary planes alone even in this two-frame mode, and the
    // target checks that.
    add("dyadic_down_field_mode_4", configured(176, 144, 88, 72, RESAMPLE_DYADIC, 4));
    // The target ignores what set_param returns, so the closing call runs whatever the outcome.
    add("dyadic_refused_factor_3_then_called",
        writer(88, 72, 264, 216).set(f_method, RESAMPLE_DYADIC).set_param(88, 72, 264, 216));
    add("lanczos_up", configured(100, 50, 200, 100, RESAMPLE_LANCZOS));
    add("lanczos_up_odd", configured(88, 72, 175, 143, RESAMPLE_LANCZOS), fill_checker);
    add("lanczos_equal_sizes", configured(64, 48, 64, 48, RESAMPLE_LANCZOS));
    add("sixtap_up", configured(100, 50, 200, 100, RESAMPLE_SIXTAP));
    add("sixtap_up_odd", configured(88, 72, 175, 143, RESAMPLE_SIXTAP), fill_columns);
    add("sixtap_height_only", configured(176, 144, 176, 288, RESAMPLE_SIXTAP));

    // Fields written without set_param.
    add("unchecked_method_and_mode", writer(120, 90, 60, 45)
                                         .set(f_method, 9)
                                         .set(f_field_mode, -3)
                                         .flag(f_hi_progressive, 0)
                                         .flag(f_lo_is_field, 255));
    // The first call sees width -64, the second 121, one more than the input width of 120.
    add("unchecked_negative_window", writer(120, 90, 60, 45)
                                         .set(f_window_left, -7)
                                         .set(f_window_width, -64)
                                         .resample()
                                         .set(f_window_width, 121));
    // The sizes reduce while the flag says enlarging, a contradiction no set_param follows.
    add("unchecked_enlarging_flag", writer(120, 90, 60, 45).flag(f_enlarging, 1));
    add("unchecked_two_frames_lanczos",
        writer(60, 45, 120, 90).set(f_method, RESAMPLE_LANCZOS).set(f_field_mode, 5));
    return s;
}

}  // namespace

// Returns 2 for wrong usage, 1 at the first file that cannot be written, else 0. The directory
// must already exist, as fopen does not create it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    for (const seed_input& seed : seeds()) {
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // fclose belongs to the test because buffered bytes may fail to be written only at that
        // point.
        if (f == nullptr || std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), f) != seed.bytes.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
