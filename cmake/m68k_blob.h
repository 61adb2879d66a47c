// Declares a 68000 binary embedded by m68k_embed(): M68K_BLOB(foo) gives m68k_foo and m68k_foo_size.
#pragma once
#include <cstdint>
#define M68K_BLOB(stem)                                                                                                \
    extern const uint8_t m68k_##stem[];                                                                                \
    extern const uint32_t m68k_##stem##_size
