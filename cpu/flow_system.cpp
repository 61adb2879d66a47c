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
template <int MODE> uint32_t word_source(int ry)
{
    if constexpr (MODE == 0)
        return get_dn<2>(ry);
    else
        return bus_get<2>(ea_addr<2, MODE>(ry));
}

}   // namespace

template <int BASE> void op_trap(int, int ry)
{
    charge(TIME_TRAP);
    enter_exception(VEC_TRAP0 + 4 * (BASE + ry));
}

void op_trapv(int, int)
{
    if (korva.sr & SR_V) {
        charge(TIME_TRAPV_TRAP);
        enter_exception(VEC_TRAPV);
    } else {
        charge(4);
    }
}

// Traps when Drx.w is negative or above the bound (signed words). N tells the
// handler which: set for a negative value (tested first), cleared for one above the
// bound. A trap clears Z, V and C before the frame is pushed, as a 68000 does; inside
// the bound every flag stays as it was.
template <int MODE> void op_chk(int rx, int ry)
{
    charge(ea_time<2, MODE>);   // first: a mode-7 bound adds to it
    const int16_t bound = (int16_t)word_source<MODE>(ry);
    const int16_t value = (int16_t)get_dn<2>(rx);
    // 10 cycles plus the address time; a trap takes 40 instead of 10.
    tick(value < 0 || value > bound ? TIME_CHK_TRAP : 10);
    if (value < 0) {
        korva.sr = (korva.sr & ~(SR_Z | SR_V | SR_C)) | SR_N;
        enter_exception(VEC_CHK);
    } else if (value > bound) {
        korva.sr &= ~(SR_N | SR_Z | SR_V | SR_C);
        enter_exception(VEC_CHK);
    }
}

// Loads sr and goes on with the next instruction: the processor does not halt.
void op_stop(int, int)
{
    charge(4);
    sr_changed();
    korva.sr = fetch_word() & 0xFFFF;
}

// Resets the attached chips and the processor; A7 back at the top of memory ends the
// current run.
void op_reset(int, int)
{
    charge(132);
    KORVA_reset();
}

void op_nop(int, int) { charge(4); }

template <int MODE> void op_move_from_sr(int, int ry)
{
    charge(MODE == 0 ? 6 : 8 + ea_time<2, MODE>);
    if constexpr (MODE == 0)
        set_dn<2>(ry, korva.sr);
    else
        bus_put<2>(ea_addr<2, MODE>(ry), korva.sr & 0xFFFF);
}

template <int MODE> void op_move_to_ccr(int, int ry)
{
    charge(12 + ea_time<2, MODE>);
    const uint32_t w = word_source<MODE>(ry);
    korva.sr = (korva.sr & 0xFF00) | (w & 0xFF);
}

// A new interrupt mask counts for the interrupt test at the end of the routine.
template <int MODE> void op_move_to_sr(int, int ry)
{
    charge(12 + ea_time<2, MODE>);
    sr_changed();
    korva.sr = word_source<MODE>(ry);
}

// usp is a plain store: A7 stays the stack pointer in every state.
void op_move_to_usp(int, int ry)
{
    charge(4);
    korva.usp = korva.a[ry];
}
void op_move_from_usp(int, int ry)
{
    charge(4);
    korva.a[ry] = korva.usp;
}

template void op_trap<0>(int, int);
template void op_trap<8>(int, int);
KORVA_INST_MODE_ONLY(op_chk)
KORVA_INST_MODE_ONLY(op_move_from_sr)
KORVA_INST_MODE_ONLY(op_move_to_ccr)
KORVA_INST_MODE_ONLY(op_move_to_sr)

}   // namespace vexa
