// Division flag functions and the condition-test table.
#include "cpu/internal/alu.h"

namespace vexa {

// Flags of a division: N from bit 31 of q, Z and V as given, C = 0, X and bits 8 up
// kept.
static void div_flags(korva_t &korva, uint32_t q, bool z, bool v)
{
    korva.sr = (korva.sr & ~0xEFu) | (q >> 28 & SR_N) | (z ? SR_Z : 0) | (v ? SR_V : 0);
}

uint32_t alu_divu(korva_t &korva, uint32_t d, uint32_t n)
{
    const uint32_t div = d >> 16;
    if (div == 0) {
        enter_exception(korva, VEC_ZERO_DIVIDE);
        return n;
    }
    const uint32_t q = n / div;
    const uint32_t rem = n % div;
    const bool overflow = q > 0xFFFF;
    // The stored quotient is 16 bits wide, so its sign bit is bit 15 (0x8000-0xFFFF
    // set N). An overflowing quotient does not fit and keeps N from its bit 31.
    div_flags(korva, overflow ? q : q << 16, q == 0, overflow);
    return overflow ? n : rem << 16 | (q & 0xFFFF);
}

uint32_t alu_divs(korva_t &korva, uint32_t d, uint32_t n)
{
    const int32_t div = (int16_t)(d >> 16);
    if (div == 0) {
        enter_exception(korva, VEC_ZERO_DIVIDE);
        return n;
    }
    // 64-bit so that 0x80000000 / -1 is an ordinary overflow, not a host fault.
    const int64_t q64 = (int64_t)(int32_t)n / div;
    const int64_t rem = (int64_t)(int32_t)n % div;
    const uint32_t q = (uint32_t)q64;
    const bool overflow = q64 != (int16_t)q64;
    div_flags(korva, q, q == 0 || overflow, overflow);
    return overflow ? n : (uint32_t)rem << 16 | (q & 0xFFFF);
}

namespace {
constexpr bool cond_f(uint32_t) { return false; }
constexpr bool cond_ls(uint32_t sr) { return sr & (SR_C | SR_Z); }
constexpr bool cond_cs(uint32_t sr) { return sr & SR_C; }
constexpr bool cond_eq(uint32_t sr) { return sr & SR_Z; }
constexpr bool cond_vs(uint32_t sr) { return sr & SR_V; }
constexpr bool cond_mi(uint32_t sr) { return sr & SR_N; }
constexpr bool cond_lt(uint32_t sr) { return ((sr >> 3) ^ (sr >> 1)) & 1; }
constexpr bool cond_le(uint32_t sr) { return (sr & SR_Z) || cond_lt(sr); }

// The condition's truth over the 16 values of N, Z, V, C.
constexpr uint16_t cond_mask(bool (*cond)(uint32_t sr))
{
    uint16_t mask = 0;
    for (uint32_t ccr = 0; ccr < 16; ++ccr)
        if (cond(ccr))
            mask = uint16_t(mask | 1u << ccr);
    return mask;
}
}   // namespace

constexpr uint16_t cond_table[8] = {
    cond_mask(cond_f),  cond_mask(cond_ls), cond_mask(cond_cs), cond_mask(cond_eq),
    cond_mask(cond_vs), cond_mask(cond_mi), cond_mask(cond_lt), cond_mask(cond_le),
};

}   // namespace vexa
