# Installs the build into a scratch prefix and imports the package from
# there, with nothing of the build tree on the path: the installed module has
# to find the installed libraries by itself.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch> -DSITE=<site-packages below it>
#         -DPYTHON=<interpreter> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(result)
  message(FATAL_ERROR "install into ${PREFIX} failed")
endif()
set(script [=[
import os, sys
prefix, site = sys.argv[1], sys.argv[2]
sys.path.insert(0, site)
import numpy as np
import dsp_resample
assert dsp_resample.__file__.startswith(site), dsp_resample.__file__
for name in ("__init__.pyi", "py.typed"):
    assert os.path.exists(os.path.join(site, "dsp_resample", name)), name
y = np.zeros((4, 6), np.uint8)
c = np.zeros((2, 3), np.uint8)
assert dsp_resample.resize(y, c, c, (2, 2))[0].shape == (2, 2)
libraries = [line.split()[-1] for line in open("/proc/self/maps") if "libdsp_resample" in line]
outside = [path for path in libraries if not path.startswith(prefix + os.sep)]
assert libraries and not outside, outside
print("imported", dsp_resample.__file__)
]=])
execute_process(COMMAND ${PYTHON} -I -c "${script}" ${PREFIX} ${PREFIX}/${SITE}
  RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "the installed package does not import")
endif()
