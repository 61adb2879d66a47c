// Program-flow and system-control family: placeholder handlers, each an illegal
// instruction until the family is written, except minimal RTS, RTE and TRAP.
#include "cpu/core.h"
#include "cpu/instantiate.h"
#include "cpu/ops_flow.h"

template <bool ODD, int DHI> void op_bcc(int rx, int ry) { korva_illegal(rx, ry); }
template <bool ODD> void op_dbcc(int rx, int ry) { korva_illegal(rx, ry); }
template <bool ODD, int MODE> void op_scc(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_jsr(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_jmp(int rx, int ry) { korva_illegal(rx, ry); }

void op_rts(int, int) { korva.pc = pop_long(); }
void op_rte(int, int) {
    korva.sr = pop_word();
    korva.pc = pop_long();
}
void op_rtr(int rx, int ry) { korva_illegal(rx, ry); }
template <int BASE> void op_trap(int, int ry) { enter_exception(VEC_TRAP0 + 4 * (BASE + ry)); }
void op_trapv(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_chk(int rx, int ry) { korva_illegal(rx, ry); }
void op_stop(int rx, int ry) { korva_illegal(rx, ry); }
void op_reset(int rx, int ry) { korva_illegal(rx, ry); }
void op_nop(int rx, int ry) { korva_illegal(rx, ry); }

template <int MODE> void op_move_from_sr(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_move_to_ccr(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_move_to_sr(int rx, int ry) { korva_illegal(rx, ry); }
void op_move_to_usp(int rx, int ry) { korva_illegal(rx, ry); }
void op_move_from_usp(int rx, int ry) { korva_illegal(rx, ry); }

// op_bcc<ODD, DHI> for DHI 0-31.
#define BCC_8(ODD, BASE)                             \
    template void op_bcc<ODD, BASE + 0>(int, int);   \
    template void op_bcc<ODD, BASE + 1>(int, int);   \
    template void op_bcc<ODD, BASE + 2>(int, int);   \
    template void op_bcc<ODD, BASE + 3>(int, int);   \
    template void op_bcc<ODD, BASE + 4>(int, int);   \
    template void op_bcc<ODD, BASE + 5>(int, int);   \
    template void op_bcc<ODD, BASE + 6>(int, int);   \
    template void op_bcc<ODD, BASE + 7>(int, int);
#define BCC_32(ODD) BCC_8(ODD, 0) BCC_8(ODD, 8) BCC_8(ODD, 16) BCC_8(ODD, 24)

BCC_32(false)
BCC_32(true)
template void op_dbcc<false>(int, int);
template void op_dbcc<true>(int, int);
KORVA_INST_MODES(op_scc, false)
KORVA_INST_MODES(op_scc, true)
KORVA_INST_MODE_ONLY(op_jsr)
KORVA_INST_MODE_ONLY(op_jmp)
template void op_trap<0>(int, int);
template void op_trap<8>(int, int);
KORVA_INST_MODE_ONLY(op_chk)
KORVA_INST_MODE_ONLY(op_move_from_sr)
KORVA_INST_MODE_ONLY(op_move_to_ccr)
KORVA_INST_MODE_ONLY(op_move_to_sr)
