// Explicit-instantiation helpers for the instruction families. A family unit defines
// its handler templates and instantiates them with these, so that the decoder (which
// sees only the declarations) can take their addresses.
#pragma once

// name<prefix..., MODE>(korva_t &, uint32_t) for MODE 0-7, e.g. KORVA_INST_MODES(op_add_ea_dn, 2).
#define KORVA_INST_MODES(name, ...)                                                                                    \
    template void name<__VA_ARGS__, 0>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 1>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 2>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 3>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 4>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 5>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 6>(korva_t &, uint32_t);                                                           \
    template void name<__VA_ARGS__, 7>(korva_t &, uint32_t);

// name<MODE>(korva_t &, uint32_t) for MODE 0-7.
#define KORVA_INST_MODE_ONLY(name)                                                                                     \
    template void name<0>(korva_t &, uint32_t);                                                                        \
    template void name<1>(korva_t &, uint32_t);                                                                        \
    template void name<2>(korva_t &, uint32_t);                                                                        \
    template void name<3>(korva_t &, uint32_t);                                                                        \
    template void name<4>(korva_t &, uint32_t);                                                                        \
    template void name<5>(korva_t &, uint32_t);                                                                        \
    template void name<6>(korva_t &, uint32_t);                                                                        \
    template void name<7>(korva_t &, uint32_t);

// name<SZ, MODE>(korva_t &, uint32_t) for SZ 1, 2, 4 and MODE 0-7.
#define KORVA_INST_BWL_MODES(name)                                                                                     \
    KORVA_INST_MODES(name, 1)                                                                                          \
    KORVA_INST_MODES(name, 2)                                                                                          \
    KORVA_INST_MODES(name, 4)

// name<SZ, MODE>(korva_t &, uint32_t) for SZ 2, 4 and MODE 0-7.
#define KORVA_INST_WL_MODES(name)                                                                                      \
    KORVA_INST_MODES(name, 2)                                                                                          \
    KORVA_INST_MODES(name, 4)

// name<SZ>(korva_t &, uint32_t) for SZ 1, 2, 4.
#define KORVA_INST_BWL(name)                                                                                           \
    template void name<1>(korva_t &, uint32_t);                                                                        \
    template void name<2>(korva_t &, uint32_t);                                                                        \
    template void name<4>(korva_t &, uint32_t);
