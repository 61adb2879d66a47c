// Program flow: Bcc/BRA/BSR, DBcc, Scc, JMP, JSR, RTS, RTE and RTR. None of them
// changes the condition codes, except RTE and RTR, which load them from the stack.
#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_flow.h"
#include "cpu/internal/timing.h"

namespace vexa {

// The displacement byte is DHI * 8 + ry; 0 selects a word displacement in the
// extension word, which is consumed whether or not the branch is taken. Targets are
// relative to the address just after the opcode word.
template <bool ODD, int DHI> void op_bcc(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    const uint32_t base = korva.pc;
    uint32_t disp;
    if constexpr (DHI == 0)
        disp = ry == 0 ? fetch_word(korva) : sext<1>((uint32_t)ry);
    else
        disp = sext<1>(DHI * 8 + (uint32_t)ry);
    if constexpr (ODD) {
        if (rx == 0) {   // BSR: the return address is after the whole instruction
            charge(korva, 18);
            push_long(korva, korva.pc);
            korva.pc = base + disp;
            return;
        }
    }
    // Taken 10 cycles; not taken 8 with a byte displacement, 12 with a word.
    if (cond_holds<ODD>(korva, rx)) {   // rx 0 without ODD: BRA
        charge(korva, 10);
        korva.pc = base + disp;
    } else {
        charge(korva, DHI == 0 && ry == 0 ? 12 : 8);
    }
}

// Decrements Dry.w unless the condition holds, and loops while it had not been 0.
// Condition true 12 cycles, loop 10, count expired 14.
template <bool ODD> void op_dbcc(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    if (cond_holds<ODD>(korva, rx)) {
        charge(korva, 12);
        korva.pc += 2;
        return;
    }
    const uint32_t w = get_dn<2>(korva, ry);
    set_dn<2>(korva, ry, w - 1);
    if (w == 0) {
        charge(korva, 14);
        korva.pc += 2;
        return;
    }
    charge(korva, 10);
    const uint32_t base = korva.pc;
    korva.pc = base + fetch_word(korva);
}

// 0xFF when the condition holds, else 0; a memory byte is written without being read.
template <bool ODD, int MODE> void op_scc(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    const uint32_t v = cond_holds<ODD>(korva, rx) ? 0xFF : 0;
    charge(korva, MODE == 0 ? (v ? 6 : 4) : 8 + ea_time<1, MODE>);   // Dn: 6 when set, 4 when cleared
    if constexpr (MODE == 0)
        set_dn<1>(korva, ry, v);
    else
        bus_put<1>(korva, ea_addr<1, MODE>(korva, ry), v);
}

template <int MODE> void op_jmp(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, control_time<MODE>(JMP_TIMES));
    control_mode7_extra<MODE, true>(korva, ry);
    korva.pc = ea_addr<4, MODE>(korva, ry);
}

// The target is computed first, so the pushed pc is past all extension words.
template <int MODE> void op_jsr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, control_time<MODE>(JSR_TIMES));
    control_mode7_extra<MODE, true>(korva, ry);
    const uint32_t target = ea_addr<4, MODE>(korva, ry);
    push_long(korva, korva.pc);
    korva.pc = target;
}

void op_rts(korva_t &korva, uint32_t)
{
    charge(korva, 16);
    korva.pc = pop_long(korva);
}

void op_rte(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    sr_changed(korva);
    korva.sr = pop_word(korva);
    korva.pc = pop_long(korva);
}

// Only the condition-code byte comes back from the stack.
void op_rtr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    const uint32_t ccr = pop_word(korva) & 0xFF;
    korva.sr = (korva.sr & 0xFF00) | ccr;
    korva.pc = pop_long(korva);
}

// op_bcc<ODD, DHI> for DHI 0-31.
#define BCC_8(ODD, BASE)                                                                                               \
    template void op_bcc<ODD, BASE + 0>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 1>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 2>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 3>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 4>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 5>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 6>(korva_t &, uint32_t);                                                          \
    template void op_bcc<ODD, BASE + 7>(korva_t &, uint32_t);
#define BCC_32(ODD) BCC_8(ODD, 0) BCC_8(ODD, 8) BCC_8(ODD, 16) BCC_8(ODD, 24)

BCC_32(false)
BCC_32(true)
template void op_dbcc<false>(korva_t &, uint32_t);
template void op_dbcc<true>(korva_t &, uint32_t);
KORVA_INST_MODES(op_scc, false)
KORVA_INST_MODES(op_scc, true)
KORVA_INST_MODE_ONLY(op_jsr)
KORVA_INST_MODE_ONLY(op_jmp)

}   // namespace vexa
