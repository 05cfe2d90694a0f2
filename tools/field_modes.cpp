/*
 * Turns the text of a field mode into a request, and a request into the plan for calling the
 * library. Parsing looks only at the text, so a request may still depend on the input;
 * resolve_field_mode settles that once the field order and the scaling direction are known, then
 * fills in the mode number, the frames per call and the interlacing. The two tables are constant
 * and no other state is kept between calls.
 */
#include "field_modes.h"

namespace {

struct named_request {
    const char* name;
    field_request request;
};

// Order matters: the lookup by request returns the first match, so the short frames-to-fields has
// to stay ahead of its -tff twin. That short name simply means top field first, whereas
// fields-to-frames is a request of its own that takes the order from the input. The list in
// field_mode_names is separate text and must be kept in step by hand.
const named_request requests[] = {
    {"progressive", field_request::progressive},
    {"interlaced", field_request::interlaced},
    {"top-field", field_request::top_field},
    {"bottom-field", field_request::bottom_field},
    {"frames-to-fields", field_request::frames_to_fields_tff},
    {"frames-to-fields-tff", field_request::frames_to_fields_tff},
    {"frames-to-fields-bff", field_request::frames_to_fields_bff},
    {"fields-to-frames", field_request::fields_to_frames},
    {"fields-to-frames-tff", field_request::fields_to_frames_tff},
    {"fields-to-frames-bff", field_request::fields_to_frames_bff},
};

// Indexed by the digit typed, so the order is fixed and the length must match the '0' to '5' check
// in the parser. Digits 4 and 5 select frames-to-fields; fields-to-frames can be asked for by name
// only.
const field_request by_number[] = {
    field_request::progressive,
    field_request::interlaced,
    field_request::top_field,
    field_request::bottom_field,
    field_request::frames_to_fields_tff,
    field_request::frames_to_fields_bff,
};

}  // namespace

const char* field_mode_names() {
    return "progressive, interlaced, top-field, bottom-field, frames-to-fields[-tff|-bff], "
           "fields-to-frames[-tff|-bff]";
}

const char* field_request_name(field_request request) {
    for (const named_request& r : requests)
        if (r.request == request) return r.name;
    return "default";  // from_input: no --field-mode given
}

// Names must match exactly, including case. On failure `request` is left as it was.
bool parse_field_request(const std::string& name, field_request& request) {
    for (const named_request& r : requests) {
        if (name == r.name) {
            request = r.request;
            return true;
        }
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '5') {
        request = by_number[name[0] - '0'];
        return true;
    }
    return false;
}

// On false, `error` holds the message and `plan` has already been reset; on success `error` is not
// touched.
bool resolve_field_mode(field_request request, field_order input_order, bool enlarging,
                        field_plan& plan, std::string& error) {
    const bool interlaced_input = input_order != field_order::progressive;
    if (request == field_request::from_input)
        request = interlaced_input ? field_request::interlaced : field_request::progressive;
    // Progressive input has no field order to follow and gets top field first.
    if (request == field_request::fields_to_frames)
        request = input_order == field_order::bottom_first ? field_request::fields_to_frames_bff
                                                           : field_request::fields_to_frames_tff;
    // Clears whatever the caller had in the plan, so each case below sets only what differs from
    // one progressive frame in and one out.
    plan = field_plan{};
    switch (request) {
        case field_request::progressive:
            break;
        case field_request::interlaced:
            plan.mode = 1;
            // Progressive input forced to interlaced has no order to keep, so the output is marked
            // top field first.
            plan.output_order = interlaced_input ? input_order : field_order::top_first;
            plan.input_interlaced = true;
            break;
        case field_request::top_field:
        case field_request::bottom_field: {
            const bool bottom = request == field_request::bottom_field;
            plan.mode = bottom ? 3 : 2;
            // Reducing keeps one field of the interlaced input as a progressive
            // frame; enlarging puts the progressive input onto that field's
            // grid of an interlaced frame.
            if (enlarging)
                plan.output_order = bottom ? field_order::bottom_first : field_order::top_first;
            else
                plan.input_interlaced = true;
            break;
        }
        case field_request::frames_to_fields_tff:
        case field_request::frames_to_fields_bff:
            if (enlarging) {
                error =
                    "frames-to-fields makes one interlaced frame of two frames only when "
                    "the output is not taller than the input";
                return false;
            }
            // Modes 4 and 5 serve both directions; the frame counts tell them apart. Here two
            // frames go in and one comes out, so frames-to-fields-bff gives mode 5, bottom field
            // first, with frames_in 2.
            plan.mode = request == field_request::frames_to_fields_bff ? 5 : 4;
            plan.output_order = plan.mode == 5 ? field_order::bottom_first : field_order::top_first;
            plan.frames_in = 2;
            break;
        case field_request::fields_to_frames_tff:
        case field_request::fields_to_frames_bff:
            // The reverse direction: one interlaced frame becomes two. The field order shows only
            // in the mode, since the output order stays progressive.
            plan.mode = request == field_request::fields_to_frames_bff ? 5 : 4;
            plan.frames_out = 2;
            plan.input_interlaced = true;
            break;
        // Both requests were replaced by concrete ones above, so neither arrives here.
        case field_request::from_input:
        case field_request::fields_to_frames:
            break;
    }
    return true;
}
