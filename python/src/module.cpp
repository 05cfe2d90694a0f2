// The dsp_resample Python module: numpy frames through the host layer.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "names.h"
#include "options.h"
#include "planes.h"
#include "resizer.h"

namespace py = pybind11;

namespace {

// Binds the resizer to Python: the module functions and the Resizer class turn Python objects into
// sizes, options and plane views, run the resize with the GIL released and return new arrays. The
// one-shot functions build a resizer for a single call, while a Resizer object keeps one; both
// routes meet in resize_frames for separate planes and in resize_i420_with for one contiguous
// buffer. Everything that touches Python objects, including making the result arrays, has to come
// before the GIL is dropped. Frame counts come from the resizer's info and sizes from its
// settings, because the images handed to the run carry pointers and strides but no dimensions.
frame_size in_size(const resizer& r) {
    return frame_size{r.settings().in_width, r.settings().in_height};
}

frame_size out_size(const resizer& r) {
    return frame_size{r.settings().out_width, r.settings().out_height};
}

std::string size_text(frame_size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The shared_ptr matches the holder type declared for the Python class, so the constructor can
// hand this result straight to Python. The options hold a Python object (window), so the GIL must
// be held here.
std::shared_ptr<resizer> make_resizer(frame_size in, frame_size out, resize_options options) {
    return std::make_shared<resizer>(settings_from_options(in, out, options));
}

// Only plain pointers and strides are used while the GIL is released, so the caller must keep the
// arrays behind them alive until this returns. The guard's destructor takes the GIL back on an
// exception too, so the error is translated to Python with the lock held. data() drops the element
// count: source needs frames_in entries and output frames_out.
void run_without_gil(resizer& r, const std::vector<dsp_host_image>& source,
                     const std::vector<dsp_host_image>& output) {
    py::gil_scoped_release release;
    r.run(source.data(), output.data());
}

py::tuple resize_frames(resizer& r, const source_frames& source) {
    // Matters for a kept Resizer, where the planes arrive after the plan: one made for 1920x1080
    // and given 1280x720 planes stops here, before the run could read past their end. In the
    // one-shot resize the resizer is built from this same size. pybind11 turns invalid_argument
    // into ValueError.
    if (source.size.width != r.settings().in_width || source.size.height != r.settings().in_height)
        throw std::invalid_argument("y: a luma plane of " + size_text(source.size) +
                                    " does not match this resizer's input size " +
                                    size_text(in_size(r)));
    // Allocated before the run because creating arrays needs the GIL; the plan's frames_out sets
    // whether one or two frames are made.
    output_frames output = new_output_planes(out_size(r), r.info().frames_out);
    run_without_gil(r, source.images, output.images);
    return py::make_tuple(output.y, output.u, output.v);
}

py::tuple resize_planes_with(resizer& r, const py::object& y, const py::object& u,
                             const py::object& v) {
    // frames_from_planes is told the frame count but not the expected size, so the size test is
    // left to resize_frames.
    return resize_frames(r, frames_from_planes(y, u, v, r.info().frames_in));
}

py::array resize_i420_with(resizer& r, const py::object& frame) {
    // A contiguous buffer need not reveal its width, so the size comes from the resizer. With
    // chroma rounded up, a 5x3 frame takes 15 + 6 + 6 = 27 bytes, and a two-frame mode needs twice
    // that.
    const source_frames source = frames_from_i420(frame, in_size(r), r.info().frames_in);
    // The layout of the result follows the kind of input: is_shaped_buffer looks at the caller's
    // frame, not at the output.
    output_buffer output =
        new_i420_buffer(out_size(r), r.info().frames_out, is_shaped_buffer(frame));
    run_without_gil(r, source.images, output.images);
    return output.data;
}

resize_options options_from(const std::string& method, std::optional<std::string> field_mode,
                            std::optional<std::string> in_siting,
                            std::optional<std::string> out_siting, py::object window) {
    // The values are matched to the fields of resize_options by position. The field mode and both
    // sitings share one type, so a swapped pair would still compile.
    return resize_options{method, std::move(field_mode), std::move(in_siting),
                          std::move(out_siting), std::move(window)};
}

// Gives one of three results: None when no phase pair describes the chroma, a siting name when the
// pair has one, otherwise the raw (x, y) phases in quarters of a chroma sample. The exact flag has
// to be tested first, since without it the phases must not be reported as the true position.
py::object siting_or_none(const dsp_host_plan_info& info) {
    if (!info.out_siting_exact) return py::none();
    const std::optional<std::string> name =
        siting_name(chroma_phase{info.out_chroma_phase_x, info.out_chroma_phase_y});
    if (!name) return py::make_tuple(info.out_chroma_phase_x, info.out_chroma_phase_y);
    return py::str(*name);
}

py::tuple size_tuple(frame_size size) { return py::make_tuple(size.width, size.height); }

const char* module_doc = R"doc(Exact resizing of planar YUV 4:2:0 8-bit frames held in numpy arrays.

A frame is three uint8 planes: y of (height, width) and u, v of
((height + 1) // 2, (width + 1) // 2). The planes may be views and slices of
larger arrays with any strides; results are new C-contiguous arrays. Sizes are
given as (width, height), as OpenCV and PIL give them, and may be anything
from 1 to 16384 per side, odd sizes included.

resize(y, u, v, size)          resize one frame given as three planes
resize_i420(frame, size, ...)  resize one contiguous I420 buffer
Resizer(in_size, out_size)     keep the plan for a stream of equal frames;
                               safe to share between threads

Methods: generic (any ratio), dyadic (exactly 2, 4 or 8 both ways), crop (cut
or pad, no filter), lanczos and sixtap (enlargement only).
Field modes (generic method): progressive, interlaced, top-field,
bottom-field, frames-to-fields-tff, frames-to-fields-bff (two frames in, one
out: planes of shape (2, height, width)), fields-to-frames-tff,
fields-to-frames-bff (one frame in, two out).
Chroma sitings: center, left, topleft, top, bottomleft, bottom (also the Y4M
tags 420jpeg, 420mpeg2, 420paldv). in_siting defaults to left (MPEG-2, H.264),
out_siting to in_siting.

Errors: ValueError for arguments that break a rule (the message names it),
MemoryError when memory runs out. The work runs without the GIL.)doc";

// The leading newline leaves a blank line between a function's own text, which ends in a newline,
// and this shared part.
const char* options_doc = R"doc(
method: "generic", "dyadic", "crop", "lanczos" or "sixtap".
field_mode: None (progressive) or a field mode name; frames-to-fields modes
    take planes of shape (2, height, width), fields-to-frames modes return
    them.
in_siting, out_siting: chroma siting names; None gives left for in_siting
    and in_siting for out_siting.
window: None or (left, top, width, height) of the larger picture: the part of
    the source that becomes the whole output when reducing, the part of the
    output the whole source becomes when enlarging (the rest is grey), the
    part cut out or where the source goes for crop.

Raises ValueError naming the broken rule (dtype, shape, 4:2:0 chroma size,
size or settings the resampler refuses), MemoryError when out of memory.)doc";

std::string with_options(const char* text) { return std::string(text) + options_doc; }

}  // namespace

