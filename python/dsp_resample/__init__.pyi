"""Exact resizing of planar YUV 4:2:0 8-bit frames held in numpy arrays."""

from typing import Literal, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

Plane = npt.NDArray[np.uint8]
Frame = Tuple[Plane, Plane, Plane]
Size = Tuple[int, int]
Window = Tuple[int, int, int, int]
Buffer = Union[npt.NDArray[np.uint8], bytes, bytearray, memoryview]

Method = Literal["generic", "dyadic", "crop", "lanczos", "sixtap"]
FieldMode = Literal[
    "progressive",
    "interlaced",
    "top-field",
    "bottom-field",
    "frames-to-fields-tff",
    "frames-to-fields-bff",
    "fields-to-frames-tff",
    "fields-to-frames-bff",
]
Siting = Literal[
    "center",
    "left",
    "topleft",
    "top",
    "bottomleft",
    "bottom",
    "420jpeg",
    "420mpeg2",
    "420paldv",
]

def resize(
    y: npt.ArrayLike,
    u: npt.ArrayLike,
    v: npt.ArrayLike,
    size: Size,
    *,
    method: Method = "generic",
    field_mode: Optional[FieldMode] = None,
    in_siting: Optional[Siting] = None,
    out_siting: Optional[Siting] = None,
    window: Optional[Window] = None,
) -> Frame:
    """Resize one frame given as three planes to size (width, height)."""

def resize_i420(
    frame: Buffer,
    size: Size,
    *,
    width: int,
    height: int,
    method: Method = "generic",
    field_mode: Optional[FieldMode] = None,
    in_siting: Optional[Siting] = None,
    out_siting: Optional[Siting] = None,
    window: Optional[Window] = None,
) -> Plane:
    """Resize one contiguous I420 frame of width x height to size (width, height)."""

class Resizer:
    """A resize of frames of one size to another, planned once; thread-safe."""

    def __init__(
        self,
        in_size: Size,
        out_size: Size,
        *,
        method: Method = "generic",
        field_mode: Optional[FieldMode] = None,
        in_siting: Optional[Siting] = None,
        out_siting: Optional[Siting] = None,
        window: Optional[Window] = None,
    ) -> None: ...
    def resize(self, y: npt.ArrayLike, u: npt.ArrayLike, v: npt.ArrayLike) -> Frame:
        """Resize one frame given as three planes of the input size."""
    def resize_i420(self, frame: Buffer) -> Plane:
        """Resize one I420 buffer of the input size."""
    def describe(self) -> str:
        """The planned resampler calls as text, one a line."""
    @property
    def in_size(self) -> Size: ...
    @property
    def out_size(self) -> Size: ...
    @property
    def method(self) -> Method: ...
    @property
    def field_mode(self) -> FieldMode: ...
    @property
    def frames_in(self) -> int: ...
    @property
    def frames_out(self) -> int: ...
    @property
    def out_interlaced(self) -> bool: ...
    @property
    def out_siting(self) -> Union[Siting, Tuple[int, int], None]: ...
