"""Exact resizing of planar YUV 4:2:0 8-bit frames held in numpy arrays."""

from . import _native
from ._native import Resizer, resize, resize_i420

__doc__ = _native.__doc__
__version__ = _native.__version__
__all__ = ["Resizer", "resize", "resize_i420"]

# Shown as dsp_resample.Resizer and so on, not by the compiled module's name.
for _name in __all__:
    globals()[_name].__module__ = __name__
del _name
