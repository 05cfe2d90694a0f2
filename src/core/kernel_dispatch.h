// How a routine chooses fast variants of its kernels.
//
// Flow of the CPU features through one call
// -----------------------------------------
// dsp_resample detects the features once (detect_cpu_features, an immutable
// value) and calls dsp_resample_with_cpu (resample_call.h), which limits the
// requested flags to the detected ones and hands them to the routine in
// picture_planes::cpu_flags. Tests and the benchmark call
// dsp_resample_with_cpu directly, with 0 for the scalar kernels or with one
// level of cpu_levels, and (tests) with plane_passes::whole_plane_reference
// for the reference. There is no process-wide switch: whatever runs a
// kernel got its flags as an argument.
//
// A routine passes planes.cpu_flags on to whatever it calls:
//   - the block moves take them as their last argument:
//         load_block(work, planes.y, first_row, row_step, 0, rows, cols,
//                    planes.cpu_flags);
//     (left out, it defaults to 0, the scalar reference);
//   - its own plane and line filters take them, or a kernel table chosen
//     from them, as an argument.
//
// A kernel table per module
// -------------------------
// Each module keeps its kernels in one record of function pointers whose
// signatures are written once, with a chooser that fills it with the scalar
// references and then overrides entry by entry, ISA by ISA, from the flags.
// block_moves.h / block_moves.cpp are the model:
//
//     // dyadic_kernels.h
//     struct dyadic_kernels {
//         void (*halve_row)(const int32_t* in, int32_t* out, int32_t n);
//     };
//     dyadic_kernels choose_dyadic_kernels(uint32_t cpu_flags);
//
//     // dyadic_kernels.cpp
//     dyadic_kernels choose_dyadic_kernels(uint32_t cpu_flags) {
//         dyadic_kernels k{halve_row_c};
//     #ifdef DSP_RESAMPLE_X86_KERNELS
//         if (cpu_flags & cpu_flag_sse41) k.halve_row = halve_row_sse41;
//         if (cpu_flags & cpu_flag_avx2) k.halve_row = halve_row_avx2;
//     #endif
//         return k;
//     }
//
//     // dyadic_plane.cpp: choose once per plane, then call through the table.
//     const dyadic_kernels k = choose_dyadic_kernels(cpu_flags);
//     for (int32_t r = 0; r < rows; ++r) k.halve_row(in + r * stride, line, n);
//
// Choosing costs a few tests, so doing it per plane or per block is fine;
// the table lives on the stack of the call that chose it.
//
// Where the variants live and how they are built
// ----------------------------------------------
// The scalar reference stays beside its caller (src/<module>/*.cpp). A
// kernel that is the same algorithm on every 128-bit instruction set is
// written once, as a body in src/<module>/simd/<name>_body.h over the vector
// vocabulary of src/simd/vec128_*.h (one register type, operations named by
// their lane type and defined, saturation included, by what the SSE
// instruction of that meaning does). Each instruction set's file includes
// its vocabulary, then the body, and defines the exported variants as
// one-line calls of the body:
//   - src/<module>/x86/<name>_sse41.cpp and <name>_avx2.cpp, declared in
//     src/<module>/x86/<name>_x86.h; cmake/simd.cmake compiles them with
//     -msse4.1 or -mavx2 and defines DSP_RESAMPLE_X86_KERNELS=1. The AVX2
//     variants are written by hand for 256-bit registers.
//   - src/<module>/arm/<name>_neon.cpp, declared in <name>_arm.h, built on
//     AArch64 with DSP_RESAMPLE_NEON_KERNELS=1.
// Without either (another architecture, or -DDSP_RESAMPLE_SIMD=OFF) the
// choosers keep the scalar references.
//
// The strip-wise plane paths run with whichever table the flags choose, the
// scalar one too; picture_planes::whole_plane_reference (plane_area.h) sends
// every plane through the whole-plane reference instead, for the tests.
//
// Rules for the variant files:
//   - Bit-identical to the scalar reference for every input its contract
//     allows, including the full int range where the contract allows it.
//   - Tails (widths that are not a multiple of the vector width) go through
//     the scalar reference function, never through approximations.
//   - No loads or stores outside the ranges the contract names: no reading
//     "just a few bytes" past the end of a caller row.
//   - Use no inline function or template from a header that generic code
//     also uses (std::min, std::clamp, std::vector, ...). The linker keeps one
//     copy of such a function for the whole library, and it may be the one
//     compiled with -mavx2, which would then run on CPUs without AVX2.
//     Intrinsics, plain loops, calls to out-of-line scalar references and
//     functions in an anonymous namespace (the vocabularies and bodies) are
//     safe.
//   - Add the kernel to the differential test (tests/simd/), which compares
//     every variant the machine runs with the scalar reference.
#pragma once

#include "core/cpu_features.h"

namespace dsp_internal {

}  // namespace dsp_internal
