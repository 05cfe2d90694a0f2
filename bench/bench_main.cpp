// dsp_bench: whole resampling calls against the floor of a memcpy, our own
// scalar path and the peer libraries found at build time, all in one run,
// single-threaded, on the same generated picture. Prints one table.
//
//   dsp_bench [--job TEXT] [--min-time SECONDS] [--min-frames N] [--ours-only] [--levels]
//             [--sequential]
//
// --job runs only the jobs whose label contains TEXT (a label ending in
// TEXT when TEXT ends in '$'); --ours-only leaves out the scalar path and
// the peers, for quick A/B runs of two builds; --levels adds a row for each
// fast level this machine runs (sse4.1, avx2, ...), timed in turn with the
// detected one; --sequential times each implementation in a loop of its own
// instead of taking their frames in turn, as earlier versions did.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "core/resample_call.h"
#include "dsp_resample.h"
#include "frame_timing.h"
#include "peers.h"
#include "scene.h"

using namespace dsp_internal;

namespace {

struct job {
    int in_width, in_height, out_width, out_height;
    int method;
    int field_mode;
    // The input is flushed from the caches before each frame, as a frame
    // that a reader thread has just written reaches a worker.
    bool cold = false;
};

const job jobs[] = {
    {1920, 1080, 960, 540, RESAMPLE_GENERIC, 0},
    {960, 540, 1920, 1080, RESAMPLE_GENERIC, 0},
    {1920, 1080, 1280, 720, RESAMPLE_GENERIC, 0},
    {1280, 720, 1920, 1080, RESAMPLE_GENERIC, 0},
    {3840, 2160, 1920, 1080, RESAMPLE_GENERIC, 0},
    {352, 288, 704, 576, RESAMPLE_GENERIC, 0},
    {704, 576, 352, 288, RESAMPLE_GENERIC, 0},
    {352, 288, 704, 576, RESAMPLE_DYADIC, 0},
    {704, 576, 352, 288, RESAMPLE_DYADIC, 0},
    {1280, 720, 1920, 1080, RESAMPLE_LANCZOS, 0},
    {1280, 720, 1920, 1080, RESAMPLE_SIXTAP, 0},
    {1920, 1080, 960, 540, RESAMPLE_GENERIC, 1},
    {1920, 1080, 960, 540, RESAMPLE_GENERIC, 4},
    // The ratios users ask for, beside the exact ones above.
    {1920, 1080, 1440, 810, RESAMPLE_GENERIC, 0},
    {1920, 1080, 1600, 900, RESAMPLE_GENERIC, 0},
    {1920, 1080, 1264, 720, RESAMPLE_GENERIC, 0},
    {1280, 720, 854, 480, RESAMPLE_GENERIC, 0},
    {960, 540, 1366, 768, RESAMPLE_GENERIC, 0},
    // Pictures larger than the caches.
    {3840, 2160, 2560, 1440, RESAMPLE_GENERIC, 0},
    {7680, 4320, 3840, 2160, RESAMPLE_GENERIC, 0},
    // Two progressive frames into one interlaced frame, either field first.
    {1920, 1080, 960, 540, RESAMPLE_GENERIC, 5},
    // The fixed-kernel enlargers from a small picture, and 2:1 by the dyadic
    // method beside the generic one above.
    {960, 540, 1920, 1080, RESAMPLE_LANCZOS, 0},
    {960, 540, 1920, 1080, RESAMPLE_SIXTAP, 0},
    {1920, 1080, 960, 540, RESAMPLE_DYADIC, 0},
    {1920, 1080, 960, 540, RESAMPLE_GENERIC, 0, true},
    // The dyadic 2:1 beside the generic one where memory sets the pace.
    {3840, 2160, 1920, 1080, RESAMPLE_DYADIC, 0},
    {1920, 1080, 960, 540, RESAMPLE_DYADIC, 0, true},
};

std::string label(const job& j) {
    std::string s = std::to_string(j.in_width) + "x" + std::to_string(j.in_height) + " -> " +
                    std::to_string(j.out_width) + "x" + std::to_string(j.out_height) + " m" +
                    std::to_string(j.method);
    if (j.field_mode != 0) s += " field " + std::to_string(j.field_mode);
    if (j.cold) s += " cold";
    return s;
}

// Field mode 4 reads two progressive frames.
int input_frames(const job& j) { return j.field_mode >= 4 ? 2 : 1; }

size_t picture_bytes(int width, int height) {
    return size_t(width) * height + 2 * size_t(width / 2) * (height / 2);
}

// The host's buffers for one call: per frame the job reads, Y, U and V sized
// by the library's buffer contract (stride the larger width), input at the
// top-left. A one-frame job has no second buffers, as the call needs none.
struct host_picture {
    int stride[3];
    int rows[3];
    std::vector<uint8_t> planes[2][3];

