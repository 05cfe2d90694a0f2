/*
 * Turns numpy arrays and byte buffers into the pointer-and-stride images the host layer works on,
 * and allocates the arrays it writes to. Input is first made an array, then checked for sample
 * type and shape, and only then are pointers computed from it; the later steps index axes that the
 * earlier checks have established. The images hold bare pointers into array memory, so the arrays
 * returned beside them must stay alive for as long as the images are used.
 */
#include "planes.h"

#include <stdexcept>
#include <string>

namespace {

std::string shape_text(const py::array& a) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < a.ndim(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(a.shape(i));
    }
    // Python writes a one-element tuple with a trailing comma, so a 1-D array of 12 samples prints
    // as (12,).
    if (a.ndim() == 1) text += ",";
    return text + ")";
}

std::string size_text(int64_t rows, int64_t columns) {
    return "(" + std::to_string(rows) + ", " + std::to_string(columns) + ")";
}

py::array as_array(const py::object& object, const char* name) {
    // On failure ensure clears the Python error and returns a null array instead of throwing,
    // hence the test that follows.
    py::array array = py::array::ensure(object);
    if (!array)
        throw py::type_error(std::string(name) + ": expected a numpy array, got " +
                             std::string(py::str(py::type::handle_of(object).attr("__name__"))));
    return array;
}

void require_uint8(const py::array& array, const char* name) {
    // The item size alone would also let int8 and bool through; the kind 'u' rules them out.
    if (array.dtype().kind() != 'u' || array.itemsize() != 1)
        throw std::invalid_argument(std::string(name) + ": dtype must be uint8, not " +
                                    std::string(py::str(array.dtype())));
}

// Leading frame axis for two-frame inputs, then rows and columns.
void require_plane_shape(const py::array& array, const char* name, int32_t frames) {
    if (frames == 1 && array.ndim() != 2)
        throw std::invalid_argument(std::string(name) +
                                    ": a plane must be a 2-D array (height, width), got shape " +
                                    shape_text(array));
    if (frames > 1 && (array.ndim() != 3 || array.shape(0) != frames))
        throw std::invalid_argument(
            std::string(name) + ": this field mode reads " + std::to_string(frames) +
            " source frames, so each plane must have shape (" + std::to_string(frames) +
            ", height, width), got shape " + shape_text(array));
}

// The host layer reads rows of adjacent bytes with any distance between the
// rows. A plane whose samples within a row are not adjacent (a column slice
// with a step, one channel of an interleaved array) is copied compact first.
py::array with_adjacent_samples(const py::array& array) {
    // Columns are the last axis with or without a leading frame axis.
    const py::ssize_t last = array.ndim() - 1;
    // With at most one column the distance between samples is never used, so its value does not
    // matter. An array flipped top to bottom passes uncopied with a negative row stride, while one
    // flipped left to right has a sample stride of -1 and is copied.
    if (array.shape(last) <= 1 || array.strides(last) == 1) return array;
    return py::array_t<uint8_t, py::array::c_style>::ensure(array);
}

}  // namespace

