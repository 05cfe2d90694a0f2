"""Shared helpers: random frames and their bytes, and the host layer's C API
as the reference."""

import numpy as np
import pytest

import dsp_resample
from host_ctypes import HostLayer, chroma_shape


def random_frame(rng, width, height):
    return tuple(
        rng.integers(0, 256, shape, dtype=np.uint8)
        for shape in [(height, width), chroma_shape(width, height), chroma_shape(width, height)]
    )


def i420_bytes(frame):
    return b"".join(plane.tobytes() for plane in frame)


def packed_bytes(planes):
    """The bytes of resize's result as I420 frames back to back, whether it
    holds one frame or two along a leading axis."""
    if planes[0].ndim == 2:
        return i420_bytes(planes)
    return b"".join(i420_bytes(p[f] for p in planes) for f in range(planes[0].shape[0]))


@pytest.fixture(scope="session")
def host():
    # The module goes first so that the soname lookup finds its library.
    assert dsp_resample.Resizer is not None
    return HostLayer()


@pytest.fixture
def rng():
    return np.random.default_rng(20261225)
