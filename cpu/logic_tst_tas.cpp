// TST and TAS: the logic flags of an operand (X unchanged); TAS then sets the byte's
// top bit.
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_logic.h"
#include "cpu/internal/timing.h"

namespace vexa {

template <int SZ, int MODE> void op_tst(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 4 + ea_time<SZ, MODE>);
    korva.sr = sr_logic_of<SZ>(korva.sr, dest_get<SZ, MODE>(korva, ry));
}

// Flags from the byte as it was, then the byte with bit 7 set: a plain read and a
// plain write (the bus has no indivisible cycle).
template <int MODE> void op_tas(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, MODE == 0 ? 4 : 10 + ea_time<1, MODE>);   // memory: an indivisible read-modify-write
    dest_update<1, MODE>(korva, ry, [&korva](uint32_t d) {
        korva.sr = sr_logic_of<1>(korva.sr, d);
        return d | 0x80;
    });
}

KORVA_INST_BWL_MODES(op_tst)
KORVA_INST_MODE_ONLY(op_tas)

}   // namespace vexa
