// The field modes by name, and what each does to the stream: how many frames
// go into one library call and come out of it, and the interlacing of the
// output.
#pragma once

#include <cstdint>
#include <string>

enum class field_order { progressive, top_first, bottom_first };

enum class field_request {
    from_input,  // interlaced input stays interlaced, progressive stays progressive
    progressive,
    interlaced,
    top_field,
    bottom_field,
    frames_to_fields_tff,
    frames_to_fields_bff,
    fields_to_frames,  // field order from the input
    fields_to_frames_tff,
    fields_to_frames_bff,
};

// Accepts the names listed by field_mode_names() and the numbers 0 to 5.
bool parse_field_request(const std::string& name, field_request& request);
const char* field_mode_names();

// The name a request is given on the command line (the first, for requests
// with several).
const char* field_request_name(field_request request);

struct field_plan {
    int32_t mode = 0;  // the library's field_mode, 0 to 5
    field_order output_order = field_order::progressive;
    int frames_in = 1;              // input frames per call (2: two frames become one)
    int frames_out = 1;             // output frames per call (2: one frame becomes two)
    bool input_interlaced = false;  // the picture handed to the library is an interlaced frame
};

// Resolves a request for a stream whose frames have `input_order`, on a
// context that enlarges or not. False with a message when the request cannot
// be served in that direction.
bool resolve_field_mode(field_request request, field_order input_order, bool enlarging,
                        field_plan& plan, std::string& error);
