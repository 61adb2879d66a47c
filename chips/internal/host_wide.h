// The chips' AVX2 paths: built on x86-64 hosts whose compiler can target AVX2 (not the web
// build), and taken only when the processor has it, with the same integers as the baseline
// paths beside them.
#pragma once
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define CHIPS_HAVE_AVX2 1
#else
#define CHIPS_HAVE_AVX2 0
#endif

namespace vexa {

// Whether the processor has AVX2, asked once; false where the paths are not built. Safe to
// call from static initialisers.
bool chips_host_avx2(void);

}   // namespace vexa
