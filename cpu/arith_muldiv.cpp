// MULU, MULS, DIVU, DIVS: a word source (An's low word accepted) against Drx.
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/timing.h"

namespace vexa {

// The 32-bit product of the source word and Drx's low word replaces Drx.
template <int MODE> void op_mulu(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, ea_time<2, MODE>);   // first: a mode-7 source adds to it
    const uint32_t s = operand_get<2, MODE>(korva, ry);
    tick(korva, mulu_time(s));
    korva.d[rx] = alu_mulu(korva, align<2>(s), align<2>(korva.d[rx]));
}
template <int MODE> void op_muls(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, ea_time<2, MODE>);   // first: a mode-7 source adds to it
    const uint32_t s = operand_get<2, MODE>(korva, ry);
    tick(korva, muls_time(s));
    korva.d[rx] = alu_muls(korva, align<2>(s), align<2>(korva.d[rx]));
}

// The steps of a division are walked only when the time is read (the timed mode).

// Drx / source word: remainder in bits 31-16, quotient in 15-0. The divisor is read
// first, so a zero divisor pushes the address after the whole instruction; on a zero
// divisor or an overflow Drx keeps its value.
template <int MODE> void op_divu(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, ea_time<2, MODE>);
    const uint32_t s = operand_get<2, MODE>(korva, ry);
    if (korva.timed)
        tick(korva, s & 0xFFFF ? divu_time(korva.d[rx], s) : TIME_ZERO_DIVIDE);
    korva.d[rx] = alu_divu(korva, align<2>(s), korva.d[rx]);
}
template <int MODE> void op_divs(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, ea_time<2, MODE>);
    const uint32_t s = operand_get<2, MODE>(korva, ry);
    if (korva.timed)
        tick(korva, s & 0xFFFF ? divs_time(korva.d[rx], s) : TIME_ZERO_DIVIDE);
    korva.d[rx] = alu_divs(korva, align<2>(s), korva.d[rx]);
}

KORVA_INST_MODE_ONLY(op_mulu)
KORVA_INST_MODE_ONLY(op_muls)
KORVA_INST_MODE_ONLY(op_divu)
KORVA_INST_MODE_ONLY(op_divs)

}   // namespace vexa
