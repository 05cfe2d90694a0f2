"""Arguments that break a rule raise ValueError naming the rule."""

import os
import subprocess
import sys

import numpy as np
import pytest

import dsp_resample
from conftest import chroma_shape, random_frame

W, H = 20, 12


def frame(width=W, height=H):
    return random_frame(np.random.default_rng(7), width, height)


def with_plane(index, plane, width=W, height=H):
    planes = list(frame(width, height))
    planes[index] = plane
    return planes


BAD_PLANES = {
    "float luma": (with_plane(0, np.zeros((H, W), np.float32)), r"y: dtype must be uint8, not float32"),
    "int16 chroma": (with_plane(2, np.zeros(chroma_shape(W, H), np.int16)), r"v: dtype must be uint8, not int16"),
    "signed bytes": (with_plane(1, np.zeros(chroma_shape(W, H), np.int8)), r"u: dtype must be uint8, not int8"),
    "a list of ints": (with_plane(0, [[1, 2], [3, 4]]), r"y: dtype must be uint8, not int64"),
    "None": (with_plane(0, None), r"y: dtype must be uint8, not object"),
    "flat luma": (with_plane(0, np.zeros(W * H, np.uint8)), r"y: a plane must be a 2-D array \(height, width\), got shape \(240,\)"),
    "three-channel luma": (with_plane(0, np.zeros((H, W, 3), np.uint8)), r"y: a plane must be a 2-D array"),
    "chroma rounded down for odd sizes": (
        with_plane(1, np.zeros((6, 10), np.uint8), 21, 13),
        r"u: chroma planes of 4:2:0 are \(\(height \+ 1\) // 2, \(width \+ 1\) // 2\), \(7, 11\) for a luma plane of \(13, 21\), got \(6, 10\)",
    ),
    "full-size chroma (4:4:4)": (with_plane(2, np.zeros((H, W), np.uint8)), r"v: chroma planes of 4:2:0"),
    "chroma transposed": (with_plane(1, np.zeros((W // 2, H // 2), np.uint8)), r"u: chroma planes of 4:2:0"),
}


@pytest.mark.parametrize("planes, message", BAD_PLANES.values(), ids=BAD_PLANES.keys())
def test_bad_planes(planes, message):
    with pytest.raises(ValueError, match=message):
        dsp_resample.resize(*planes, (10, 6))
    with pytest.raises(ValueError, match=message):
        dsp_resample.Resizer((W, H), (10, 6)).resize(*planes)


BAD_OPTIONS = {
    "unknown method": ({"method": "bicubic"}, r"method: unknown name 'bicubic' \(expected generic, dyadic, crop, lanczos, sixtap\)"),
    "unknown field mode": ({"field_mode": "tff"}, r"field_mode: unknown name 'tff' \(expected progressive, interlaced"),
    "unknown siting": ({"out_siting": "middle"}, r"siting: unknown name 'middle' \(expected center, left"),
    "window of three": ({"window": (0, 0, 8)}, r"window must be \(left, top, width, height\)"),
    "window of floats": ({"window": (0, 0, 8.0, 6.0)}, r"window must be an int, got float"),
    "window outside the input": ({"method": "crop", "window": (16, 0, 10, 6)}, r"the window leaves the input picture"),
    "lanczos reducing": ({"method": "lanczos"}, r"lanczos only enlarges"),
    "dyadic by 2 one way only": ({"method": "dyadic", "size": (10, 12)}, r"dyadic"),
    "field mode with a fixed method": ({"method": "dyadic", "field_mode": "interlaced"}, r"field modes other than progressive need the generic method"),
    "size of one number": ({"size": (10,)}, r"size must be \(width, height\)"),
    "size zero": ({"size": (0, 6)}, r"sizes must be 1 to 16384 samples per side"),
    "size too large": ({"size": (16385, 6)}, r"sizes must be 1 to 16384 samples per side"),
    "size beyond int32": ({"size": (2**40, 6)}, r"size is out of range"),
    "size negative": ({"size": (-10, 6)}, r"sizes must be 1 to 16384"),
    "size as a bool": ({"size": (True, 6)}, r"size must be an int, got bool"),
}


@pytest.mark.parametrize("options, message", BAD_OPTIONS.values(), ids=BAD_OPTIONS.keys())
def test_bad_options(options, message):
    options = dict(options)
    size = options.pop("size", (10, 6))
    with pytest.raises(ValueError, match=message):
        dsp_resample.resize(*frame(), size, **options)
    with pytest.raises(ValueError, match=message):
        dsp_resample.Resizer((W, H), size, **options)


def test_two_frame_modes_need_two_frames():
    with pytest.raises(ValueError, match=r"y: this field mode reads 2 source frames, so each plane must have shape \(2, height, width\), got shape \(12, 20\)"):
        dsp_resample.resize(*frame(), (10, 6), field_mode="frames-to-fields-tff")
    three = [np.stack([p] * 3) for p in frame()]
    with pytest.raises(ValueError, match=r"got shape \(3, 12, 20\)"):
        dsp_resample.resize(*three, (10, 6), field_mode="frames-to-fields-bff")


def test_resizer_checks_the_input_size():
    resizer = dsp_resample.Resizer((W + 2, H), (10, 6))
    with pytest.raises(ValueError, match=r"y: a luma plane of 20x12 does not match this resizer's input size 22x12"):
        resizer.resize(*frame())


BAD_I420 = {
    "a byte short": ((W, H), bytes(W * H * 3 // 2 - 1), r"frame: 1 I420 frame of 20x12 holds 360 bytes .*got 359"),
    "odd size counted with rounded-down chroma": ((21, 13), bytes(21 * 13 * 3 // 2), r"frame: 1 I420 frame of 21x13 holds 427 bytes"),
    "float array": ((W, H), np.zeros(W * H * 3 // 2, np.float64), r"frame: dtype must be uint8, not float64"),
    "non-contiguous view": ((W, H), np.zeros((18, 2 * W), np.uint8)[:, ::2], r"frame: an I420 buffer must be contiguous \(C order\)"),
}


@pytest.mark.parametrize("size, buffer, message", BAD_I420.values(), ids=BAD_I420.keys())
def test_bad_i420_buffers(size, buffer, message):
    width, height = size
    with pytest.raises(ValueError, match=message):
        dsp_resample.resize_i420(buffer, (10, 6), width=width, height=height)
    with pytest.raises(ValueError, match=message):
        dsp_resample.Resizer(size, (10, 6)).resize_i420(buffer)


def test_two_frames_of_i420_hold_twice_the_bytes():
    with pytest.raises(ValueError, match=r"frame: 2 I420 frames of 20x12 hold 720 bytes .*got 360"):
        dsp_resample.resize_i420(bytes(360), (10, 6), width=W, height=H, field_mode="frames-to-fields-tff")


def test_objects_that_are_no_buffer_raise_type_error():
    with pytest.raises(TypeError, match=r"frame: expected a numpy array or a bytes-like object, got str"):
        dsp_resample.resize_i420("not a frame", (10, 6), width=W, height=H)


def test_i420_takes_any_bytes_like_object():
    data = bytes(np.random.default_rng(3).integers(0, 256, W * H * 3 // 2, dtype=np.uint8))
    expected = dsp_resample.resize_i420(data, (10, 6), width=W, height=H).tobytes()
    for buffer in (bytearray(data), memoryview(data), np.frombuffer(data, np.uint8)):
        assert dsp_resample.resize_i420(buffer, (10, 6), width=W, height=H).tobytes() == expected


def test_numpy_integers_serve_as_sizes():
    y, u, v = frame()
    expected = dsp_resample.resize(y, u, v, (10, 6))
    got = dsp_resample.resize(y, u, v, (np.int64(10), np.uint16(6)))
    assert all(np.array_equal(g, e) for g, e in zip(got, expected))


def test_out_of_memory_raises_memory_error(tmp_path):
    """A worker for the largest frames cannot be made within a small address
    space: the host layer's out-of-memory code comes out as MemoryError."""
    if "asan" in os.environ.get("LD_PRELOAD", ""):
        pytest.skip("AddressSanitizer reserves more address space than the limit allows")
    script = """
import resource
import os
import subprocess
import sys

import numpy as np
import dsp_resample
# Rows of stride 0: a 16384x16384 source that takes no memory.
y = np.broadcast_to(np.zeros(16384, np.uint8), (16384, 16384))
c = np.broadcast_to(np.zeros(8192, np.uint8), (8192, 8192))
resizer = dsp_resample.Resizer((16384, 16384), (8000, 8000))
limit = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize() + (256 << 20)
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
try:
    resizer.resize(y, c, c)
except MemoryError:
    print("MemoryError")
"""
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert result.stdout.strip() == "MemoryError", result.stderr
