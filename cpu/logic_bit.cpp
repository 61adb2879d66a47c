// Single-bit instructions: BTST, BCHG, BCLR, BSET with the bit number from an
// extension word (static) or from Drx (dynamic). A data register operand has 32 bits
// (bit number modulo 32), a memory operand is one byte (modulo 8). Z is set when the
// bit was 0; no other flag changes. BCHG, BCLR and BSET always write the operand back.
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_logic.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

constexpr int KIND_TST = 0, KIND_CHG = 1, KIND_CLR = 2, KIND_SET = 3;

// Z from the tested bit, then the operand as KIND leaves it.
template <int KIND> inline uint32_t bit_apply(korva_t &korva, uint32_t v, uint32_t bit)
{
    korva.sr = (korva.sr & ~SR_Z) | (v & bit ? 0 : SR_Z);
    if constexpr (KIND == KIND_CHG)
        return v ^ bit;
    else if constexpr (KIND == KIND_CLR)
        return v & ~bit;
    else if constexpr (KIND == KIND_SET)
        return v | bit;
    else
        return v;
}

// Mode 0: all of Dry. Other modes: the byte at the effective address (mode 1 has none and
// meets the get_ea error).
// Time of the dynamic form (bit number in Dn); the static form takes 4 more. On Dn:
// BTST 6, BCHG and BSET 8, BCLR 10, two less for a bit number below 16; on memory:
// BTST 4, the others 8, plus the address time of a byte.
template <int KIND, int MODE>
constexpr uint32_t bit_time = MODE == 0 ? (KIND == KIND_TST   ? 6
                                           : KIND == KIND_CLR ? 10
                                                              : 8)
                                        : (KIND == KIND_TST ? 4 : 8) + ea_time<1, MODE>;

template <int KIND, int MODE> inline void bit_op(korva_t &korva, uint32_t number, unsigned ry)
{
    if constexpr (MODE == 0) {
        if (KIND != KIND_TST && (number & 31) < 16)
            tick(korva, uint32_t(-2));
        const uint32_t v = bit_apply<KIND>(korva, korva.d[ry], 1u << (number & 31));
        if constexpr (KIND != KIND_TST)
            korva.d[ry] = v;
    } else {
        const uint32_t addr = ea_addr<1, MODE>(korva, ry);
        const uint32_t v = bit_apply<KIND>(korva, bus_get<1>(korva, addr), 1u << (number & 7));
        if constexpr (KIND != KIND_TST)
            bus_put<1>(korva, addr, v);
    }
}

}   // namespace

// The bit number word is taken before the operand's own extension words.
template <int KIND, int MODE> void op_bit_imm(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, bit_time<KIND, MODE> + 4);
    bit_op<KIND, MODE>(korva, fetch_word(korva), ry);
}
// BTST Dn,#imm (the one form with an immediate operand) takes 10, two more than its
// address time gives.
template <int KIND, int MODE> void op_bit_reg(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, bit_time<KIND, MODE>);
    if constexpr (MODE == 7)
        if (ry == 4)
            tick(korva, 2);
    bit_op<KIND, MODE>(korva, korva.d[rx], ry);
}

KORVA_INST_MODES(op_bit_imm, 0)
KORVA_INST_MODES(op_bit_imm, 1)
KORVA_INST_MODES(op_bit_imm, 2)
KORVA_INST_MODES(op_bit_imm, 3)
KORVA_INST_MODES(op_bit_reg, 0)
KORVA_INST_MODES(op_bit_reg, 1)
KORVA_INST_MODES(op_bit_reg, 2)
KORVA_INST_MODES(op_bit_reg, 3)

}   // namespace vexa
