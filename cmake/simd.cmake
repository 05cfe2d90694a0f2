# Fast paths. Included by the top-level CMakeLists.txt after the library's
# object target exists.
#
# x86: every src/<module>/x86/<name>_sse41.cpp is compiled with -msse4.1 and
# every <name>_avx2.cpp with -mavx2, every <name>_avx512.cpp with -mavx512f
# -mavx512bw -mavx512vl (and -mavx2); only these files get the flags, so the
# rest of the library runs on any x86-64 CPU and the choosers pick a variant
# at run time from the detected features. DSP_RESAMPLE_X86_KERNELS tells the
# choosers that the variants exist.
#
# AArch64: every src/<module>/arm/<name>_neon.cpp, with the target's own
# flags (Advanced SIMD is part of the base architecture);
# DSP_RESAMPLE_NEON_KERNELS tells the choosers.

option(DSP_RESAMPLE_SIMD "Build the fast paths (x86 SSE4.1, AVX2 and AVX-512, AArch64 NEON)" ON)

set(DSP_RESAMPLE_X86 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(DSP_RESAMPLE_X86 TRUE)
endif()
set(DSP_RESAMPLE_AARCH64 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(DSP_RESAMPLE_AARCH64 TRUE)
endif()

if(DSP_RESAMPLE_SIMD AND DSP_RESAMPLE_X86)
  file(GLOB DSP_RESAMPLE_SSE41_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*/x86/*_sse41.cpp)
  file(GLOB DSP_RESAMPLE_AVX2_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*/x86/*_avx2.cpp)
  set_source_files_properties(${DSP_RESAMPLE_SSE41_SOURCES}
    PROPERTIES COMPILE_OPTIONS "-msse4.1")
  file(GLOB DSP_RESAMPLE_AVX512_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*/x86/*_avx512.cpp)
  set_source_files_properties(${DSP_RESAMPLE_AVX2_SOURCES}
    PROPERTIES COMPILE_OPTIONS "-mavx2")
  # GCC 12's AVX-512 intrinsics start their "undefined" registers from
  # themselves (__m512i __Y = __Y), which its own maybe-uninitialized check
  # then reports inside the intrinsic headers; the warning is off for these
  # files only.
  set_source_files_properties(${DSP_RESAMPLE_AVX512_SOURCES}
    PROPERTIES COMPILE_OPTIONS
    "-mavx2;-mavx512f;-mavx512bw;-mavx512vl;$<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>")
  target_sources(dsp_resample_objects PRIVATE
    ${DSP_RESAMPLE_SSE41_SOURCES} ${DSP_RESAMPLE_AVX2_SOURCES} ${DSP_RESAMPLE_AVX512_SOURCES})
  target_compile_definitions(dsp_resample_objects PRIVATE DSP_RESAMPLE_X86_KERNELS=1)
  message(STATUS "dsp_resample: x86 fast paths (SSE4.1, AVX2, AVX-512) enabled")
elseif(DSP_RESAMPLE_SIMD AND DSP_RESAMPLE_AARCH64)
  file(GLOB DSP_RESAMPLE_NEON_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*/arm/*_neon.cpp)
  target_sources(dsp_resample_objects PRIVATE ${DSP_RESAMPLE_NEON_SOURCES})
  target_compile_definitions(dsp_resample_objects PRIVATE DSP_RESAMPLE_NEON_KERNELS=1)
  message(STATUS "dsp_resample: AArch64 fast paths (NEON) enabled")
else()
  message(STATUS "dsp_resample: fast paths disabled, scalar kernels only")
endif()
