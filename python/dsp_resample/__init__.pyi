"""Exact resizing of planar YUV 4:2:0 8-bit frames held in numpy arrays."""

from typing import Literal, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str

_Plane = npt.NDArray[np.uint8]
_Frame = Tuple[_Plane, _Plane, _Plane]
_Size = Tuple[int, int]
_Window = Tuple[int, int, int, int]
_Buffer = Union[npt.NDArray[np.uint8], bytes, bytearray, memoryview]

_Method = Literal["generic", "dyadic", "crop", "lanczos", "sixtap"]
_FieldMode = Literal[
    "progressive",
    "interlaced",
    "top-field",
    "bottom-field",
    "frames-to-fields-tff",
    "frames-to-fields-bff",
    "fields-to-frames-tff",
    "fields-to-frames-bff",
]
_Siting = Literal[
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
    size: _Size,
    *,
    method: _Method = "generic",
    field_mode: Optional[_FieldMode] = None,
    in_siting: Optional[_Siting] = None,
    out_siting: Optional[_Siting] = None,
    window: Optional[_Window] = None,
) -> _Frame:
    """Resize one frame given as three planes to size (width, height)."""

def resize_i420(
    frame: _Buffer,
    size: _Size,
    *,
    width: int,
    height: int,
    method: _Method = "generic",
    field_mode: Optional[_FieldMode] = None,
    in_siting: Optional[_Siting] = None,
    out_siting: Optional[_Siting] = None,
    window: Optional[_Window] = None,
) -> _Plane:
    """Resize one contiguous I420 frame of width x height to size (width, height)."""

class Resizer:
    """A resize of frames of one size to another, planned once; thread-safe."""

    def __init__(
        self,
        in_size: _Size,
        out_size: _Size,
        *,
        method: _Method = "generic",
        field_mode: Optional[_FieldMode] = None,
        in_siting: Optional[_Siting] = None,
        out_siting: Optional[_Siting] = None,
        window: Optional[_Window] = None,
    ) -> None: ...
    def resize(self, y: npt.ArrayLike, u: npt.ArrayLike, v: npt.ArrayLike) -> _Frame:
        """Resize one frame given as three planes of the input size."""
    def resize_i420(self, frame: _Buffer) -> _Plane:
        """Resize one I420 buffer of the input size."""
    def describe(self) -> str:
        """The planned resampler calls as text, one a line."""
    @property
    def in_size(self) -> _Size: ...
    @property
    def out_size(self) -> _Size: ...
    @property
    def method(self) -> _Method: ...
    @property
    def field_mode(self) -> _FieldMode: ...
    @property
    def frames_in(self) -> int: ...
    @property
    def frames_out(self) -> int: ...
    @property
    def out_interlaced(self) -> bool: ...
    @property
    def out_siting(self) -> Union[_Siting, Tuple[int, int], None]: ...
