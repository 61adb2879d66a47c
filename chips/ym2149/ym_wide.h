// YM-2149 output stage's AVX2 paths: compiled on x86-64 hosts whose compiler can target
// AVX2, and taken only when the host has it (ym_out_t::wide), with the same integers as the
// baseline's four lanes.
#pragma once
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define YM_HAVE_AVX2 1
#else
#define YM_HAVE_AVX2 0
#endif
