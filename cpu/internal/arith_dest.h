// Destination operands of the arithmetic and logic families, and the condition-code
// rules they share beyond the flag functions.
//
// A destination is read, combined and written back at one place: the low SZ bytes of
// Dn for mode 0, otherwise the memory operand whose address is computed once (mode 1
// has no address and meets the get_ea error).
#pragma once
#include <cstdint>

#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"

namespace vexa {

// The steps of a memory destination, each handing on to the next (ea_addr_then,
// bus_get_then), so that a handler's RAM path makes no call.
template <int SZ, typename F>
[[gnu::always_inline]] inline void dest_write(korva_t &korva, uint32_t d, uint32_t addr, F f)
{
    bus_put<SZ>(korva, addr, f(d));
}
template <int SZ, typename F> [[gnu::always_inline]] inline void dest_at(korva_t &korva, uint32_t addr, F f)
{
    bus_get_then<SZ, dest_write<SZ, F>>(korva, addr, addr, f);
}

// Applies f to the destination of size SZ in mode MODE, register n, and stores what
// it returns. f receives and returns values at the size, unaligned.
template <int SZ, int MODE, typename F> inline void dest_update(korva_t &korva, unsigned n, F f)
{
    if constexpr (MODE == 0)
        set_dn<SZ>(korva, n, f(get_dn<SZ>(korva, n)));
    else
        ea_addr_then<SZ, MODE, dest_at<SZ, F>>(korva, n, f);
}

// The destination's value without writing it back (CMP, TST).
template <int SZ, int MODE> inline uint32_t dest_get(korva_t &korva, unsigned n)
{
    if constexpr (MODE == 0)
        return get_dn<SZ>(korva, n);
    else
        return bus_get<SZ>(korva, ea_addr<SZ, MODE>(korva, n));
}

// The immediate operand of line 0: the low byte of a word for SZ 1, a word, or a long.
template <int SZ> inline uint32_t fetch_imm(korva_t &korva)
{
    if constexpr (SZ == 4)
        return fetch_long(korva);
    else
        return fetch_word(korva) & sz_mask<SZ>;
}

// Multi-precision rule of ADDX, SUBX, NEGX and the decimal instructions: a non-zero
// result clears Z, a zero result leaves Z as it was before the instruction, so that a
// chain of them tests the whole number. old_sr is sr before the instruction.
inline void z_sticky(korva_t &korva, uint32_t old_sr, uint32_t result)
{
    if (result == 0)
        korva.sr = (korva.sr & ~SR_Z) | (old_sr & SR_Z);
}

// Comparisons set N, Z, V and C like a subtraction of s from d and keep X.
inline void cmp_flags(korva_t &korva, uint32_t d, uint32_t s)
{
    const uint32_t x = korva.sr & SR_X;
    alu_sub(korva, d, s, 0);
    korva.sr = (korva.sr & ~SR_X) | x;
}

}   // namespace vexa
