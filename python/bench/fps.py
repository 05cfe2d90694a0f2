"""Frames per second of 1080p -> 540p from Python, in one run: the host
layer's C call (through ctypes, on a worker made beforehand and outputs
allocated once), the module's entry points, a Resizer shared by threads, and
OpenCV's cv2.resize on the same planes when python3-opencv is installed.

    PYTHONPATH=build/python python3 python/bench/fps.py [--seconds S] [--threads N]
"""

import argparse
import ctypes
import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import dsp_resample  # noqa: E402
from host_ctypes import HostLayer, Image, blank_frame, image_of  # noqa: E402

IN_SIZE, OUT_SIZE = (1920, 1080), (960, 540)


def best_rates(candidates, seconds, rounds=5):
    """Calls per second of each step, the best of a few rounds; the rounds
    take turns between the steps, so a change in the machine's load falls on
    all of them alike."""
    best = {name: 0.0 for name, _ in candidates}
    for _, step in candidates:
        step()
    for _ in range(rounds):
        for name, step in candidates:
            count, start = 0, time.perf_counter()
            while True:
                step()
                count += 1
                elapsed = time.perf_counter() - start
                if elapsed >= seconds / rounds:
                    break
            best[name] = max(best[name], count / elapsed)
    return best


def source_frame():
    rng = np.random.default_rng(1)
    w, h = IN_SIZE
    # Smooth content with some detail; the kernels' speed does not depend on it.
    x = np.linspace(0, 40, w)[None, :]
    yy = np.linspace(0, 25, h)[:, None]
    luma = (128 + 100 * np.sin(x * yy / 20)).astype(np.uint8) ^ rng.integers(0, 8, (h, w), dtype=np.uint8)
    chroma = [rng.integers(0, 256, ((h + 1) // 2, (w + 1) // 2), dtype=np.uint8) for _ in range(2)]
    return (luma, *chroma)


def host_call(frame):
    host = HostLayer()
    lib = host.lib
    settings = host.settings(IN_SIZE, OUT_SIZE)
    plan = ctypes.c_void_p()
    assert lib.dsp_host_plan_create(ctypes.byref(settings), ctypes.byref(plan), None, 0) == 0
    worker = ctypes.c_void_p()
    assert lib.dsp_host_worker_create(plan, ctypes.byref(worker)) == 0
    # The output planes must outlive the descriptors that point at them.
    output_planes = blank_frame(*OUT_SIZE)
    source = (Image * 1)(image_of(frame))
    output = (Image * 1)(image_of(output_planes))
    resize = lib.dsp_host_resize

    def step():
        resize(worker, source, output)
        return output_planes

    return step


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seconds", type=float, default=3.0, help="time per step measured")
    parser.add_argument("--threads", type=int, default=4, help="threads sharing one Resizer")
    args = parser.parse_args()

    frame = source_frame()
    y, u, v = frame
    packed = b"".join(p.tobytes() for p in frame)
    resizer = dsp_resample.Resizer(IN_SIZE, OUT_SIZE)
    pool = ThreadPoolExecutor(args.threads)
    batch = 8 * args.threads

    def threaded():
        list(pool.map(lambda _: resizer.resize(y, u, v), range(batch)))

    # (name, step, frames a step makes)
    steps = [
        ("host layer C call (ctypes)", host_call(frame), 1),
        ("Resizer.resize", lambda: resizer.resize(y, u, v), 1),
        ("Resizer.resize_i420", lambda: resizer.resize_i420(packed), 1),
        ("resize (plan per call)", lambda: dsp_resample.resize(y, u, v, OUT_SIZE), 1),
        (f"Resizer.resize, {args.threads} threads", threaded, batch),
    ]
    try:
        import cv2
    except ImportError:
        cv2 = None
    if cv2 is not None:
        cv2.setNumThreads(1)
        chroma_size = ((OUT_SIZE[0] + 1) // 2, (OUT_SIZE[1] + 1) // 2)
        for name, flag in [("INTER_AREA", cv2.INTER_AREA), ("INTER_LINEAR", cv2.INTER_LINEAR)]:
            def planes(flag=flag):
                return (cv2.resize(y, OUT_SIZE, interpolation=flag),
                        cv2.resize(u, chroma_size, interpolation=flag),
                        cv2.resize(v, chroma_size, interpolation=flag))
            steps.append((f"cv2.resize {name}, 1 thread", planes, 1))
    rates = best_rates([(name, step) for name, step, _ in steps], args.seconds * len(steps))
    pool.shutdown()
    rows = [(name, rates[name] * frames) for name, _, frames in steps]

    reference = rows[0][1]
    print(f"{IN_SIZE[0]}x{IN_SIZE[1]} -> {OUT_SIZE[0]}x{OUT_SIZE[1]}, generic method, frames per second")
    for name, fps in rows:
        print(f"  {name:34s} {fps:9.1f}   C call / this: {reference / fps:5.2f}")


if __name__ == "__main__":
    main()
