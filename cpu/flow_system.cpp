// System control: TRAP, TRAPV, CHK, STOP, RESET, NOP, MOVE from/to SR, MOVE to CCR
// and MOVE USP. Nothing checks the supervisor bit.
#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_flow.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

// The source word of CHK and MOVE to CCR/SR: Dry.w in mode 0, otherwise a word read
// at the effective address (mode 1 has none and reads the get_ea error address).
template <int MODE> uint32_t word_source(korva_t &korva, unsigned ry)
{
    if constexpr (MODE == 0)
        return get_dn<2>(korva, ry);
    else
        return bus_get<2>(korva, ea_addr<2, MODE>(korva, ry));
}

}   // namespace

template <int BASE> void op_trap(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, TIME_TRAP);
    enter_exception(korva, VEC_TRAP0 + 4 * (BASE + ry));
}

void op_trapv(korva_t &korva, uint32_t)
{
    if (korva.sr & SR_V) {
        charge(korva, TIME_TRAPV_TRAP);
        enter_exception(korva, VEC_TRAPV);
    } else {
        charge(korva, 4);
    }
}

namespace {

// CHK's time before the address time: 10 inside the bound. A trap takes 38 cycles when
// the processor's comparison with the bound makes it, 40 when its test of the sign does:
// the comparison is Dn - bound without its overflow, so a negative Dn whose difference
// overflows is caught there.
uint32_t chk_time(int16_t value, int16_t bound)
{
    if (value >= 0 && value <= bound)
        return 10;
    const int32_t diff = int32_t(value) - bound;
    const bool overflows = diff < INT16_MIN || diff > INT16_MAX;
    return value > bound || overflows ? TIME_CHK_TRAP - 2 : TIME_CHK_TRAP;
}

}   // namespace

// Traps when Drx.w is negative or above the bound (signed words). N tells the
// handler which: set for a negative value (tested first), cleared for one above the
// bound. A trap clears Z, V and C before the frame is pushed, as a 68000 does; inside
// the bound every flag stays as it was.
template <int MODE> void op_chk(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, ea_time<2, MODE>);   // first: a mode-7 bound adds to it
    const int16_t bound = (int16_t)word_source<MODE>(korva, ry);
    const int16_t value = (int16_t)get_dn<2>(korva, rx);
    tick(korva, chk_time(value, bound));   // plus the address time
    if (value < 0) {
        korva.sr = (korva.sr & ~(SR_Z | SR_V | SR_C)) | SR_N;
        enter_exception(korva, VEC_CHK);
    } else if (value > bound) {
        korva.sr &= ~(SR_N | SR_Z | SR_V | SR_C);
        enter_exception(korva, VEC_CHK);
    }
}

// Loads sr and goes on with the next instruction: the processor does not halt.
void op_stop(korva_t &korva, uint32_t)
{
    charge(korva, 4);
    sr_changed(korva);
    korva.sr = fetch_word(korva) & 0xFFFF;
}

// Resets the attached chips and the processor; A7 back at the top of memory ends the
// current run.
void op_reset(korva_t &korva, uint32_t)
{
    charge(korva, 132);
    korva_reset(korva);
}

void op_nop(korva_t &korva, uint32_t) { charge(korva, 4); }

template <int MODE> void op_move_from_sr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, MODE == 0 ? 6 : 8 + ea_time<2, MODE>);
    if constexpr (MODE == 0)
        set_dn<2>(korva, ry, korva.sr);
    else
        bus_put<2>(korva, ea_addr<2, MODE>(korva, ry), korva.sr & 0xFFFF);
}

template <int MODE> void op_move_to_ccr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 12 + ea_time<2, MODE>);
    const uint32_t w = word_source<MODE>(korva, ry);
    korva.sr = (korva.sr & 0xFF00) | (w & 0xFF);
}

// A new interrupt mask counts for the interrupt test at the end of the routine.
template <int MODE> void op_move_to_sr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 12 + ea_time<2, MODE>);
    sr_changed(korva);
    korva.sr = word_source<MODE>(korva, ry);
}

// usp is a plain store: A7 stays the stack pointer in every state.
void op_move_to_usp(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 4);
    korva.usp = korva.a[ry];
}
void op_move_from_usp(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 4);
    korva.a[ry] = korva.usp;
}

template void op_trap<0>(korva_t &, uint32_t);
template void op_trap<8>(korva_t &, uint32_t);
KORVA_INST_MODE_ONLY(op_chk)
KORVA_INST_MODE_ONLY(op_move_from_sr)
KORVA_INST_MODE_ONLY(op_move_to_ccr)
KORVA_INST_MODE_ONLY(op_move_to_sr)

}   // namespace vexa
