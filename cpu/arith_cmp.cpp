// Comparisons: CMP, CMPA, CMPI, CMPM. Each subtracts the source from the destination
// for the flags only: N, Z, V and C as alu_sub gives them, X unchanged, nothing
// written.
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

// The flags of Drx - s.
template <int SZ> [[gnu::always_inline]] inline void cmp_dn(korva_t &korva, uint32_t s, unsigned rx)
{
    cmp_flags(korva, align<SZ>(get_dn<SZ>(korva, rx)), align<SZ>(s));
}

}   // namespace

// CMP <ea>,Drx; An is accepted as a source at every size.
// B/W 4, L 6 plus the address time.
template <int SZ, int MODE> void op_cmp(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, (SZ == 4 ? 6 : 4) + ea_time<SZ, MODE>);
    operand_then<SZ, MODE, cmp_dn<SZ>>(korva, ry, rx);
}

// CMPA <ea>,Arx over 32 bits, a word source sign-extended.
template <int SZ, int MODE> void op_cmpa(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 6 + ea_time<SZ, MODE>);
    const uint32_t s = sext<SZ>(operand_get<SZ, MODE>(korva, ry));
    cmp_flags(korva, korva.a[rx], s);
}

// CMPI #imm,<ea>: the immediate before the destination's extension words.
// Dn 8 / 14, memory 8 / 12 plus the address time.
template <int SZ, int MODE> void op_cmpi(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, MODE == 0 ? (SZ == 4 ? 14 : 8) : (SZ == 4 ? 12 : 8) + ea_time<SZ, MODE>);
    const uint32_t s = fetch_imm<SZ>(korva);
    cmp_flags(korva, align<SZ>(dest_get<SZ, MODE>(korva, ry)), align<SZ>(s));
}

// CMPM (Ary)+,(Arx)+: the source is read (and Ary stepped) first.
template <int SZ> void op_cmpm(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, SZ == 4 ? 20 : 12);
    const uint32_t s = operand_get<SZ, 3>(korva, ry);
    const uint32_t d = operand_get<SZ, 3>(korva, rx);
    cmp_flags(korva, align<SZ>(d), align<SZ>(s));
}

KORVA_INST_BWL_MODES(op_cmp)
KORVA_INST_WL_MODES(op_cmpa)
KORVA_INST_BWL_MODES(op_cmpi)
KORVA_INST_BWL(op_cmpm)

}   // namespace vexa