    host_picture(const job& j) {
        const int w = std::max(j.in_width, j.out_width), h = std::max(j.in_height, j.out_height);
        for (int p = 0; p < 3; ++p) {
            stride[p] = p == 0 ? w : w >> 1;
            rows[p] = p == 0 ? h : h >> 1;
            for (int f = 0; f < input_frames(j); ++f) {
                planes[f][p].assign(size_t(stride[p]) * rows[p], 0);
            }
        }
    }
    yuv_picture descriptor() {
        yuv_picture pic{};
        yuv_plane* out[] = {&pic.y, &pic.u, &pic.v};
        for (int p = 0; p < 3; ++p) {
            *out[p] = {stride[p], rows[p], planes[0][p].data(), planes[1][p].data()};
        }
        return pic;
    }
};

// Writes a buffer well beyond the last-level cache, so that whatever was
// cached before (the input just copied into place) comes from memory again.
void evict_caches() {
    static std::vector<uint8_t> sweep(size_t{192} << 20);
    static uint8_t value = 0;
    std::memset(sweep.data(), ++value, sweep.size());
}

struct aligned_free {
    void operator()(uint8_t* p) const { std::free(p); }
};
using aligned_bytes = std::unique_ptr<uint8_t, aligned_free>;

aligned_bytes allocate_aligned(size_t n) {
    return aligned_bytes(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64)));
}

ptrdiff_t align64(int n) { return (n + 63) / 64 * 64; }

// A picture for the peers: separate buffers with strides padded to 64
// bytes, which zimg requires and which all of them handle best.
struct peer_picture {
    int width, height;
    ptrdiff_t stride[3];
    aligned_bytes planes[3];

    peer_picture(int w, int h) : width(w), height(h) {
        for (int p = 0; p < 3; ++p) {
            stride[p] = align64(p == 0 ? w : w / 2);
            planes[p] = allocate_aligned(size_t(stride[p]) * (p == 0 ? h : h / 2));
        }
    }
    // The whole picture (row_step 1) or one field of it (row_step 2).
    peer_image view(int first_row, int row_step) const {
        peer_image v{};
        for (int p = 0; p < 3; ++p) {
            v.plane[p] = planes[p].get() + first_row * stride[p];
            v.stride[p] = stride[p] * row_step;
        }
        v.width = width;
        v.height = height / row_step;
        return v;
    }
};

// How a peer does the same work as our call: the geometry of each of its
// scales and which frame and field each reads and writes. A field mode 1
// call reduces each field of the frame on its own; a field mode 4 call
// makes each field of the output from one whole input frame.
struct peer_pass {
    int src_frame, src_first_row, src_row_step, dst_first_row, dst_row_step;
};
struct peer_plan {
    peer_geometry geometry;
    std::vector<peer_pass> passes;
};

peer_plan plan_for_peers(const job& j) {
    if (j.field_mode == 1) {
        return {{j.in_width, j.in_height / 2, j.out_width, j.out_height / 2},
                {{0, 0, 2, 0, 2}, {0, 1, 2, 1, 2}}};
    }
    if (j.field_mode >= 4) {
        return {{j.in_width, j.in_height, j.out_width, j.out_height / 2},
                {{0, 0, 1, 0, 2}, {1, 0, 1, 1, 2}}};
    }
    return {{j.in_width, j.in_height, j.out_width, j.out_height}, {{0, 0, 1, 0, 1}}};
}

struct row {
    std::string implementation;
    bool available;
    double ms;
};

struct job_result {
    std::string label;
    std::vector<row> rows;
    std::string note;
};

class job_runner {
  public:
    job_runner(const job& j, const timing_settings& t, bool ours_only, bool each_level,
               bool sequential)
        : j_(j),
          timing_(t),
          ours_only_(ours_only),
          each_level_(each_level),
          sequential_(sequential),
          pristine_(j) {
        for (int f = 0; f < input_frames(j); ++f) {
            paint_scene(pristine_.planes[f][0].data(), pristine_.stride[0],
                        pristine_.planes[f][1].data(), pristine_.planes[f][2].data(),
                        pristine_.stride[1], j.in_width, j.in_height, f);
        }
    }

