// Effective addresses and operand access.
//
// ea_addr<SZ, MODE>(n) is the address of the operand of size SZ (1, 2, 4 bytes) in
// addressing mode MODE (0-7) with register n, consuming extension words as it goes.
// Handlers that know their mode at build time call it directly; code that has the
// mode only at run time uses ea_byte/ea_word/ea_long(mode, n), which go through the
// tables. Modes 0 and 1 (and mode 7 with register 5-7) have no address: they push
// "get_ea(%d)" on the error stack and give 0xFFFFFFFF, an unattached I/O page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cpu/internal/core.h"
#include "cpu/internal/timing.h"

namespace vexa {

using ea_fn_t = uint32_t (*)(korva_t &korva, unsigned n);

// Error entry: "get_ea(%d)" with the register number, address 0xFFFFFFFF.
uint32_t get_ea(korva_t &korva, unsigned n);

// The record's d and a arrays are one run of 16 registers, D0-D7 then A0-A7, in the
// order of an extension word's register field.
static_assert(offsetof(korva_t, a) == offsetof(korva_t, d) + sizeof korva_t::d);

// Brief extension word: base + sign-extended low byte + index register
// ((ext >> 12) & 15 over D0-D7, A0-A7; whole register when bit 11 is set, else its
// low word sign-extended). The register is read from the run of 16 by its field, with
// no test of D against A (a branch every indexed operand would take either way). The
// word's two bytes are read apart: the displacement is then one sign-extending load and
// the register field a shift, with no byte swap of the whole word.
[[gnu::always_inline]] inline uint32_t ea_indexed(korva_t &korva, uint32_t base)
{
    const uint8_t *p = ram_at(korva, korva.pc);
    korva.pc += 2;
    const uint32_t hi = p[0];
    const unsigned r = hi >> 4;
    uint32_t x;
    std::memcpy(&x, reinterpret_cast<const unsigned char *>(&korva) + offsetof(korva_t, d) + r * sizeof x, sizeof x);
    if (!(hi & 0x08))
        x = sext<2>(x);
    return base + sext<1>(p[1]) + x;
}

// (An)+ / -(An) step: a byte moves A7 by 2 to keep the stack word-aligned.
template <int SZ> inline uint32_t ea_step(unsigned n) { return SZ == 1 && n == 7 ? 2 : SZ; }

template <int SZ> inline uint32_t ea_mode7(korva_t &korva, unsigned n);   // mode 7 by register, below

template <int SZ, int MODE> inline uint32_t ea_addr(korva_t &korva, unsigned n)
{
    static_assert(SZ == 1 || SZ == 2 || SZ == 4);
    static_assert(MODE >= 0 && MODE <= 7);
    if constexpr (MODE <= 1) {
        return get_ea(korva, n);
    } else if constexpr (MODE == 2) {
        return korva.a[n];
    } else if constexpr (MODE == 3) {
        const uint32_t a = korva.a[n];
        korva.a[n] = a + ea_step<SZ>(n);
        return a;
    } else if constexpr (MODE == 4) {
        return korva.a[n] -= ea_step<SZ>(n);
    } else if constexpr (MODE == 5) {
        const uint32_t base = korva.a[n];
        return base + fetch_word(korva);
    } else if constexpr (MODE == 6) {
        return ea_indexed(korva, korva.a[n]);
    } else {
        return ea_mode7<SZ>(korva, n);
    }
}

// Run-time mode: the tables of the three sizes, indexed by mode (mode 7 by register).
extern const ea_fn_t ea_table_byte[8];
extern const ea_fn_t ea_table_word[8];
extern const ea_fn_t ea_table_long[8];
extern const ea_fn_t ea_mode7_byte[8];
extern const ea_fn_t ea_mode7_word[8];
extern const ea_fn_t ea_mode7_long[8];

// Mode 7 by register (cpu/ea.cpp), its table called from the handler itself: no call to a
// function that only jumps on.
template <int SZ> inline uint32_t ea_mode7(korva_t &korva, unsigned n)
{
    if constexpr (SZ == 1)
        return ea_mode7_byte[n & 7](korva, n);
    else if constexpr (SZ == 2)
        return ea_mode7_word[n & 7](korva, n);
    else
        return ea_mode7_long[n & 7](korva, n);
}

// ---- mode 7 by register, each form inline (ea.cpp's tables are made of them too); always
// inline, or the handler that takes them in ea_addr_then calls one and saves registers ----

[[gnu::always_inline]] inline uint32_t ea7_abs_word(korva_t &korva) { return fetch_word(korva); }
[[gnu::always_inline]] inline uint32_t ea7_abs_long(korva_t &korva)
{
    tick_slots(korva, EA7_ABS_LONG_EXTRA);
    return fetch_long(korva);
}
// PC-relative modes are relative to the address of their extension word.
[[gnu::always_inline]] inline uint32_t ea7_pc_d16(korva_t &korva)
{
    const uint32_t p = korva.pc;
    return p + fetch_word(korva);
}
[[gnu::always_inline]] inline uint32_t ea7_pc_indexed(korva_t &korva)
{
    tick(korva, EA7_PC_INDEXED_EXTRA);
    const uint32_t p = korva.pc;
    return ea_indexed(korva, p);
}
// Immediate: the operand sits in the instruction stream; a byte is the low byte of
// its extension word.
template <int SZ> [[gnu::always_inline]] inline uint32_t ea7_immediate(korva_t &korva)
{
    tick_slots(korva, EA7_IMMEDIATE_EXTRA);
    const uint32_t p = korva.pc;
    korva.pc += SZ == 4 ? 4 : 2;
    return SZ == 1 ? p + 1 : p;
}

// The address of <MODE, n> handed to CONT(korva, address, args...), CONT always inline.
// Mode 7 takes its register's form inline, where ea_mode7 calls it through the table: a
// handler that ends in CONT then makes no call on its way and saves no registers (the
// get_ea error of registers 5-7 is a call the handler ends with).
template <auto CONT, typename... A> [[gnu::noinline, gnu::cold]] void get_ea_then(korva_t &korva, unsigned n, A... args)
{
    CONT(korva, get_ea(korva, n), args...);
}
template <int SZ, int MODE, auto CONT, typename... A> inline void ea_addr_then(korva_t &korva, unsigned n, A... args)
{
    if constexpr (MODE != 7) {
        CONT(korva, ea_addr<SZ, MODE>(korva, n), args...);
    } else {
        switch (n & 7) {
        case 0: return CONT(korva, ea7_abs_word(korva), args...);
        case 1: return CONT(korva, ea7_abs_long(korva), args...);
        case 2: return CONT(korva, ea7_pc_d16(korva), args...);
        case 3: return CONT(korva, ea7_pc_indexed(korva), args...);
        case 4: return CONT(korva, ea7_immediate<SZ>(korva), args...);
        default: return get_ea_then<CONT>(korva, n, args...);
        }
    }
}

inline uint32_t ea_byte(korva_t &korva, int mode, int n) { return ea_table_byte[mode & 7](korva, n); }
inline uint32_t ea_word(korva_t &korva, int mode, int n) { return ea_table_word[mode & 7](korva, n); }
inline uint32_t ea_long(korva_t &korva, int mode, int n) { return ea_table_long[mode & 7](korva, n); }

// ---- operands ----

// The source operand at size SZ, zero-extended: mode 0 Dn, mode 1 An (its low bytes,
// accepted at every size), other modes a bus read at ea_addr.
template <int SZ, int MODE> inline uint32_t operand_get(korva_t &korva, unsigned n)
{
    if constexpr (MODE == 0)
        return korva.d[n] & sz_mask<SZ>;
    else if constexpr (MODE == 1)
        return korva.a[n] & sz_mask<SZ>;
    else
        return bus_get<SZ>(korva, ea_addr<SZ, MODE>(korva, n));
}

// The source operand, as operand_get gives it, handed to CONT(korva, value, args...): the
// address and the read hand on (ea_addr_then, bus_get_then), so that the RAM path makes no
// call.
template <int SZ, int MODE, auto CONT, typename... A> inline void operand_then(korva_t &korva, unsigned n, A... args)
{
    if constexpr (MODE <= 1)
        CONT(korva, operand_get<SZ, MODE>(korva, n), args...);
    else
        ea_addr_then<SZ, MODE, bus_get_then<SZ, CONT, A...>>(korva, n, args...);
}

}   // namespace vexa
