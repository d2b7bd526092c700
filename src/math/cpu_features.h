// What each build may compile for the processor's optional features (FMA,
// AVX2), with the limits that compilers and platforms set on it.  The code
// compiled for a feature runs only where the processor reports it, checked
// at run time; every path gives the same bits.
#pragma once

// The fused variant of the elementary functions (math/variant.h): x86
// builds of GCC and clang, which compile single functions for FMA.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define VRAX_MATH_FUSED_VARIANT 1
// The attribute of the functions compiled for the fused variant: FMA and the
// VEX encoding it comes with, scalar or 128-bit operations only (256-bit
// vectors would need a stack alignment that 32-bit Windows does not give).
#if defined(__clang__)
#define VRAX_MATH_FUSED_TARGET gnu::target("fma")
#else
#define VRAX_MATH_FUSED_TARGET gnu::target("fma,prefer-vector-width=128")
#endif
#else
#define VRAX_MATH_FUSED_VARIANT 0
#endif

// Code compiled for AVX2 (256-bit vectors): 64-bit x86 other than Windows,
// whose compilers cannot keep 32-byte vectors aligned on the stack.  The
// block form of the uniform stream (random/uniform_block.cpp) uses it.
#if defined(__x86_64__) && !defined(_WIN32)
#define VRAX_AVX2 1
#endif

// Four-lane vectors of doubles (math/lanes.h), where AVX2 code is compiled,
// and with GCC only: clang rejects four-lane vectors passed between the
// inline helpers, which are not compiled for AVX (an ABI error), so its
// builds (the thread-sanitizer and fuzzing builds) run two lanes, with the
// same bits.
#if defined(VRAX_AVX2) && !defined(__clang__)
#define VRAX_MATH_LANES_AVX2 1
#endif
