"""The module's bytes are the host layer's bytes for the same settings, for
each method, field mode and siting, through planes and through I420 buffers."""

import numpy as np
import pytest

import dsp_resample
from conftest import i420_bytes, packed_bytes, random_frame

# (in_size, out_size, options) with the module's keyword arguments.
CASES = {
    "generic reduce, odd output": ((96, 54), (48, 27), {}),
    "generic enlarge, odd sizes": ((33, 17), (70, 41), {}),
    "generic, one way down and one up": ((100, 60), (37, 61), {}),
    "generic 8x reduction in stages": ((160, 96), (20, 12), {}),
    "generic window": ((96, 64), (40, 30), {"window": (8, 4, 80, 60)}),
    "sitings center to topleft": ((50, 40), (30, 22), {"in_siting": "center", "out_siting": "topleft"}),
    "siting from a Y4M tag": ((50, 40), (30, 22), {"in_siting": "420jpeg"}),
    "dyadic reduce": ((64, 48), (32, 24), {"method": "dyadic"}),
    "dyadic enlarge": ((32, 16), (128, 64), {"method": "dyadic"}),
    "crop cut": ((64, 48), (30, 20), {"method": "crop", "window": (10, 6, 30, 20)}),
    "crop pad": ((30, 20), (64, 48), {"method": "crop", "window": (4, 8, 30, 20)}),
    "lanczos": ((40, 30), (97, 71), {"method": "lanczos"}),
    "sixtap": ((40, 30), (80, 60), {"method": "sixtap"}),
    "interlaced": ((96, 64), (48, 32), {"field_mode": "interlaced"}),
    "top field to a frame": ((96, 64), (48, 32), {"field_mode": "top-field"}),
    "frame onto the bottom field": ((48, 32), (96, 64), {"field_mode": "bottom-field"}),
    "frames to fields tff": ((96, 64), (64, 48), {"field_mode": "frames-to-fields-tff"}),
    "frames to fields bff": ((96, 64), (96, 64), {"field_mode": "frames-to-fields-bff"}),
    "fields to frames tff, a bob": ((64, 48), (64, 48), {"field_mode": "fields-to-frames-tff"}),
    "fields to frames bff": ((48, 32), (96, 64), {"field_mode": "fields-to-frames-bff"}),
}

Y4M_SITING_NAMES = {"420jpeg": "center"}


def host_settings(host, in_size, out_size, options):
    named = dict(options)
    if "in_siting" in named:
        named["in_siting"] = Y4M_SITING_NAMES.get(named["in_siting"], named["in_siting"])
    return host.settings(in_size, out_size, **named)


@pytest.mark.parametrize("in_size, out_size, options", CASES.values(), ids=CASES.keys())
def test_bytes_equal_host_layer(host, rng, in_size, out_size, options):
    resizer = dsp_resample.Resizer(in_size, out_size, **options)
    sources = [random_frame(rng, *in_size) for _ in range(resizer.frames_in)]
    expected = host.resize(host_settings(host, in_size, out_size, options), sources)

    planes = sources[0] if len(sources) == 1 else [np.stack(p) for p in zip(*sources)]
    got = dsp_resample.resize(*planes, out_size, **options)
    leading = () if len(expected) == 1 else (2,)
    assert [g.shape for g in got] == [leading + e.shape for e in expected[0]]
    expected_bytes = b"".join(i420_bytes(f) for f in expected)
    assert packed_bytes(got) == expected_bytes

    packed = b"".join(i420_bytes(f) for f in sources)
    assert resizer.resize_i420(packed).tobytes() == expected_bytes
    width, height = in_size
    assert (
        dsp_resample.resize_i420(packed, out_size, width=width, height=height, **options).tobytes()
        == expected_bytes
    )


def test_resizer_gives_the_same_bytes_every_call(rng):
    resizer = dsp_resample.Resizer((90, 50), (41, 23))
    frames = [random_frame(rng, 90, 50) for _ in range(3)]
    first = [i420_bytes(resizer.resize(*f)) for f in frames]
    assert [i420_bytes(resizer.resize(*f)) for f in frames] == first
    assert [i420_bytes(dsp_resample.resize(*f, (41, 23))) for f in frames] == first


