// Fuzz target for the whole API: a context from dsp_resample_init, arbitrary
// writes to its control and derived fields, set_param calls with other sizes,
// then dsp_resample on planes of exactly the documented sizes.
//
// What must hold, whatever the input: no access outside the planes (each is
// its own heap block, so AddressSanitizer sees a single byte past either end),
// no undefined behaviour, the call returns 0 or -2, a refused call leaves the
// planes and the context byte for byte as they were, a successful one writes
// no context field but needs_scaling and touches the secondary buffers only
// in the two-frame field modes, the reported size is the requested one or
// that size rounded up to the alignment multiple, and the fast paths give
// exactly what the scalar reference gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/cpu_features.h"
#include "core/resample_call.h"
#include "dsp_resample.h"
#include "resample_input.h"

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define FUZZ_HAVE_MEMCHECK 1
#endif
#endif
#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#include <sanitizer/msan_interface.h>
#define FUZZ_HAVE_MSAN 1
#endif
#endif

using namespace dsp_internal;

namespace {

using namespace fuzz_input;

// Calls whose contract needs more luma bytes than this are skipped: large
// pictures cost run time without reaching new paths, and long thin ones
// (70000 x 1) still fit.
constexpr int64_t max_luma_bytes = int64_t{1} << 17;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "resample_fuzzer: %s\n", what);
    std::abort();
}

#define FUZZ_CHECK(cond, what) \
    do {                       \
        if (!(cond)) fail(what); \
    } while (0)

// One plane buffer of exactly `size` bytes. A zero-sized plane points one past
// the end of a one-byte block, so any access to it is reported.
struct exact_plane {
    std::unique_ptr<uint8_t[]> block;
    uint8_t* data = nullptr;
    size_t size = 0;

    explicit exact_plane(size_t n) : block(new uint8_t[n == 0 ? 1 : n]), size(n) {
        data = n == 0 ? block.get() + 1 : block.get();
    }
};

struct picture_set {
    // primary Y, U, V, then secondary Y, U, V
    std::unique_ptr<exact_plane> planes[6];
    yuv_picture descriptor{};
};