    // The implementations' frames are taken in turn (ours, the peers, one
    // frame each, round after round), so that a change in the machine's load
    // touches all of them alike and the ratios of one run hold even where
    // the absolute times drift. Each implementation has buffers of its own,
    // so each finds its input as a decoder leaves a frame of its pool: just
    // written, into memory that the rest of the round (the other
    // implementations' frames) has pushed out of the caches. Buffers shared
    // with the case before were still in the caches when the input was
    // copied in, so more of it stayed there: a case that followed another on
    // the same buffers gained (our two-frame calls by a third), the first
    // of a group lost. The memcpy floor is timed on its own, its buffers
    // kept warm by its own frames (between other implementations' frames it
    // would write to memory the caches had given up, and the floor would
    // rise); so is the scalar path, far slower. Our call is also timed on
    // its own, as the floor is, for the ratio to the floor ("dsp_resample
    // alone": the input copied into the buffers the call before used).
    job_result run() {
        job_result r{label(j_), {}, {}};
        const timed_case floor = memcpy_case();
        r.rows.push_back({floor.name, true, median_frame_ms(floor.prepare, floor.frame, timing_)});
        std::vector<timed_case> cases;
        const bool ours = add_ours(r, cases);
        if (!ours_only_) add_peers(cases);
        std::vector<double> ms;
        if (sequential_) {
            for (const timed_case& c : cases) {
                ms.push_back(median_frame_ms(c.prepare, c.frame, timing_));
            }
        } else {
            ms = median_frame_ms_in_turn(cases, timing_);
        }
        for (size_t i = 0; i < cases.size(); ++i) {
            r.rows.push_back({cases[i].name, true, ms[i]});
            // Ours alone and the scalar row follow ours and the levels,
            // before the peers.
            if (cases[i].name.rfind("dsp_resample", 0) == 0 &&
                (i + 1 == cases.size() || cases[i + 1].name.rfind("dsp_resample", 0) != 0) &&
                !ours_only_) {
                r.rows.push_back({"dsp_resample alone", ours,
                                  ours ? median_frame_ms(cases[0].prepare, cases[0].frame, timing_)
                                       : 0});
                r.rows.push_back({"dsp_resample scalar", ours, ours ? time_scalar() : 0});
            }
        }
        if (!ours) {
            r.rows.insert(r.rows.begin() + 1, {"dsp_resample", false, 0});
            if (!ours_only_) {
                r.rows.insert(r.rows.begin() + 2, {"dsp_resample alone", false, 0});
                r.rows.insert(r.rows.begin() + 3, {"dsp_resample scalar", false, 0});
            }
        }
        if (ctx_ != nullptr) dsp_resample_destroy(ctx_);
        ctx_ = nullptr;
        return r;
    }

  private:
    void restore_host_input(host_picture& picture) {
        for (int f = 0; f < input_frames(j_); ++f)
            for (int p = 0; p < 3; ++p) picture.planes[f][p] = pristine_.planes[f][p];
        if (j_.cold) evict_caches();
    }

    // One copy of as many bytes as the call reads and writes, from a buffer
    // that holds the input.
    timed_case memcpy_case() {
        const size_t in = input_frames(j_) * picture_bytes(j_.in_width, j_.in_height);
        const size_t total = in + picture_bytes(j_.out_width, j_.out_height);
        copy_input_.clear();
        for (int f = 0; f < input_frames(j_); ++f)
            for (int p = 0; p < 3; ++p) {
                const int w = p == 0 ? j_.in_width : j_.in_width / 2;
                const int h = p == 0 ? j_.in_height : j_.in_height / 2;
                for (int y = 0; y < h; ++y) {
                    const uint8_t* line =
                        pristine_.planes[f][p].data() + size_t(y) * pristine_.stride[p];
                    copy_input_.insert(copy_input_.end(), line, line + w);
                }
            }
        copy_src_.assign(total, 0);
        copy_dst_.assign(total, 0);
        return {"memcpy of input + output",
                [this] {
                    std::memcpy(copy_src_.data(), copy_input_.data(), copy_input_.size());
                    if (j_.cold) evict_caches();
                },
                [this] { std::memcpy(copy_dst_.data(), copy_src_.data(), copy_src_.size()); }};
    }

