"""The host layer's C API through ctypes, driven the way a C host drives it:
the reference the module's results are compared with, and the C call the
benchmark times."""

import ctypes
import os

import numpy as np

METHODS = {"generic": 0, "dyadic": 1, "crop": 2, "lanczos": 3, "sixtap": 4}
FIELD_MODES = {
    "progressive": 0,
    "interlaced": 1,
    "top-field": 2,
    "bottom-field": 3,
    "frames-to-fields-tff": 4,
    "frames-to-fields-bff": 5,
    "fields-to-frames-tff": 6,
    "fields-to-frames-bff": 7,
}
SITINGS = {
    "center": (0, 0),
    "left": (-1, 0),
    "topleft": (-1, -1),
    "top": (0, -1),
    "bottomleft": (-1, 1),
    "bottom": (0, 1),
}


class Settings(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_int32)
        for name in (
            "in_width", "in_height", "out_width", "out_height", "method", "field_mode",
            "in_chroma_phase_x", "in_chroma_phase_y", "out_chroma_phase_x",
            "out_chroma_phase_y", "level", "window_left", "window_top", "window_width",
            "window_height", "single_call",
        )
    ] + [("reserved", ctypes.c_int32 * 8)]


class PlanInfo(ctypes.Structure):
    _fields_ = [
        (name, ctypes.c_int32)
        for name in (
            "frames_in", "frames_out", "out_interlaced", "out_chroma_phase_x",
            "out_chroma_phase_y", "out_siting_exact", "library_calls", "geometry_exact",
        )
    ] + [("max_drift", ctypes.c_double)]


class Image(ctypes.Structure):
    _fields_ = [("plane", ctypes.c_void_p * 3), ("stride", ctypes.c_ssize_t * 3)]


def load_host_library():
    # ctest names the library it built; otherwise the one the module loaded
    # is found again by its soname.
    path = os.environ.get("DSP_RESAMPLE_HOST_LIBRARY", "libdsp_resample_host.so.1")
    lib = ctypes.CDLL(path)
    lib.dsp_host_settings_init.argtypes = [ctypes.POINTER(Settings)] + [ctypes.c_int32] * 4
    lib.dsp_host_settings_init.restype = None
    lib.dsp_host_plan_create.argtypes = [
        ctypes.POINTER(Settings), ctypes.POINTER(ctypes.c_void_p), ctypes.c_char_p, ctypes.c_size_t,
    ]
    lib.dsp_host_plan_get_info.argtypes = [ctypes.c_void_p, ctypes.POINTER(PlanInfo)]
    lib.dsp_host_plan_destroy.argtypes = [ctypes.c_void_p]
    lib.dsp_host_plan_destroy.restype = None
    lib.dsp_host_worker_create.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
    lib.dsp_host_worker_destroy.argtypes = [ctypes.c_void_p]
    lib.dsp_host_worker_destroy.restype = None
    lib.dsp_host_resize.argtypes = [ctypes.c_void_p, ctypes.POINTER(Image), ctypes.POINTER(Image)]
    return lib


class HostLayer:
    """The host layer's C API, driven the way a C host drives it."""

    def __init__(self):
        self.lib = load_host_library()

    def settings(self, in_size, out_size, method="generic", field_mode="progressive",
                 in_siting="left", out_siting=None, window=None):
        s = Settings()
        self.lib.dsp_host_settings_init(ctypes.byref(s), *in_size, *out_size)
        s.method = METHODS[method]
        s.field_mode = FIELD_MODES[field_mode]
        s.in_chroma_phase_x, s.in_chroma_phase_y = SITINGS[in_siting]
        s.out_chroma_phase_x, s.out_chroma_phase_y = SITINGS[out_siting or in_siting]
        if window is not None:
            s.window_left, s.window_top, s.window_width, s.window_height = window
        return s

    def resize(self, settings, frames):
        """frames: a list of (y, u, v) C-contiguous planes; returns the list of
        output frames."""
        plan = ctypes.c_void_p()
        error = ctypes.create_string_buffer(256)
        rc = self.lib.dsp_host_plan_create(ctypes.byref(settings), ctypes.byref(plan), error, 256)
        assert rc == 0, error.value.decode()
        info = PlanInfo()
        assert self.lib.dsp_host_plan_get_info(plan, ctypes.byref(info)) == 0
        worker = ctypes.c_void_p()
        assert self.lib.dsp_host_worker_create(plan, ctypes.byref(worker)) == 0
        self.lib.dsp_host_plan_destroy(plan)
        try:
            assert len(frames) == info.frames_in
            out = [blank_frame(settings.out_width, settings.out_height)
                   for _ in range(info.frames_out)]
            sources = (Image * len(frames))(*[image_of(f) for f in frames])
            outputs = (Image * len(out))(*[image_of(f) for f in out])
            assert self.lib.dsp_host_resize(worker, sources, outputs) == 0
            return out
        finally:
            self.lib.dsp_host_worker_destroy(worker)


def image_of(frame):
    image = Image()
    for i, plane in enumerate(frame):
        image.plane[i] = plane.ctypes.data
        image.stride[i] = plane.strides[0]
    return image


def chroma_shape(width, height):
    return ((height + 1) // 2, (width + 1) // 2)


def blank_frame(width, height):
    return (
        np.zeros((height, width), np.uint8),
        np.zeros(chroma_shape(width, height), np.uint8),
        np.zeros(chroma_shape(width, height), np.uint8),
    )