source_frames frames_from_planes(const py::object& y, const py::object& u, const py::object& v,
                                 int32_t frames) {
    const char* names[3] = {"y", "u", "v"};
    py::array planes[3] = {as_array(y, "y"), as_array(u, "u"), as_array(v, "v")};
    for (int p = 0; p < 3; ++p) {
        require_uint8(planes[p], names[p]);
        require_plane_shape(planes[p], names[p], frames);
    }
    // Index of the height axis: 0 for a 2-D plane, 1 when a frame axis comes first. Width is the
    // axis after it.
    const py::ssize_t rows = planes[0].ndim() - 2;
    source_frames source;
    source.size = frame_size{planes[0].shape(rows + 1), planes[0].shape(rows)};
    // Rounded up so that an odd last column or row still has chroma: a 5x3 picture has 3x2 chroma
    // planes.
    const int64_t chroma_width = (source.size.width + 1) / 2;
    const int64_t chroma_height = (source.size.height + 1) / 2;
    for (int p = 1; p < 3; ++p) {
        if (planes[p].shape(rows) != chroma_height || planes[p].shape(rows + 1) != chroma_width)
            throw std::invalid_argument(
                std::string(names[p]) + ": chroma planes of 4:2:0 are ((height + 1) // 2, " +
                "(width + 1) // 2), " + size_text(chroma_height, chroma_width) + " for a luma " +
                "plane of " + size_text(source.size.height, source.size.width) + ", got " +
                size_text(planes[p].shape(rows), planes[p].shape(rows + 1)));
    }
    source.images.resize(static_cast<size_t>(frames));
    for (int p = 0; p < 3; ++p) {
        // This may be a new compact array, so the pointers and strides below must come from it and
        // it, not planes[p], must go into owners. Otherwise the copy would be freed at the end of
        // the iteration.
        const py::array plane = with_adjacent_samples(planes[p]);
        // The host layer only reads source planes, so read-only arrays are
        // fine.
        auto* base = static_cast<uint8_t*>(const_cast<void*>(plane.data()));
        for (int32_t f = 0; f < frames; ++f) {
            // The step between frames is the array's own first stride, so frames need not be
            // adjacent. In a 2-D plane that stride is the distance between rows, which is why it
            // is not used for a single frame.
            const ptrdiff_t frame_offset = frames > 1 ? plane.strides(0) * f : 0;
            source.images[f].plane[p] = base + frame_offset;
            source.images[f].stride[p] = plane.strides(rows);
        }
        source.owners.push_back(plane);
    }
    return source;
}

output_frames new_output_planes(frame_size size, int32_t frames) {
    const int64_t chroma_width = (size.width + 1) / 2;
    const int64_t chroma_height = (size.height + 1) / 2;
    auto shape = [&](int64_t height, int64_t width) {
        std::vector<py::ssize_t> dims;
        // A single frame gets no frame axis, so its planes come out 2-D, the form
        // frames_from_planes requires for one frame.
        if (frames > 1) dims.push_back(frames);
        dims.push_back(height);
        dims.push_back(width);
        return dims;
    };
    output_frames out;
    // The new arrays are not cleared; their contents are meaningful only once a resize has written
    // them.
    out.y = py::array_t<uint8_t>(shape(size.height, size.width));
    out.u = py::array_t<uint8_t>(shape(chroma_height, chroma_width));
    out.v = py::array_t<uint8_t>(shape(chroma_height, chroma_width));
    py::array* planes[3] = {&out.y, &out.u, &out.v};
    out.images.resize(static_cast<size_t>(frames));
    for (int p = 0; p < 3; ++p) {
        auto* base = static_cast<uint8_t*>(planes[p]->mutable_data());
        const py::ssize_t rows = planes[p]->ndim() - 2;
        for (int32_t f = 0; f < frames; ++f) {
            out.images[f].plane[p] = base + (frames > 1 ? planes[p]->strides(0) * f : 0);
            out.images[f].stride[p] = planes[p]->strides(rows);
        }
    }
    return out;
}

int64_t i420_frame_bytes(frame_size size) {
    // For 5x3 this is 15 + 2 * 3 * 2 = 27 bytes. Each chroma side is rounded up before
    // multiplying, so the result is not simply one and a half times the luma size.
    return size.width * size.height + 2 * ((size.width + 1) / 2) * ((size.height + 1) / 2);
}