    int32_t call(host_picture& picture, uint32_t cpu_flags) {
        yuv_picture pic = picture.descriptor();
        int32_t ow = 0, oh = 0;
        return dsp_resample_with_cpu(ctx_, &pic, &ow, &oh, cpu_flags);
    }

    // A picture for one of our cases, alive as long as the runner.
    host_picture& own_picture() {
        ours_pictures_.push_back(std::make_unique<host_picture>(j_));
        return *ours_pictures_.back();
    }

    double time_scalar() {
        host_picture& picture = *ours_pictures_.front();
        return median_frame_ms([this, &picture] { restore_host_input(picture); },
                               [this, &picture] { call(picture, 0); }, timing_);
    }

    // Ours with the detected fast paths (and, with --levels, every fast
    // level the machine runs); false, with a note, when the library refuses
    // the job.
    bool add_ours(job_result& r, std::vector<timed_case>& cases) {
        ctx_ = dsp_resample_init(j_.in_width, j_.in_height, j_.out_width, j_.out_height);
        if (ctx_ == nullptr) {
            r.note = "dsp_resample_init refused the sizes";
            return false;
        }
        ctx_->method = j_.method;
        ctx_->field_mode = j_.field_mode;
        const int32_t set =
            dsp_resample_set_param(ctx_, j_.in_width, j_.in_height, j_.out_width, j_.out_height);
        // One checked call of each path first: both must serve the job and
        // give the same bytes.
        host_picture& checked = own_picture();
        restore_host_input(checked);
        const int32_t rc = set == 0 ? call(checked, 0) : set;
        const host_picture scalar_out = checked;
        restore_host_input(checked);
        const int32_t rc_fast = set == 0 ? call(checked, detect_cpu_features()) : set;
        if (rc != 0 || rc_fast != 0) {
            r.note = set != 0 ? "dsp_resample_set_param returns " + std::to_string(set)
                              : "dsp_resample returns " + std::to_string(rc != 0 ? rc : rc_fast);
            return false;
        }
        for (int f = 0; f < 2; ++f)
            for (int p = 0; p < 3; ++p)
                if (scalar_out.planes[f][p] != checked.planes[f][p])
                    r.note = "FAST PATH DIFFERS FROM THE SCALAR PATH";
        cases.push_back({"dsp_resample", [this, &checked] { restore_host_input(checked); },
                         [this, &checked] {
                             yuv_picture pic = checked.descriptor();
                             int32_t ow = 0, oh = 0;
                             dsp_resample(ctx_, &pic, &ow, &oh);
                         }});
        for (const cpu_level& level : cpu_levels) {
            if (!each_level_ || level.flags == 0 ||
                !cpu_level_runs_on(level, detect_cpu_features())) {
                continue;
            }
            host_picture& picture = own_picture();
            cases.push_back({std::string("dsp_resample ") + level.name,
                             [this, &picture] { restore_host_input(picture); },
                             [this, &picture, flags = level.flags] { call(picture, flags); }});
        }
        return true;
    }

    void add_peers(std::vector<timed_case>& cases) {
        peers_ = plan_for_peers(j_);
        methods_.clear();
        auto add = [this](std::vector<peer_method> more) {
            for (peer_method& m : more) methods_.push_back(std::move(m));
        };
#ifdef DSP_BENCH_HAVE_ZIMG
        add(zimg_methods(peers_.geometry));
#endif
#ifdef DSP_BENCH_HAVE_SWSCALE
        add(swscale_methods(peers_.geometry));
#endif
#ifdef DSP_BENCH_HAVE_LIBYUV
        add(libyuv_methods(peers_.geometry));
#endif
        (void)add;
        for (const peer_method& m : methods_) {
            peer_buffers_.push_back(std::make_unique<peer_buffers>());
            peer_buffers& b = *peer_buffers_.back();
            for (int f = 0; f < input_frames(j_); ++f) {
                b.src.push_back(std::make_unique<peer_picture>(j_.in_width, j_.in_height));
            }
            b.dst = std::make_unique<peer_picture>(j_.out_width, j_.out_height);
            cases.push_back(
                {m.name, [this, &b] { load_peer_input(b); },
                 [this, &m, &b] {
                     for (const peer_pass& pass : peers_.passes) {
                         m.scale(b.src[pass.src_frame]->view(pass.src_first_row, pass.src_row_step),
                                 b.dst->view(pass.dst_first_row, pass.dst_row_step));
                     }
                 }});
        }
    }

