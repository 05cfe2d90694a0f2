/*
 * Turns the parsed options, the opened source and the finished plan into text lines for the user
 * and prints them to the FILE the caller passes. Small helpers render sizes, ratios, field order
 * and rates, and the warning and verbose reports join their strings so that input, output and plan
 * read alike. Nothing here changes the source or the plan. The counters in the source decide
 * several messages, so the reports before the run need a source that is already opened and
 * skipped, and the one after it needs the final frame count.
 */
#include "run_messages.h"

#include "y4m_writer.h"

namespace {

const char* program = "yuvresample";

std::string size_text(int32_t w, int32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string ratio_text(y4m_ratio r) { return std::to_string(r.num) + ":" + std::to_string(r.den); }

// Progressive leaves the switch and shares the final return, so a value outside the enumeration
// also reads as progressive.
const char* order_text(field_order order) {
    switch (order) {
        case field_order::top_first:
            return "interlaced, top field first";
        case field_order::bottom_first:
            return "interlaced, bottom field first";
        case field_order::progressive:
            break;
    }
    return "progressive";
}

std::string rate_text(y4m_ratio rate) {
    // A zero or negative term means the rate is unknown, and leaving here also keeps the division
    // below away from a zero denominator.
    if (rate.num <= 0 || rate.den <= 0) return "rate unknown";
    char fps[32];
    std::snprintf(fps, sizeof(fps), "%.3f", static_cast<double>(rate.num) / rate.den);
    std::string t = fps;
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return ratio_text(rate) + " (" + t + " fps)";
}

std::string format_text(const stream_format& f) {
    std::string t = size_text(f.width, f.height) + ", " + rate_text(f.rate) + ", " +
                    order_text(f.order) + ", chroma " + siting_name(f.siting);
    std::string tag;
    // The C tag is shown just for sitings that Y4M can name; for others the siting name stands
    // alone.
    if (y4m_tag_for_siting(f.siting, tag)) t += " (C" + tag + ")";
    t += ", sample aspect " +
         (f.aspect.num > 0 && f.aspect.den > 0 ? ratio_text(f.aspect) : std::string("unknown"));
    return t;
}

void warn(FILE* to, const std::string& text) {
    std::fprintf(to, "%s: warning: %s\n", program, text.c_str());
}

}  // namespace

void warn_before_run(FILE* to, const tool_options& o, const stream_source& source,
                     const resample_plan& plan) {
    if (o.quiet) return;
    const bool progressive_input = plan.input.order == field_order::progressive;
    // Both checks concern a field mode asked for without --interlace. Once the user has stated the
    // interlacing, there is no doubt left to warn about.
    if (o.field_given && !o.have_interlace) {
        const std::string mode = std::string("--field-mode ") + field_request_name(o.field);
        if (progressive_input && plan.fields.input_interlaced)
            warn(to, mode + " takes each frame of " + source.name +
                         " as two fields, but the input is " +
                         (source.layout.y4m ? "marked progressive (or not marked)"
                                            : "taken as progressive") +
                         "; give --interlace tff or bff if it is interlaced");
        // Two input frames per call means that each frame supplies one field of the result, which
        // suits progressive frames but not ones that already hold two fields.
        if (!progressive_input && plan.fields.frames_in == 2)
            warn(to, mode + " takes each frame of " + source.name +
                         " as progressive, but the input is " + order_text(plan.input.order));
    }
    // Skipping stops at the end of the input, so a shortfall shows that --start lies beyond it:
    // --start 10 on 4 frames leaves frames_skipped at 4. A start exactly at the end gives no
    // warning.
    if (o.start_frame > source.frames_skipped)
        warn(to, "--start " + std::to_string(o.start_frame) + ": " + source.name + " has only " +
                     std::to_string(source.frames_skipped) + " frames; the output has none");
    if (o.y4m_output) {
        // The header is built here just to count what it keeps. y4m_header_for stops at the first
        // extension that does not fit, so the difference in length is the number dropped.
        y4m_stream_header header;
        if (y4m_header_for(plan.output, header) &&
            header.extensions.size() < plan.output.extensions.size())
            warn(to, "the output header leaves out " +
                         std::to_string(plan.output.extensions.size() - header.extensions.size()) +
                         " X tokens of the input's to stay within " +
                         std::to_string(y4m_max_header_bytes) + " bytes");
    }
}

void warn_after_run(FILE* to, const tool_options& o, const stream_source& source) {
    if (o.quiet || source.generated) return;
    // Skipped frames count as frames the input had, so an input used up by --start does not bring
    // this message.
    if (source.frames_read == 0 && source.frames_skipped == 0 && source.layout.y4m)
        warn(to, source.name + " holds a stream header and no frames; the output has none either");
}

std::string plan_description(const resample_plan& plan) {
    // Sizes, window and input siting come from the host settings, the frame counts from the field
    // plan and the output siting from the output format. A window of width 0 and a level of 0 are
    // left out of the text.
    const dsp_host_settings& h = plan.host;
    std::string t = std::string(method_name(h.method)) + " method, field mode " +
                    std::to_string(h.field_mode) + ", " + size_text(h.in_width, h.in_height) +
                    " -> " + size_text(h.out_width, h.out_height) + " per " +
                    (plan.fields.frames_in == 2 ? "two input frames" : "input frame");
    if (plan.fields.frames_out == 2) t += " (two output frames each)";
    t += ", chroma " + siting_name(chroma_siting{h.in_chroma_phase_x, h.in_chroma_phase_y}) +
         " -> " + siting_name(plan.output.siting);
    if (h.window_width != 0)
        t += ", window " + std::to_string(h.window_left) + "," + std::to_string(h.window_top) +
             "," + std::to_string(h.window_width) + "," + std::to_string(h.window_height);
    if (h.level != 0) t += ", level " + std::to_string(h.level);
    return t;
}

void report_verbose(FILE* to, const tool_options& o, const stream_source& source,
                    const resample_plan& plan, int threads) {
    if (!o.verbose) return;
    std::string input = source.name + ": " +
                        (source.generated    ? "generated"
                         : source.layout.y4m ? "Y4M"
                                             : "raw") +
                        ", " + format_text(plan.input);
    // total_frames counts what is left after --start, hence the wording: 100 frames with --start
    // 30 read "70 frames after 30 skipped". A negative total is unknown and prints nothing.
    if (source.total_frames >= 0) input += ", " + std::to_string(source.total_frames) + " frames";
    if (source.frames_skipped > 0)
        input += " after " + std::to_string(source.frames_skipped) + " skipped";
    std::fprintf(to, "%s: input: %s\n", program, input.c_str());
    std::string output = (o.output_path == "-" ? std::string("stdout") : o.output_path) + ": " +
                         (o.y4m_output ? "Y4M" : "raw") + ", " + format_text(plan.output);
    if (o.frame_limit >= 0) output += ", at most " + std::to_string(o.frame_limit) + " frames";
    std::fprintf(to, "%s: output: %s\n", program, output.c_str());
    if (o.y4m_output) {
        y4m_stream_header header;
        if (y4m_header_for(plan.output, header)) {
            std::string line = format_y4m_stream_header(header);
            // Takes off the newline that ends a Y4M header line, because the print below adds its
            // own.
            line.pop_back();
            std::fprintf(to, "%s: output header: %s\n", program, line.c_str());
        }
    }
    std::fprintf(to, "%s: plan: %s, %d worker thread%s\n", program, plan_description(plan).c_str(),
                 threads, threads == 1 ? "" : "s");
}

void report_host_plan(FILE* to, const tool_options& o, const dsp_host_plan* plan) {
    if (!o.verbose || plan == nullptr) return;
    // The first call, with no buffer, only asks for the length. One more byte is reserved for the
    // terminator, and the second call's result then trims the string back to the text itself.
    std::string text(dsp_host_plan_describe(plan, nullptr, 0) + 1, '\0');
    text.resize(dsp_host_plan_describe(plan, &text[0], text.size()));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text. With one, start lands on
        // text.size() and the loop ends without printing an empty line.
        if (end == std::string::npos) end = text.size();
        std::fprintf(to, "%s: %s\n", program, text.substr(start, end - start).c_str());
        start = end + 1;
    }
}