// The name here has to match the file name of the built extension, or Python's import finds no
// init function.
PYBIND11_MODULE(_native, m) {
    m.doc() = module_doc;
#ifdef DSP_RESAMPLE_VERSION
    // The attribute exists only in builds that define the macro.
    m.attr("__version__") = DSP_RESAMPLE_VERSION;
#endif

    // The text is joined at run time, so a static string keeps the pointer from c_str() valid
    // after this init function returns.
    static const std::string resize_doc = with_options(R"doc(Resize one frame given as three planes.

y, u, v: uint8 arrays, y of (height, width), u and v of
    ((height + 1) // 2, (width + 1) // 2); any strides.
size: the output's (width, height).

Returns new arrays (y, u, v) of the output size.
)doc");
    m.def(
        "resize",
        [](const py::object& y, const py::object& u, const py::object& v, const py::object& size,
           const std::string& method, std::optional<std::string> field_mode,
           std::optional<std::string> in_siting, std::optional<std::string> out_siting,
           py::object window) {
            // Options come first because the field mode decides how many frames the planes must
            // hold.
            const resize_options options =
                options_from(method, field_mode, in_siting, out_siting, window);
            // The planes are checked before anything is planned, so that a
            // malformed array is reported as such and not as a size.
            const source_frames source = frames_from_planes(y, u, v, frames_in_for(options));
            // The input size is read from the planes themselves, so the caller passes only the
            // output size. The resizer lives for this one call.
            const std::shared_ptr<resizer> r =
                make_resizer(source.size, size_from_object(size, "size"), options);
            return resize_frames(*r, source);
        },
        py::arg("y"), py::arg("u"), py::arg("v"), py::arg("size"), py::kw_only(),
        py::arg("method") = "generic", py::arg("field_mode") = py::none(),
        py::arg("in_siting") = py::none(), py::arg("out_siting") = py::none(),
        py::arg("window") = py::none(), resize_doc.c_str());

    static const std::string i420_doc =
        with_options(R"doc(Resize one I420 frame held in one contiguous buffer.

frame: a C-contiguous uint8 array of any shape, or bytes, bytearray or
    memoryview, holding the y plane, then u, then v, with no gaps (as
    ffmpeg's rawvideo yuv420p and OpenCV's (height * 3 // 2, width) layout
    give it).
size: the output's (width, height).
width, height: the input's size.

Returns a new uint8 array: of shape (height * 3 // 2, width) when frame is an
array of two or more dimensions and the output sizes are even, flat
otherwise. For two-frame field modes frame holds two frames back to back and
the two-frame output gets a leading axis of 2 (or is twice as long).
)doc");
    m.def(
        "resize_i420",
        [](const py::object& frame, const py::object& size, const py::object& width,
           const py::object& height, const std::string& method,
           std::optional<std::string> field_mode, std::optional<std::string> in_siting,
           std::optional<std::string> out_siting, py::object window) {
            // Packing the two numbers into a tuple sends them through the same parser as the other
            // sizes.
            const frame_size in =
                size_from_object(py::make_tuple(width, height), "(width, height)");
            // Here planning comes before the buffer is looked at, the reverse of resize: its
            // expected length depends on the input size and the plan's frame count. Refused
            // settings are therefore reported ahead of a wrong buffer.
            const std::shared_ptr<resizer> r =
                make_resizer(in, size_from_object(size, "size"),
                             options_from(method, field_mode, in_siting, out_siting, window));
            return resize_i420_with(*r, frame);
        },
        py::arg("frame"), py::arg("size"), py::kw_only(), py::arg("width"), py::arg("height"),
        py::arg("method") = "generic", py::arg("field_mode") = py::none(),
        py::arg("in_siting") = py::none(), py::arg("out_siting") = py::none(),
        py::arg("window") = py::none(), i420_doc.c_str());

    static const std::string class_doc =
        with_options(R"doc(A resize of frames of one size to another, planned once.

Resizer(in_size, out_size, *, method="generic", field_mode=None,
        in_siting=None, out_siting=None, window=None)

in_size, out_size: (width, height).

One Resizer may be used by any number of threads at once: each call runs on a
worker of its own (made on first need and kept for reuse) without the GIL,
so threads resize frames in parallel.
)doc");
    py::class_<resizer, std::shared_ptr<resizer>> cls(m, "Resizer", class_doc.c_str());
    // A factory rather than a bound constructor, because the Python arguments must be parsed into
    // sizes and options first. If any step throws, no Resizer object comes into being.
    cls.def(py::init([](const py::object& in, const py::object& out, const std::string& method,
                        std::optional<std::string> field_mode, std::optional<std::string> in_siting,
                        std::optional<std::string> out_siting, py::object window) {
                return make_resizer(
                    size_from_object(in, "in_size"), size_from_object(out, "out_size"),
                    options_from(method, field_mode, in_siting, out_siting, window));
            }),
            py::arg("in_size"), py::arg("out_size"), py::kw_only(), py::arg("method") = "generic",
            py::arg("field_mode") = py::none(), py::arg("in_siting") = py::none(),
            py::arg("out_siting") = py::none(), py::arg("window") = py::none());
    // The first parameter of the free function receives self, so Python callers pass just the
    // planes.
    cls.def("resize", &resize_planes_with, py::arg("y"), py::arg("u"), py::arg("v"),
            R"doc(Resize one frame given as three planes of the input size.

Returns new arrays (y, u, v) of the output size. Raises ValueError when the
planes break a rule or are not of the input size.)doc");
    cls.def("resize_i420", &resize_i420_with, py::arg("frame"),
            R"doc(Resize one I420 buffer of the input size (see dsp_resample.resize_i420).)doc");
    cls.def("describe", &resizer::describe,
            "The planned resampler calls as text (sizes, padding, windows, stages), one a line.");
    // Sizes and the other properties have no setter: the plan is made for fixed settings, so a
    // change needs a new Resizer.
    cls.def_property_readonly(
        "in_size", [](const resizer& r) { return size_tuple(in_size(r)); },
        "The input's (width, height).");
    cls.def_property_readonly(
        "out_size", [](const resizer& r) { return size_tuple(out_size(r)); },
        "The output's (width, height).");
    cls.def_property_readonly(
        "method", [](const resizer& r) { return method_name(r.settings().method); },
        "The method's name.");
    // Converted back from the stored number, so a Resizer made with field_mode=None reports the
    // progressive mode by name.
    cls.def_property_readonly(
        "field_mode", [](const resizer& r) { return field_mode_name(r.settings().field_mode); },
        "The field mode's name.");
    cls.def_property_readonly(
        "frames_in", [](const resizer& r) { return r.info().frames_in; },
        "Source frames each call reads: 2 for frames-to-fields modes, else 1.");
    cls.def_property_readonly(
        "frames_out", [](const resizer& r) { return r.info().frames_out; },
        "Output frames each call makes: 2 for fields-to-frames modes, else 1.");
    // The comparison makes this a Python bool instead of the integer held in the plan info.
    cls.def_property_readonly(
        "out_interlaced", [](const resizer& r) { return r.info().out_interlaced != 0; },
        "Whether the output frames are interlaced.");
    // Taken from the plan rather than from the out_siting argument, so it can differ from what was
    // asked for. A phase pair without a name comes back as a tuple.
    cls.def_property_readonly(
        "out_siting", [](const resizer& r) { return siting_or_none(r.info()); },
        "Where the output's chroma really lies (a siting name), or None when the method's "
        "fixed kernels put it where no siting describes it.");
    cls.def("__repr__", [](const resizer& r) {
        // Prints like Resizer((1920, 1080), (1280, 720), method='generic',
        // field_mode='progressive'). Sitings and window are left out, so two resizers that differ
        // only in those print the same.
        return "Resizer(" + std::string(py::repr(size_tuple(in_size(r)))) + ", " +
               std::string(py::repr(size_tuple(out_size(r)))) + ", method='" +
               method_name(r.settings().method) + "', field_mode='" +
               field_mode_name(r.settings().field_mode) + "')";
    });
}
