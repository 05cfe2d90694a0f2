"""The README's Y4M example, run as written on a small stream."""

import pathlib
import re
import subprocess
import sys

import dsp_resample
from conftest import i420_bytes, random_frame

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def example_script():
    blocks = re.findall(r"```python\n(.*?)```", README.read_text(), re.S)
    (script,) = [b for b in blocks if "def resize_y4m" in b]
    return script


def test_readme_y4m_example(tmp_path, rng):
    width, height = 37, 21
    frames = [random_frame(rng, width, height) for _ in range(3)]
    header = b"YUV4MPEG2 W37 H21 F25:1 It A1:1 C420paldv XCOLORRANGE=LIMITED\n"
    source = tmp_path / "in.y4m"
    source.write_bytes(header + b"".join(b"FRAME\n" + i420_bytes(f) for f in frames))
    script = tmp_path / "resize_y4m.py"
    script.write_text(example_script())
    target = tmp_path / "out.y4m"

    subprocess.run([sys.executable, str(script), str(source), str(target), "20x12"], check=True)

    expected = b"YUV4MPEG2 W20 H12 F25:1 It A1:1 C420paldv XCOLORRANGE=LIMITED\n" + b"".join(
        b"FRAME\n"
        + i420_bytes(
            dsp_resample.resize(*f, (20, 12), in_siting="topleft", field_mode="interlaced")
        )
        for f in frames
    )
    assert target.read_bytes() == expected
