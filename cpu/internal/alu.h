// Flag arithmetic shared by all instruction families, and the condition tests.
//
// Byte and word operands are aligned to bit 31 (shifted left by sz_shift<SZ>: 24 or
// 16); an extend/carry input goes at bit 24 (byte), 16 (word) or 0 (long). The
// functions then compute N, Z, V and C at bit 31 for every size and return the
// aligned result; the caller shifts it back (right, unsigned) and stores it.
#pragma once
#include <array>
#include <cstdint>

#include "cpu/internal/core.h"

namespace vexa {

constexpr uint32_t SR_C = 0x01;
constexpr uint32_t SR_V = 0x02;
constexpr uint32_t SR_Z = 0x04;
constexpr uint32_t SR_N = 0x08;
constexpr uint32_t SR_X = 0x10;
constexpr uint32_t SR_MASK = 0x0700;   // interrupt mask, bits 8-10
constexpr uint32_t SR_S = 0x2000;
constexpr uint32_t SR_T = 0x8000;

template <int SZ> constexpr uint32_t align(uint32_t v) { return v << sz_shift<SZ>; }
template <int SZ> inline uint32_t unalign(uint32_t r) { return r >> sz_shift<SZ>; }

// The extend bit placed at the lowest bit of an aligned operand of size SZ.
template <int SZ> inline uint32_t x_aligned(korva_t &korva) { return ((korva.sr >> 4) & 1) << sz_shift<SZ>; }

// N and Z of r (bit 31 and r == 0).
constexpr uint32_t nz_of(uint32_t r) { return (r >> 28 & SR_N) | (r == 0 ? SR_Z : 0); }

// Logic flags: N, Z from r; V = C = 0; X and bits 8 up kept; bits 5-7 cleared.
inline uint32_t sr_logic(uint32_t sr, uint32_t r) { return (sr & ~0xEFu) | nz_of(r); }
inline void alu_flags_logic(korva_t &korva, uint32_t r) { korva.sr = sr_logic(korva.sr, r); }

// N and Z of every byte: one load where nz_of takes seven instructions, for the commonest
// flags of all (byte moves, sample data).
constexpr std::array<uint8_t, 256> NZ_BYTE = [] {
    std::array<uint8_t, 256> t{};
    for (uint32_t v = 0; v < 256; ++v)
        t[v] = uint8_t(nz_of(v << 24));
    return t;
}();

// Logic flags of an operand v of size SZ, zero-extended (not aligned).
template <int SZ> inline uint32_t sr_logic_of(uint32_t sr, uint32_t v)
{
    if constexpr (SZ == 1)
        return (sr & ~0xEFu) | NZ_BYTE[v & 0xFF];
    else
        return sr_logic(sr, align<SZ>(v));
}

// r = a + b + c. X = C = carry out of bit 31; V; N; Z = (r == 0). Low byte replaced.
// The carry is the host's (the compiler's overflow built-ins give it from the add itself):
// a and b + c cannot both carry, as c is the extend bit at the operand's lowest bit.
// Always inline, here and in alu_sub: a call would cost as much as the flags themselves.
[[gnu::always_inline]] inline uint32_t alu_add(korva_t &korva, uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t r;
    const bool first = __builtin_add_overflow(a, b, &r);
    const bool carry = __builtin_add_overflow(r, c, &r) | first;
    const uint32_t v = ((a ^ r) & (b ^ r)) >> 31;
    korva.sr = (korva.sr & ~0xFFu) | (carry ? SR_X | SR_C : 0) | v << 1 | nz_of(r);
    return r;
}

// r = a - b - c. X = C = borrow; V; N; Z = (r == 0). Low byte replaced. The borrow is the
// host's, as in alu_add (a - b and its difference - c cannot both borrow).
[[gnu::always_inline]] inline uint32_t alu_sub(korva_t &korva, uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t r;
    const bool first = __builtin_sub_overflow(a, b, &r);
    const bool borrow = __builtin_sub_overflow(r, c, &r) | first;
    const uint32_t v = ((a ^ b) & (r ^ a)) >> 31;
    korva.sr = (korva.sr & ~0xFFu) | (borrow ? SR_X | SR_C : 0) | v << 1 | nz_of(r);
    return r;
}

inline uint32_t alu_and(korva_t &korva, uint32_t a, uint32_t b)
{
    const uint32_t r = a & b;
    alu_flags_logic(korva, r);
    return r;
}
inline uint32_t alu_or(korva_t &korva, uint32_t a, uint32_t b)
{
    const uint32_t r = a | b;
    alu_flags_logic(korva, r);
    return r;
}
inline uint32_t alu_eor(korva_t &korva, uint32_t a, uint32_t b)
{
    const uint32_t r = a ^ b;
    alu_flags_logic(korva, r);
    return r;
}
// Only right for a whole long: inverting a byte or word aligned to bit 31 also sets the
// bits below it, so NOT at those sizes is an alu_eor with the aligned size mask.
inline uint32_t alu_not(korva_t &korva, uint32_t a)
{
    const uint32_t r = ~a;
    alu_flags_logic(korva, r);
    return r;
}

// Word factors aligned to bit 16; the 32-bit product, logic flags.
inline uint32_t alu_mulu(korva_t &korva, uint32_t a, uint32_t b)
{
    const uint32_t r = (a >> 16) * (b >> 16);
    alu_flags_logic(korva, r);
    return r;
}
inline uint32_t alu_muls(korva_t &korva, uint32_t a, uint32_t b)
{
    const uint32_t r = (uint32_t)((int32_t)(int16_t)(a >> 16) * (int32_t)(int16_t)(b >> 16));
    alu_flags_logic(korva, r);
    return r;
}

// d: divisor word aligned to bit 16; n: 32-bit dividend. Returns
// (remainder << 16) | quotient, or n unchanged on overflow. A zero divisor takes
// vector 0x14 and returns n.
uint32_t alu_divu(korva_t &korva, uint32_t d, uint32_t n);
uint32_t alu_divs(korva_t &korva, uint32_t d, uint32_t n);

// ---- condition tests ----

// The eight odd conditions (F, LS, CS, EQ, VS, MI, LT, LE) by the condition codes: bit c
// of cond_table[i] is set when the odd condition 2i + 1 holds for sr & 0xF == c; the even
// condition 2i is its negation. A lookup rather than a call, so that a branch handler keeps
// its emulator in a scratch register.
extern const uint16_t cond_table[8];

inline bool cond_test(const korva_t &korva, int i) { return (cond_table[i & 7] >> (korva.sr & 0xF)) & 1; }

// Condition cc = 2i + ODD, i given at run time (the opcode's rx), ODD known at build
// time (bit 8 of the opcode).
template <bool ODD> inline bool cond_holds(korva_t &korva, int i) { return cond_test(korva, i) == ODD; }

}   // namespace vexa
