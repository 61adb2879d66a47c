// Bitwise logic: AND, OR, EOR, NOT, their immediate forms and the forms on the
// condition-code byte and the status register. Flags are the logic flags of the
// result (alu_and / alu_or / alu_eor on values aligned to bit 31).
#include "cpu/internal/arith_dest.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_logic.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

using logic_fn_t = uint32_t (*)(korva_t &korva, uint32_t a, uint32_t b);

// a op b at size SZ, with the flags of the result.
template <logic_fn_t OP, int SZ> inline uint32_t logic_at(korva_t &korva, uint32_t a, uint32_t b)
{
    return unalign<SZ>(OP(korva, align<SZ>(a), align<SZ>(b)));
}

// s op Drx into Drx.
template <logic_fn_t OP, int SZ> [[gnu::always_inline]] inline void logic_to_dn(korva_t &korva, uint32_t s, unsigned rx)
{
    set_dn<SZ>(korva, rx, logic_at<OP, SZ>(korva, s, get_dn<SZ>(korva, rx)));
}

// <ea>,Drx.
template <logic_fn_t OP, int SZ, int MODE> inline void ea_to_dn(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, ea_to_dn_time<SZ, MODE>);
    long_imm_extra<SZ, MODE>(korva, ry);
    operand_then<SZ, MODE, logic_to_dn<OP, SZ>>(korva, ry, rx);
}

// Drx,<ea>; mode 0 is Drx,Dry.
template <logic_fn_t OP, int SZ, int MODE> inline void dn_to_ea(korva_t &korva, unsigned rx, unsigned ry)
{
    charge(korva, dn_to_ea_time<SZ, MODE>);
    const uint32_t s = get_dn<SZ>(korva, rx);
    dest_update<SZ, MODE>(korva, ry, [&korva, s](uint32_t d) { return logic_at<OP, SZ>(korva, s, d); });
}

// #imm,<ea>: the immediate before the destination's extension words.
template <logic_fn_t OP, int SZ, int MODE> inline void imm_to_ea(korva_t &korva, unsigned ry)
{
    charge(korva, imm_to_ea_time<SZ, MODE>);
    const uint32_t s = fetch_imm<SZ>(korva);
    dest_update<SZ, MODE>(korva, ry, [&korva, s](uint32_t d) { return logic_at<OP, SZ>(korva, s, d); });
}

// The immediate word of the CCR and SR forms.
inline uint32_t fetch_imm_word(korva_t &korva) { return fetch_word(korva) & 0xFFFF; }

}   // namespace

template <int SZ, int MODE> void op_and_ea_dn(korva_t &korva, uint32_t op)
{
    ea_to_dn<alu_and, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_and_dn_ea(korva_t &korva, uint32_t op)
{
    dn_to_ea<alu_and, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_or_ea_dn(korva_t &korva, uint32_t op)
{
    ea_to_dn<alu_or, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_or_dn_ea(korva_t &korva, uint32_t op)
{
    dn_to_ea<alu_or, SZ, MODE>(korva, op_rx(op), op_ry(op));
}
template <int SZ, int MODE> void op_eor_dn_ea(korva_t &korva, uint32_t op)
{
    dn_to_ea<alu_eor, SZ, MODE>(korva, op_rx(op), op_ry(op));
}

// NOT as an exclusive or with all ones at the size: alu_not of an aligned byte or
// word would also invert the zero bits below it, and its Z would never be set.
template <int SZ, int MODE> void op_not(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, unary_time<SZ, MODE>);
    dest_update<SZ, MODE>(korva, ry, [&korva](uint32_t d) { return logic_at<alu_eor, SZ>(korva, d, sz_mask<SZ>); });
}

template <int SZ, int MODE> void op_ori(korva_t &korva, uint32_t op) { imm_to_ea<alu_or, SZ, MODE>(korva, op_ry(op)); }
template <int SZ, int MODE> void op_andi(korva_t &korva, uint32_t op)
{
    imm_to_ea<alu_and, SZ, MODE>(korva, op_ry(op));
}
template <int SZ, int MODE> void op_eori(korva_t &korva, uint32_t op)
{
    imm_to_ea<alu_eor, SZ, MODE>(korva, op_ry(op));
}

// The CCR forms change only the low byte of sr; the SR forms all 16 bits. No
// privilege check: they act in any state.
// 20 cycles each.
void op_ori_ccr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    korva.sr |= fetch_imm_word(korva) & 0xFF;
}
void op_andi_ccr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    korva.sr &= fetch_imm_word(korva) | 0xFF00;
}
void op_eori_ccr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    korva.sr ^= fetch_imm_word(korva) & 0xFF;
}
void op_ori_sr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    korva.sr |= fetch_imm_word(korva);
}
void op_andi_sr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    sr_changed(korva);
    korva.sr &= fetch_imm_word(korva);
}
void op_eori_sr(korva_t &korva, uint32_t)
{
    charge(korva, 20);
    sr_changed(korva);
    korva.sr ^= fetch_imm_word(korva);
}

KORVA_INST_BWL_MODES(op_and_ea_dn)
KORVA_INST_BWL_MODES(op_and_dn_ea)
KORVA_INST_BWL_MODES(op_or_ea_dn)
KORVA_INST_BWL_MODES(op_or_dn_ea)
KORVA_INST_BWL_MODES(op_eor_dn_ea)
KORVA_INST_BWL_MODES(op_not)
KORVA_INST_BWL_MODES(op_ori)
KORVA_INST_BWL_MODES(op_andi)
KORVA_INST_BWL_MODES(op_eori)

}   // namespace vexa
