/*
 * Checks the keyword arguments and folds them into one settings struct for the host layer. The
 * struct starts from the host layer's own initial values, and each option that was given then
 * overwrites its fields, so an omitted option needs no default here. Unknown names and malformed
 * tuples stop the conversion with an exception before any settings are returned.
 */
#include "options.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "names.h"

namespace {

// A Python int (or anything with __index__, as numpy's integers) that fits
// the host layer's int32_t fields; the host layer itself checks the ranges
// it accepts and says so.
int32_t int32_from(const py::handle& value, const std::string& what) {
    // Python's bool is a subclass of int and would pass the index check, so it is turned away
    // first; otherwise True would be read as 1.
    if (py::isinstance<py::bool_>(value) || !PyIndex_Check(value.ptr()))
        throw std::invalid_argument(
            what + " must be an int, got " +
            std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    // PyNumber_Index returns a new reference, which the steal takes over without counting it
    // twice. A null result means __index__ raised, and that Python error is passed on.
    const py::int_ index = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!index) throw py::error_already_set();
    int overflow = 0;
    // An int too large for long long sets overflow and returns -1 without raising. Since -1 is
    // also a valid value, overflow has to be looked at along with the number.
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow == 0 && number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(number);
    throw std::invalid_argument(what + " is out of range: " + std::string(py::str(value)));
}

// A tuple or list of exactly `count` ints.
std::vector<int32_t> ints_from(const py::handle& object, size_t count, const char* what,
                               const char* form) {
    if (!py::isinstance<py::tuple>(object) && !py::isinstance<py::list>(object))
        throw std::invalid_argument(std::string(what) + " must be " + form);
    const py::sequence items = py::reinterpret_borrow<py::sequence>(object);
    // Callers index the result without checking its length, so the exact count is settled here.
    if (items.size() != count) throw std::invalid_argument(std::string(what) + " must be " + form);
    std::vector<int32_t> values;
    for (size_t i = 0; i < count; ++i) values.push_back(int32_from(items[i], what));
    return values;
}

}  // namespace

frame_size size_from_object(const py::handle& size, const char* what) {
    const std::vector<int32_t> values = ints_from(size, 2, what, "(width, height)");
    return frame_size{values[0], values[1]};
}

int32_t frames_in_for(const resize_options& options) {
    if (!options.field_mode) return 1;
    const int32_t mode = field_mode_from_name(*options.field_mode);
    return mode == DSP_HOST_FRAMES_TO_FIELDS_TFF || mode == DSP_HOST_FRAMES_TO_FIELDS_BFF ? 2 : 1;
}

dsp_host_settings settings_from_options(frame_size in, frame_size out,
                                        const resize_options& options) {
    // A width of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    auto int32_size = [](int64_t value) {
        // Sizes come from array shapes or from size_from_object; anything
        // beyond int32_t is far outside what the host layer accepts.
        return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                           : static_cast<int32_t>(value);
    };
    dsp_host_settings settings;
    // This has to run before any option is stored, because the code below reads the input phases
    // back even when no siting was given.
    dsp_host_settings_init(&settings, int32_size(in.width), int32_size(in.height),
                           int32_size(out.width), int32_size(out.height));
    settings.method = method_from_name(options.method);
    if (options.field_mode) settings.field_mode = field_mode_from_name(*options.field_mode);
    if (options.in_siting) {
        const chroma_phase phase = siting_from_name(*options.in_siting);
        settings.in_chroma_phase_x = phase.x;
        settings.in_chroma_phase_y = phase.y;
    }
    // The copy must stay between the two siting blocks: after the input one to pick up its phases,
    // before the output one so that an explicit output siting wins. An in_siting of "topleft"
    // alone gives (-1, -1) on both sides.
    settings.out_chroma_phase_x = settings.in_chroma_phase_x;
    settings.out_chroma_phase_y = settings.in_chroma_phase_y;
    if (options.out_siting) {
        const chroma_phase phase = siting_from_name(*options.out_siting);
        settings.out_chroma_phase_x = phase.x;
        settings.out_chroma_phase_y = phase.y;
    }
    if (!options.window.is_none()) {
        const std::vector<int32_t> window =
            ints_from(options.window, 4, "window", "(left, top, width, height)");
        settings.window_left = window[0];
        settings.window_top = window[1];
        settings.window_width = window[2];
        settings.window_height = window[3];
    }
    return settings;
}