uint32_t next_random(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// What an input gives every call: the plane contents, the values written into
// the descriptor's ignored fields, and which fast-path level, if any, the call
// is compared with.
struct fill_inputs {
    uint32_t seed;
    uint8_t pattern;
    uint32_t descriptor_noise;
    uint8_t reference;
};

void fill_plane(exact_plane& plane, int64_t stride, uint8_t pattern, uint32_t& state) {
    if (plane.size == 0) return;
    switch (pattern % fill_count) {
        case fill_random:
            for (size_t i = 0; i < plane.size; i += 4) {
                const uint32_t r = next_random(state);
                const size_t n = plane.size - i < 4 ? plane.size - i : 4;
                std::memcpy(plane.data + i, &r, n);
            }
            return;
        case fill_zero: std::memset(plane.data, 0, plane.size); return;
        case fill_full: std::memset(plane.data, 255, plane.size); return;
        default: break;
    }
    // Alternating extremes: a checkerboard, or columns (the same in every row).
    const bool checker = pattern % fill_count == fill_checker;
    const size_t columns = static_cast<size_t>(stride);
    for (size_t row = 0; row * columns < plane.size; ++row) {
        uint8_t* line = plane.data + row * columns;
        const size_t odd = checker ? row & 1 : 0;
        for (size_t col = 0; col < columns; ++col) line[col] = ((col + odd) & 1) != 0 ? 255 : 0;
    }
}

size_t area_bytes(int64_t stride, int64_t rows) {
    return stride > 0 && rows > 0 ? static_cast<size_t>(stride * rows) : 0;
}

// The buffers a host allocates for the context's current sizes.
bool make_pictures(const resample_ctx& c, const fill_inputs& fill, picture_set& set) {
    const resample_geometry& g = c.geometry;
    const int64_t w = g.in_width > g.out_width ? g.in_width : g.out_width;
    const int64_t h = g.in_height > g.out_height ? g.in_height : g.out_height;
    if (area_bytes(w, h) > static_cast<size_t>(max_luma_bytes)) return false;
    uint32_t state = fill.seed | 1;
    yuv_plane* descriptors[] = {&set.descriptor.y, &set.descriptor.u, &set.descriptor.v};
    for (int i = 0; i < 6; ++i) {
        const int64_t stride = i % 3 == 0 ? w : w >> 1;
        const int64_t rows = i % 3 == 0 ? h : h >> 1;
        set.planes[i].reset(new exact_plane(area_bytes(stride, rows)));
        fill_plane(*set.planes[i], stride, fill.pattern, state);
        yuv_plane& d = *descriptors[i % 3];
        (i < 3 ? d.primary : d.secondary) = set.planes[i]->data;
        // The library ignores the descriptor's own stride and rows.
        d.stride = static_cast<int32_t>(fill.descriptor_noise);
        d.rows = static_cast<int32_t>(~fill.descriptor_noise);
    }
    return true;
}

struct plane_copies {
    std::unique_ptr<uint8_t[]> bytes[6];
};

plane_copies copy_planes(const picture_set& set) {
    plane_copies copies;
    for (int i = 0; i < 6; ++i) {
        const exact_plane& p = *set.planes[i];
        copies.bytes[i].reset(new uint8_t[p.size + 1]);
        if (p.size != 0) std::memcpy(copies.bytes[i].get(), p.data, p.size);
    }
    return copies;
}

bool plane_unchanged(const picture_set& set, const plane_copies& copies, int i) {
    const exact_plane& p = *set.planes[i];
    return p.size == 0 || std::memcmp(copies.bytes[i].get(), p.data, p.size) == 0;
}

#if !defined(FUZZ_HAVE_MEMCHECK) && !defined(FUZZ_HAVE_MSAN)
volatile uint32_t output_sink;
#endif

// Asks memcheck or MemorySanitizer, when present, whether every output byte
// is defined, and folds the bytes into a branch, so that a sample computed
// from memory nobody wrote (a nondeterministic output) is reported.
void use_outputs(const picture_set& set) {
    for (int i = 0; i < 6; ++i) {
        const exact_plane& p = *set.planes[i];
#ifdef FUZZ_HAVE_MEMCHECK
        if (p.size != 0 && VALGRIND_CHECK_MEM_IS_DEFINED(p.data, p.size) != 0) {
            fail("an output sample depends on uninitialised memory");
        }
#endif
#ifdef FUZZ_HAVE_MSAN
        if (p.size != 0) __msan_check_mem_is_initialized(p.data, p.size);
#endif
#if !defined(FUZZ_HAVE_MEMCHECK) && !defined(FUZZ_HAVE_MSAN)
        uint32_t sum = 0;
        for (size_t k = 0; k < p.size; ++k) sum = sum * 31 + p.data[k];
        if (sum == 0x5eed5eedu) output_sink = sum;
#endif
    }
}

// Field modes 4 and 5 are the only ones that use the secondary buffers, and
// only where a layered routine runs.
bool may_touch_secondary(const resample_ctx& c) {
    if (c.field_mode < 4 || c.method == RESAMPLE_DYADIC) return false;
    if (c.enlarging != 0 && (c.method == RESAMPLE_LANCZOS || c.method == RESAMPLE_SIXTAP)) {
        return false;
    }
    return true;
}

// The fast paths must give every byte, the reported size, the return code and
// needs_scaling exactly as the scalar reference does: the same call again on
// a copy of the context and of the planes, limited to `reference_flags` and
// `passes`.
void compare_with_reference(const unsigned char* ctx_before, const fill_inputs& fill,
                            uint32_t reference_flags, plane_passes passes, const resample_ctx& c,
                            const picture_set& set, int32_t rc, int32_t out_w, int32_t out_h) {
    resample_ctx reference;
    std::memcpy(&reference, ctx_before, sizeof reference);
    picture_set ref_set;
    make_pictures(reference, fill, ref_set);
    int32_t ref_w = -12345;
    int32_t ref_h = -12345;
    const int32_t ref_rc =
        dsp_resample_with_cpu(&reference, &ref_set.descriptor, &ref_w, &ref_h, reference_flags,
                              passes);
    FUZZ_CHECK(ref_rc == rc, "the fast paths and the reference return different codes");
    FUZZ_CHECK(ref_w == out_w && ref_h == out_h, "the fast paths report another size");
    FUZZ_CHECK(reference.needs_scaling == c.needs_scaling, "the fast paths set needs_scaling otherwise");
    for (int i = 0; i < 6; ++i) {
        const exact_plane& a = *set.planes[i];
        const exact_plane& b = *ref_set.planes[i];
        FUZZ_CHECK(a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0,
                   "the fast paths and the scalar reference differ");
    }
}

void resample_once(resample_ctx& c, const fill_inputs& fill) {
    picture_set set;
    if (!make_pictures(c, fill, set)) return;
    const plane_copies before = copy_planes(set);
    // Byte copies, so that padding compares as it is in memory.
    unsigned char ctx_before[sizeof c];
    std::memcpy(ctx_before, &c, sizeof c);
    const int32_t requested_w = c.geometry.out_width;
    const int32_t requested_h = c.geometry.out_height;

    int32_t out_w = -12345;
    int32_t out_h = -12345;
    int32_t rc = 0;
    bool threw = false;
    try {
        rc = dsp_resample(&c, &set.descriptor, &out_w, &out_h);
    } catch (const std::bad_alloc&) {
        threw = true;
    }

    // The call above used every fast path this CPU has; the reference byte
    // picks what it is compared with (nothing, the scalar whole-plane
    // reference, the SSE4.1 kernels).
    const bool whole_plane = fill.reference % 3 == 1;
    const uint32_t reference_flags = fill.reference % 3 == 2 ? cpu_flag_sse41 : 0;
    if (!threw && fill.reference % 3 != 0 &&
        (whole_plane || detect_cpu_features() != reference_flags)) {
        compare_with_reference(ctx_before, fill, reference_flags,
                               whole_plane ? plane_passes::whole_plane_reference
                                           : plane_passes::strips_where_possible,
                               c, set, rc, out_w, out_h);
    }

    if (threw || rc != 0) {
        FUZZ_CHECK(threw || rc == -2, "dsp_resample returned neither 0 nor -2");
        FUZZ_CHECK(std::memcmp(ctx_before, &c, sizeof c) == 0, "a refused call changed the context");
        for (int i = 0; i < 6; ++i) {
            FUZZ_CHECK(plane_unchanged(set, before, i), "a refused call changed a plane");
        }
        FUZZ_CHECK(out_w == -12345 && out_h == -12345, "a refused call reported a size");
        return;
    }

    FUZZ_CHECK(c.needs_scaling == 0 || c.needs_scaling == 1, "needs_scaling is not 0 or 1");
    const uint8_t needs_scaling = c.needs_scaling;
    c.needs_scaling = ctx_before[offsetof(resample_ctx, needs_scaling)];
    FUZZ_CHECK(std::memcmp(ctx_before, &c, sizeof c) == 0,
               "a call wrote a context field other than needs_scaling");
    c.needs_scaling = needs_scaling;
    if (!may_touch_secondary(c)) {
        for (int i = 3; i < 6; ++i) {
            FUZZ_CHECK(plane_unchanged(set, before, i), "a secondary buffer was touched");
        }
    }
    FUZZ_CHECK(out_w >= 1 && out_h >= 1, "a successful call reported a size below 1");
    // Reported: the requested size, or when reducing that size rounded up
    // to 16 columns and 16 or 32 rows.
    FUZZ_CHECK(out_w >= requested_w && int64_t{out_w} <= int64_t{requested_w} + 15,
               "reported width is neither requested nor aligned");
    FUZZ_CHECK(out_h >= requested_h && int64_t{out_h} <= int64_t{requested_h} + 31,
               "reported height is neither requested nor aligned");
    use_outputs(set);
}

struct ctx_deleter {
    void operator()(resample_ctx* c) const { dsp_resample_destroy(c); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reader in(data, size);
    const int32_t iw = in.init_size();
    const int32_t ih = in.init_size();
    const int32_t ow = in.init_size();
    const int32_t oh = in.init_size();
    std::unique_ptr<resample_ctx, ctx_deleter> ctx(dsp_resample_init(iw, ih, ow, oh));
    if (!ctx) return 0;

    // Operations first, their resample calls deferred until the fill bytes
    // at the end are known.
    struct op_record {
        uint8_t code;
        uint8_t index;
        int32_t values[4];
    };
    op_record ops[max_ops];
    int op_total = 0;
    while (op_total < max_ops && !in.done()) {
        op_record& op = ops[op_total];
        op.code = in.u8() % op_count;
        if (op.code == op_end) break;
        switch (op.code) {
            case op_write_i32:
                op.index = in.u8();
                op.values[0] = in.value();
                break;
            case op_write_u8:
                op.index = in.u8();
                op.values[0] = in.u8();
                break;
            case op_set_param:
                for (int32_t& v : op.values) v = in.size();
                break;
            default: break;
        }
        ++op_total;
    }
    fill_inputs fill{};
    fill.seed = in.u32();
    fill.pattern = in.u8();
    fill.descriptor_noise = in.u32();
    fill.reference = in.u8();

    resample_ctx& c = *ctx;
    int calls = 0;
    for (int i = 0; i < op_total; ++i) {
        const op_record& op = ops[i];
        switch (op.code) {
            case op_write_i32: i32_at(c, op.index) = op.values[0]; break;
            case op_write_u8: u8_at(c, op.index) = static_cast<uint8_t>(op.values[0]); break;
            case op_set_param:
                dsp_resample_set_param(&c, op.values[0], op.values[1], op.values[2], op.values[3]);
                break;
            default: {
                // A run of calls on one context reaches nothing new after a
                // few, but costs as much as the first.
                if (++calls > max_calls) break;
                fill_inputs each = fill;
                each.seed += static_cast<uint32_t>(i);
                resample_once(c, each);
                break;
            }
        }
    }
    resample_once(c, fill);
    return 0;
}
