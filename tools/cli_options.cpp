/*
 * Turns the command line into a tool_options value or ends in fail_usage with a message naming the
 * bad argument. The helpers each convert one kind of text, and parse_options walks the arguments,
 * brings every spelling of an option to one form and passes its value to the matching helper.
 * Checks that need the whole line, such as the number of paths and the output format, wait until
 * the loop is done. The helpers have no return after fail_usage, so they depend on it not coming
 * back.
 */
#include "cli_options.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp_resample.h"
#include "named_sizes.h"
#include "tool_failure.h"

namespace {

bool parse_int(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // At most 12 characters, sign included, always fit a long long, so strtoll cannot overflow and
    // its range error needs no check.
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Something left after the digits refuses the text, so "12x" fails, and so does a lone "-",
    // where nothing is converted. value is written only on success.
    if (*end != '\0' || text[0] == '+' || v < low || v > high) return false;
    value = v;
    return true;
}

// Empty parts are kept and the result has at least one entry: "320x" gives "320" and "", and the
// empty one is then refused by parse_int. Callers can thus check the form by counting parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // The last part runs to the end of the text, which substr expresses with npos as its
        // length.
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

bool parse_dimension(const std::string& text, bool allow_keep, int32_t& value) {
    int64_t v = 0;
    // These two are caught before parse_int, whose lower bound of 1 would refuse them. parse_size
    // depends on the stored constants being negative to tell them from real sizes.
    if (allow_keep && (text == "-1" || text == "-2")) {
        value = text == "-1" ? keep_aspect : keep_aspect_even;
        return true;
    }
    if (!parse_int(text, 1, y4m_max_dimension, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// WxH or a size name; with allow_keep one of the two may be -1 or -2.
picture_size parse_size(const std::string& option, const std::string& text, bool allow_keep) {
    picture_size size;
    // Names are tried first, so one that contains an x is not split by mistake.
    if (named_size(text, size.width, size.height)) return size;
    const std::vector<std::string> parts = split(text, 'x');
    // The order matters: the part count guards the indexing, and the later tests read sizes
    // already parsed. "-1x-2" fails because no side is a real number. The area is checked only
    // when both sides are known, and is computed in 64 bits so that the product cannot overflow an
    // int32_t.
    const bool ok = parts.size() == 2 && parse_dimension(parts[0], allow_keep, size.width) &&
                    parse_dimension(parts[1], allow_keep, size.height) &&
                    (size.width > 0 || size.height > 0) &&
                    (size.width < 0 || size.height < 0 ||
                     int64_t{size.width} * size.height <= y4m_max_luma_samples);
    if (!ok)
        fail_usage(option + ": bad size '" + text + "' (expected WxH, 1 to " +
                   std::to_string(y4m_max_dimension) + " each, at most " +
                   std::to_string(y4m_max_luma_samples) + " samples" +
                   (allow_keep ? "; -1 or -2 for one of them keeps the display aspect" : "") +
                   "; or a name: " + named_size_list() + ")");
    return size;
}

window_rect parse_window(const std::string& text) {
    const std::vector<std::string> parts = split(text, ',');
    int64_t v[4] = {};
    bool ok = parts.size() == 4;
    // A wrong part count leaves ok false, so the loop never indexes a missing part. The first two
    // values may be 0 and the last two start at 1. The rectangle is not compared with a picture
    // here, as no size is known yet.
    for (size_t i = 0; ok && i < 4; ++i)
        ok = parse_int(parts[i], i < 2 ? 0 : 1, y4m_max_dimension, v[i]);
    if (!ok)
        fail_usage("--window: bad window '" + text +
                   "' (expected L,T,W,H with L, T >= 0 and W, H >= 1)");
    return window_rect{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                       static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
}

y4m_ratio parse_ratio(const std::string& option, const std::string& text) {
    std::vector<std::string> parts = split(text, ':');
    // The slash is tried only when there was no colon, and a single number gets a denominator of
    // 1: "25" becomes 25:1 and "30000/1001" becomes 30000:1001. "1:2:3" has three parts and is
    // refused.
    if (parts.size() == 1) parts = split(text, '/');
    if (parts.size() == 1) parts.push_back("1");
    int64_t n = 0, d = 0;
    if (parts.size() != 2 || !parse_int(parts[0], 1, INT32_MAX, n) ||
        !parse_int(parts[1], 1, INT32_MAX, d))
        fail_usage(option + ": bad ratio '" + text + "' (expected N:D, both positive)");
    return y4m_ratio{static_cast<int32_t>(n), static_cast<int32_t>(d)};
}

int32_t parse_method(const std::string& text) {
    static const struct {
        const char* name;
        int32_t method;
    } methods[] = {{"generic", RESAMPLE_GENERIC},
                   {"dyadic", RESAMPLE_DYADIC},
                   {"crop", RESAMPLE_CROP},
                   {"lanczos", RESAMPLE_LANCZOS},
                   {"sixtap", RESAMPLE_SIXTAP}};
    // Names have to match exactly, in lower case and in full.
    for (const auto& m : methods)
        if (text == m.name) return m.method;
    fail_usage("--method: unknown method '" + text +
               "' (expected generic, dyadic, crop, lanczos or sixtap)");
}

field_order parse_interlace(const std::string& text) {
    if (text == "p" || text == "progressive") return field_order::progressive;
    if (text == "t" || text == "tff" || text == "top") return field_order::top_first;
    if (text == "b" || text == "bff" || text == "bottom") return field_order::bottom_first;
    fail_usage("--interlace: unknown value '" + text + "' (expected progressive, tff or bff)");
}

// Short options that take a value; the rest are flags.
bool short_takes_value(char c) { return c == 's' || c == 'm' || c == 'j'; }

bool ends_with(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length is compared first, since the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

// Reads argv from index 0, so the caller passes the arguments without the program name. Options
// and paths may be mixed freely, and a repeated option overwrites its earlier value.
tool_options parse_options(int argc, const char* const* argv) {
    tool_options o;
    std::vector<std::string> positional;
    bool options_done = false;
    bool want_y4m = false, want_raw = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is a path and not an option, and so is an empty argument. After "--"
        // everything is a path, which allows file names that begin with a dash.
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // "--name=value" and "--name value" are the same; so are "-s320x180"
        // and "-s 320x180". Bundled flags ("-qv") are taken one by one, the
        // last of them may take a value ("-qj4", "-qj 4").
        std::string inline_value;
        bool has_inline = false;
        if (arg.compare(0, 2, "--") == 0) {
            // Only the first equals sign splits, so a value may contain further ones.
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_inline = true;
            }
        } else if (arg.size() > 2) {
            size_t pos = 1;
            // Stops at the last letter or at one that takes a value. In "-qj4" the q is handled
            // here, j stops the loop, "4" becomes the inline value and arg becomes "-j". In "-qv"
            // the v is left over and goes through the long chain below like a separate "-v".
            while (pos + 1 < arg.size() && !short_takes_value(arg[pos])) {
                const char c = arg[pos];
                if (c == 'h')
                    o.help = true;
                else if (c == 'q')
                    o.quiet = true;
                else if (c == 'v')
                    o.verbose = true;
                else
                    fail_usage("unknown option '-" + std::string(1, c) + "' in '" + arg + "'");
                ++pos;
            }
            if (pos + 1 < arg.size()) {
                inline_value = arg.substr(pos + 1);
                has_inline = true;
            }
            arg = "-" + std::string(1, arg[pos]);
            if (has_inline && !short_takes_value(arg[1]))
                fail_usage("unknown option '" + std::string(argv[i]) + "'");
        }
        // Call this at most once for each option, because without an inline value it moves i past
        // the next argument. That argument is taken as it is, even with a leading dash, which
        // "--size -1x720" needs.
        auto value = [&]() -> std::string {
            if (has_inline) return inline_value;
            if (i + 1 >= argc) fail_usage(arg + " needs a value");
            return argv[++i];
        };
        // Refuses forms such as "--quiet=1", whose value would otherwise be dropped without a
        // word.
        auto flag = [&]() {
            if (has_inline) fail_usage(arg + " takes no value");
        };
        auto count = [&](int64_t low) {
            int64_t n = 0;
            const std::string text = value();
            // The upper bound has twelve digits, the longest text parse_int accepts.
            if (!parse_int(text, low, INT64_C(999999999999), n))
                fail_usage(arg + ": bad frame count '" + text + "' (" + std::to_string(low) +
                           " or more)");
            return n;
        };
        if (arg == "-h" || arg == "--help") {
            flag();
            o.help = true;
        } else if (arg == "--version") {
            flag();
            o.version = true;
        } else if (arg == "-s" || arg == "--size") {
            // Only the output size may leave one side to the display aspect; --input-size passes
            // false because it describes data that already exists.
            o.size_asked = parse_size(arg, value(), true);
            o.have_size = true;
        } else if (arg == "-m" || arg == "--method") {
            o.method = parse_method(value());
        } else if (arg == "--window") {
            o.window = parse_window(value());
            o.have_window = true;
        } else if (arg == "--level") {
            int64_t level = 0;
            const std::string text = value();
            if (!parse_int(text, min_level, max_level, level))
                fail_usage("--level: bad level '" + text + "' (expected " +
                           std::to_string(min_level) + " to " + std::to_string(max_level) +
                           ": 0 keeps the fixed sub-sample precision, 31 fits it to the "
                           "picture sizes)");
            o.level = static_cast<int32_t>(level);
        } else if (arg == "--field-mode") {
            const std::string text = value();
            // A name or a number is accepted; field_given records that the user chose, so a value
            // equal to the default can still be told from no choice.
            if (!parse_field_request(text, o.field))
                fail_usage("--field-mode: unknown mode '" + text + "' (expected " +
                           field_mode_names() + ", or 0 to 5)");
            o.field_given = true;
        } else if (arg == "--in-siting" || arg == "--out-siting") {
            const std::string text = value();
            chroma_siting s;
            // Both options share the parsing, and s is copied to its side only after it succeeded.
            if (!parse_siting_name(text, s))
                fail_usage(arg + ": unknown siting '" + text +
                           "' (expected center, left, topleft, top, bottomleft, bottom, "
                           "or a Y4M tag: 420jpeg, 420mpeg2, 420paldv)");
            if (arg == "--in-siting") {
                o.in_siting = s;
                o.have_in_siting = true;
            } else {
                o.out_siting = s;
                o.have_out_siting = true;
            }
        } else if (arg == "--input-size") {
            o.input_size = parse_size(arg, value(), false);
            o.have_input_size = true;
        } else if (arg == "--interlace") {
            o.interlace = parse_interlace(value());
            o.have_interlace = true;
        } else if (arg == "--rate") {
            o.rate = parse_ratio(arg, value());
            o.have_rate = true;
        } else if (arg == "--sar") {
            o.aspect = parse_ratio(arg, value());
            o.have_aspect = true;
        } else if (arg == "--generate") {
            std::string error;
            // The parser fills in error, and the option's name is put before it here.
            if (!parse_generator_params(value(), o.generator, error))
                fail_usage("--generate: " + error);
            o.generate = true;
        } else if (arg == "--y4m") {
            flag();
            // The two format flags are only noted here, so that a conflict is found whichever
            // comes first.
            want_y4m = true;
        } else if (arg == "--raw") {
            flag();
            want_raw = true;
        } else if (arg == "--start") {
            // Skipping no frames is valid, but a limit of 0 frames is not, hence the different
            // lower bounds.
            o.start_frame = count(0);
        } else if (arg == "--frames") {
            o.frame_limit = count(1);
        } else if (arg == "--keep-aligned") {
            flag();
            o.keep_aligned = true;
        } else if (arg == "--single-call") {
            flag();
            o.single_call = true;
        } else if (arg == "-j" || arg == "--threads") {
            int64_t n = 0;
            const std::string text = value();
            if (!parse_int(text, 1, 256, n))
                fail_usage(arg + ": bad thread count '" + text + "' (1 to 256)");
            o.threads = static_cast<int>(n);
        } else if (arg == "--progress") {
            flag();
            o.progress = progress_mode::always;
        } else if (arg == "-q" || arg == "--quiet") {
            flag();
            o.quiet = true;
        } else if (arg == "-v" || arg == "--verbose") {
            flag();
            o.verbose = true;
        } else if (arg == "--stats") {
            flag();
            o.stats = true;
        } else {
            fail_usage("unknown option '" + arg + "'");
        }
    }
    // Help and version need no paths, so they return before the checks below. The paths are still
    // empty at this point, and a bad option anywhere on the line has already failed.
    if (o.help || o.version) return o;
    if (want_y4m && want_raw) fail_usage("--y4m and --raw contradict each other");
    // With --generate the only path is the output, and an input path is refused as one too many.
    const size_t wanted = o.generate ? 1 : 2;
    if (positional.size() != wanted)
        fail_usage(o.generate ? "expected OUTPUT after the options (--generate is the input)"
                              : "expected INPUT and OUTPUT");
    if (!o.generate) o.input_path = positional[0];
    // The last path is the output in both cases: index 1 after an input, index 0 with --generate.
    o.output_path = positional.back();
    // An explicit flag wins over the file name, so "--raw out.y4m" writes raw data. Without a flag
    // the suffix decides, in lower case only; for other names, "-" included, o.output keeps its
    // default.
    if (want_y4m || (!want_raw && ends_with(o.output_path, ".y4m")))
        o.output = output_kind::y4m;
    else if (want_raw || ends_with(o.output_path, ".yuv"))
        o.output = output_kind::raw;
    // Done after the loop so that quiet wins over --progress in either order.
    if (o.quiet) o.progress = progress_mode::never;
    return o;
}