namespace {

// The three planes of an I420 frame that starts at `base`.
dsp_host_image i420_image(uint8_t* base, frame_size size) {
    // The offsets must add up to i420_frame_bytes, since callers step from frame to frame by that
    // amount. For 5x3 the chroma planes start at 15 and 21 and the frame ends at 27, with strides
    // 5, 3 and 3.
    const int64_t chroma_width = (size.width + 1) / 2;
    const int64_t chroma_bytes = chroma_width * ((size.height + 1) / 2);
    dsp_host_image image;
    image.plane[0] = base;
    image.plane[1] = base + size.width * size.height;
    image.plane[2] = image.plane[1] + chroma_bytes;
    image.stride[0] = size.width;
    image.stride[1] = chroma_width;
    image.stride[2] = chroma_width;
    return image;
}

}  // namespace

bool is_shaped_buffer(const py::object& buffer) {
    // A bytes object or memoryview gives false whatever its shape, because only numpy arrays are
    // considered.
    return py::isinstance<py::array>(buffer) && buffer.cast<py::array>().ndim() >= 2;
}

source_frames frames_from_i420(const py::object& buffer, frame_size size, int32_t frames) {
    py::array array;
    // A default-constructed py::array is an empty array, not a null one, so this flag records
    // separately that the object offered no buffer. The null test below is for a conversion that
    // failed.
    bool is_buffer = true;
    if (py::isinstance<py::array>(buffer))
        array = buffer.cast<py::array>();
    else if (PyObject_CheckBuffer(buffer.ptr()))
        array = py::array::ensure(py::memoryview(buffer));  // a view, not a copy
    else
        is_buffer = false;
    if (!is_buffer || !array)
        throw py::type_error("frame: expected a numpy array or a bytes-like object, got " +
                             std::string(py::str(py::type::handle_of(buffer).attr("__name__"))));
    require_uint8(array, "frame");
    // The planes are found by adding offsets to one base pointer and strides are ignored, so gaps
    // or reordered axes would make them read the wrong bytes.
    if (!(array.flags() & py::array::c_style))
        throw std::invalid_argument("frame: an I420 buffer must be contiguous (C order)");
    const int64_t frame_bytes = i420_frame_bytes(size);
    // The size must match exactly, so a longer buffer is refused as well: two 4x2 frames need 2 *
    // 12 = 24 bytes.
    if (array.nbytes() != frames * frame_bytes)
        throw std::invalid_argument(
            "frame: " + std::to_string(frames) + " I420 frame" + (frames > 1 ? "s" : "") + " of " +
            std::to_string(size.width) + "x" + std::to_string(size.height) +
            (frames > 1 ? " hold " : " holds ") + std::to_string(frames * frame_bytes) +
            " bytes (luma, then each chroma plane of " +
            "((width + 1) // 2) x ((height + 1) // 2)), got " + std::to_string(array.nbytes()));
    source_frames source;
    source.size = size;
    auto* base = static_cast<uint8_t*>(const_cast<void*>(array.data()));
    for (int32_t f = 0; f < frames; ++f)
        source.images.push_back(i420_image(base + f * frame_bytes, size));
    // For a bytes-like object the array is a view on the caller's memory; keeping it here keeps
    // that memory alive too.
    source.owners.push_back(array);
    return source;
}

output_buffer new_i420_buffer(frame_size size, int32_t frames, bool shaped) {
    std::vector<py::ssize_t> dims;
    // With both sizes even, the two chroma planes together fill exactly half as many full-width
    // rows as luma: 4x2 gives shape (3, 4), 12 bytes. The 27 bytes of a 5x3 frame do not divide
    // into rows of 5, so odd sizes are laid out flat, with all frames in one axis.
    if (shaped && size.width % 2 == 0 && size.height % 2 == 0) {
        if (frames > 1) dims.push_back(frames);
        dims.push_back(size.height * 3 / 2);
        dims.push_back(size.width);
    } else {
        dims.push_back(frames * i420_frame_bytes(size));
    }
    output_buffer out;
    out.data = py::array_t<uint8_t>(dims);
    auto* base = static_cast<uint8_t*>(out.data.mutable_data());
    for (int32_t f = 0; f < frames; ++f)
        out.images.push_back(i420_image(base + f * i420_frame_bytes(size), size));
    return out;
}