def embedded(plane):
    """The plane as a view inside a larger array: offset, wider rows."""
    h, w = plane.shape
    big = np.full((h + 5, w + 11), 77, np.uint8)
    big[3 : 3 + h, 7 : 7 + w] = plane
    return big[3 : 3 + h, 7 : 7 + w]


def flipped(plane):
    """A view with a negative row stride whose rows read as the plane."""
    return np.ascontiguousarray(plane[::-1])[::-1]


def every_other_column(plane):
    """A view whose samples within a row are not adjacent."""
    h, w = plane.shape
    wide = np.zeros((h, 2 * w), np.uint8)
    wide[:, ::2] = plane
    return wide[:, ::2]


def one_channel(plane):
    """One channel of an interleaved (height, width, 3) array, as images hold it."""
    pixels = np.zeros(plane.shape + (3,), np.uint8)
    pixels[..., 1] = plane
    return pixels[..., 1]


def read_only(plane):
    view = plane.copy()
    view.flags.writeable = False
    return view


def fortran_order(plane):
    return np.asfortranarray(plane)


VIEWS = [embedded, flipped, every_other_column, one_channel, read_only, fortran_order]


@pytest.mark.parametrize("view", VIEWS, ids=[v.__name__ for v in VIEWS])
def test_any_strides_give_the_bytes_of_a_compact_copy(rng, view):
    frame = random_frame(rng, 45, 31)
    expected = i420_bytes(dsp_resample.resize(*frame, (20, 14)))
    views = [view(p) for p in frame]
    assert all(np.array_equal(v, p) for v, p in zip(views, frame))
    assert i420_bytes(dsp_resample.resize(*views, (20, 14))) == expected


def test_repeated_rows_of_stride_zero(rng):
    row = rng.integers(0, 256, 40, dtype=np.uint8)
    chroma_row = rng.integers(0, 256, 20, dtype=np.uint8)
    planes = [np.broadcast_to(row, (30, 40))] + [np.broadcast_to(chroma_row, (15, 20))] * 2
    expected = dsp_resample.resize(*[p.copy() for p in planes], (16, 12))
    assert i420_bytes(dsp_resample.resize(*planes, (16, 12))) == i420_bytes(expected)


def test_two_frames_from_separate_arrays_stacked_as_views(host, rng):
    first, second = random_frame(rng, 64, 36), random_frame(rng, 64, 36)
    stacked = [np.stack(p) for p in zip(first, second)]
    # The frame axis of a view of the stack runs backwards: frame order must
    # follow the array's indices, not its memory.
    reversed_view = [p[::-1] for p in [np.stack(p) for p in zip(second, first)]]
    expected = dsp_resample.resize(*stacked, (32, 36), field_mode="frames-to-fields-tff")
    got = dsp_resample.resize(*reversed_view, (32, 36), field_mode="frames-to-fields-tff")
    assert i420_bytes(got) == i420_bytes(expected)


def test_opencv_i420_layout_keeps_its_shape(rng):
    frame = random_frame(rng, 64, 48)
    cv_layout = np.frombuffer(i420_bytes(frame), np.uint8).reshape(72, 64)
    out = dsp_resample.resize_i420(cv_layout, (32, 24), width=64, height=48)
    assert out.shape == (36, 32)
    assert out.tobytes() == i420_bytes(dsp_resample.resize(*frame, (32, 24)))
    # Odd output sizes have no such layout: the result is flat.
    assert dsp_resample.resize_i420(cv_layout, (31, 23), width=64, height=48).shape == (
        31 * 23 + 2 * 16 * 12,
    )


def test_resizer_reports_its_plan():
    bob = dsp_resample.Resizer((64, 48), (64, 48), field_mode="fields-to-frames-bff")
    assert (bob.frames_in, bob.frames_out, bob.out_interlaced) == (1, 2, False)
    assert (bob.in_size, bob.out_size, bob.field_mode) == ((64, 48), (64, 48), "fields-to-frames-bff")
    weave = dsp_resample.Resizer((96, 64), (64, 48), field_mode="frames-to-fields-tff")
    assert (weave.frames_in, weave.frames_out, weave.out_interlaced) == (2, 1, True)
    generic = dsp_resample.Resizer((96, 64), (40, 30), in_siting="center", out_siting="topleft")
    assert generic.out_siting == "topleft"
    assert "96x64 -> 40x30" in generic.describe()
    assert repr(generic) == "Resizer((96, 64), (40, 30), method='generic', field_mode='progressive')"
