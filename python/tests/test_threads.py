"""One Resizer shared by many threads gives every frame the bytes it gets
alone."""

from concurrent.futures import ThreadPoolExecutor

import pytest

import dsp_resample
from conftest import i420_bytes, packed_bytes, random_frame

THREADS = 8


@pytest.mark.parametrize(
    "in_size, out_size, options",
    [
        ((192, 108), (96, 54), {}),
        ((64, 36), (150, 81), {"method": "lanczos"}),
        ((96, 64), (96, 64), {"field_mode": "fields-to-frames-tff"}),
    ],
    ids=["reduce", "lanczos enlarge", "bob"],
)
def test_shared_resizer_matches_serial_results(rng, in_size, out_size, options):
    resizer = dsp_resample.Resizer(in_size, out_size, **options)
    frames = [random_frame(rng, *in_size) for _ in range(4 * THREADS)]
    serial = [packed_bytes(dsp_resample.resize(*f, out_size, **options)) for f in frames]

    def run(frame):
        # Both entry points on the shared plan, and a plan of its own.
        planes = packed_bytes(resizer.resize(*frame))
        packed = resizer.resize_i420(i420_bytes(frame)).tobytes()
        alone = packed_bytes(dsp_resample.resize(*frame, out_size, **options))
        return planes, packed, alone

    with ThreadPoolExecutor(THREADS) as pool:
        results = list(pool.map(run, frames * 3))
    for expected, got in zip(serial * 3, results):
        assert got == (expected, expected, expected)