    // A peer method's own input frames and output.
    struct peer_buffers {
        std::vector<std::unique_ptr<peer_picture>> src;
        std::unique_ptr<peer_picture> dst;
    };

    void load_peer_input(peer_buffers& b) {
        for (int f = 0; f < input_frames(j_); ++f) {
            for (int p = 0; p < 3; ++p) {
                const int w = p == 0 ? j_.in_width : j_.in_width / 2;
                const int h = p == 0 ? j_.in_height : j_.in_height / 2;
                for (int y = 0; y < h; ++y) {
                    std::memcpy(b.src[f]->planes[p].get() + y * b.src[f]->stride[p],
                                pristine_.planes[f][p].data() + size_t(y) * pristine_.stride[p],
                                size_t(w));
                }
            }
        }
        if (j_.cold) evict_caches();
    }

    job j_;
    timing_settings timing_;
    bool ours_only_;
    bool each_level_;
    bool sequential_;
    host_picture pristine_;
    std::vector<std::unique_ptr<host_picture>> ours_pictures_;
    resample_ctx* ctx_ = nullptr;
    std::vector<uint8_t> copy_input_, copy_src_, copy_dst_;
    peer_plan peers_;
    std::vector<peer_method> methods_;
    std::vector<std::unique_ptr<peer_buffers>> peer_buffers_;
};

std::string cpu_names(uint32_t flags) {
    std::string s;
    for (const cpu_level& level : cpu_levels) {
        if (level.flags != 0 && cpu_level_runs_on(level, flags)) s = level.name;
    }
    return s.empty() ? "none (scalar only)" : s;
}

bool label_matches(const std::string& text, const std::string& only) {
    if (only.empty()) return true;
    if (only.back() == '$') {
        const std::string tail = only.substr(0, only.size() - 1);
        return text.size() >= tail.size() &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    return text.find(only) != std::string::npos;
}

void print_table(const std::vector<job_result>& results) {
    std::printf("%-34s %-28s %10s %10s\n", "job", "implementation", "ms/frame", "ours/impl");
    for (const job_result& r : results) {
        const row& ours = r.rows[1];
        bool first = true;
        for (const row& x : r.rows) {
            const char* job_text = first ? r.label.c_str() : "";
            first = false;
            if (!x.available) {
                std::printf("%-34s %-28s %10s %10s\n", job_text, x.implementation.c_str(), "n/a",
                            "n/a");
                continue;
            }
            if (ours.available) {
                std::printf("%-34s %-28s %10.3f %10.2f\n", job_text, x.implementation.c_str(), x.ms,
                            ours.ms / x.ms);
            } else {
                std::printf("%-34s %-28s %10.3f %10s\n", job_text, x.implementation.c_str(), x.ms,
                            "n/a");
            }
        }
        if (!r.note.empty()) std::printf("%-34s (%s)\n", "", r.note.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    timing_settings timing;
    std::string only;
    bool ours_only = false;
    bool each_level = false;
    bool sequential = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--job" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--min-time" && i + 1 < argc) {
            timing.min_seconds = std::atof(argv[++i]);
        } else if (arg == "--min-frames" && i + 1 < argc) {
            timing.min_frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--ours-only") {
            ours_only = true;
        } else if (arg == "--levels") {
            each_level = true;
        } else if (arg == "--sequential") {
            sequential = true;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--job TEXT] [--min-time SECONDS] [--min-frames N] [--ours-only] "
                "[--levels] [--sequential]\n",
                argv[0]);
            return 2;
        }
    }
    std::printf(
        "dsp_bench: single thread; median ms per frame over at least %d frames and %.2f s "
        "after %d warm-up frames.\n",
        timing.min_frames, timing.min_seconds, timing.warmup_frames);
    std::printf("fast paths in use: %s. ours/impl below 1 means dsp_resample is faster.\n",
                cpu_names(detect_cpu_features()).c_str());
    std::printf("peers: %s\n\n", DSP_BENCH_PEERS);
    std::fflush(stdout);
    std::vector<job_result> results;
    for (const job& j : jobs) {
        if (!label_matches(label(j), only)) continue;
        job_runner runner(j, timing, ours_only, each_level, sequential);
        results.push_back(runner.run());
    }
    print_table(results);
    return 0;
}
