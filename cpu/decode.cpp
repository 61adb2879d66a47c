// The decoder: the 1024-entry handler table (index line * 64 + op * 8 + mode) and the
// second-level tables of line 0 (immediate operations and static bit operations, by
// rx), line 4 (by rx, and the 0x4E40 group by mode and ry) and the memory shifts of
// line 0xE (by rx AND 3). Everything is filled at build time.
#include <utility>

#include "cpu/internal/core.h"
#include "cpu/internal/ops_arith.h"
#include "cpu/internal/ops_flow.h"
#include "cpu/internal/ops_logic.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/ops_shift.h"

namespace vexa {

namespace {

// Fills the unassigned slots, so the tables hold no null and dispatch can call an entry without
// testing it.
constexpr korva_op_t ILLEGAL = korva_illegal;

// Size of op fields 0-2 (and 4-6): byte, word, long.
constexpr int size_of_op(int op) { return 1 << (op & 3); }

// Mode 1 of a register-only row (NEGX, CLR, NEG, NOT, NBCD, TST, TAS) is Dry too.
constexpr int data_mode(int mode) { return mode == 1 ? 0 : mode; }

// ---- decodes by ry: one table of 8 handlers per case ----

template <const korva_op_t *BY_RY> void dec_by_ry(korva_t &korva, uint32_t op) { BY_RY[op_ry(op)](korva, op); }

// Mode 7 register 4 of ORI/ANDI/EORI .B/.W is the CCR/SR form.
template <korva_op_t EA_FORM, korva_op_t REG_FORM>
constexpr korva_op_t imm_mode7_by_ry[8] = {EA_FORM, EA_FORM, EA_FORM, EA_FORM, REG_FORM, EA_FORM, EA_FORM, EA_FORM};

// TAS mode 7 with register 2-7 (0x4AFA-0x4AFF, ILLEGAL among them) is illegal.
constexpr korva_op_t tas_mode7_by_ry[8] = {op_tas<7>, op_tas<7>, ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL, ILLEGAL};

// 0x4E70-0x4E77.
constexpr korva_op_t group_4e70_by_ry[8] = {op_reset, op_nop, op_stop, op_rte, ILLEGAL, op_rts, op_trapv, op_rtr};

// ---- line 0, op 0-3: by rx ----

#define LOGIC_IMM(NAME, CCR, SR)                                                                                       \
    if constexpr (MODE == 7 && SZ == 1)                                                                                \
        return dec_by_ry<imm_mode7_by_ry<NAME<SZ, 7>, CCR>>;                                                           \
    else if constexpr (MODE == 7 && SZ == 2)                                                                           \
        return dec_by_ry<imm_mode7_by_ry<NAME<SZ, 7>, SR>>;                                                            \
    else                                                                                                               \
        return NAME<SZ, MODE>;

// RX 4 must be tested first: static bit operations use OP as the operation number, 3 included,
// which the next test would reject. Size 8, which size_of_op gives for OP 3, thus reaches no
// handler. Example: 0x0640 has rx 3, op 1, mode 0 and gives op_addi<2, 0>.
template <int RX, int OP, int MODE> constexpr korva_op_t line0_entry()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (RX == 4)
        return op_bit_imm<OP, MODE>;
    else if constexpr (OP == 3 || RX == 7 || MODE == 1)
        return ILLEGAL;
    else if constexpr (RX == 0) {
        // The byte form pairs with CCR and the word form with SR: 0x003C (op 0, mode 7, ry 4) ends
        // in op_ori_ccr and 0x007C (op 1) in op_ori_sr. The long form has no such twin and goes
        // straight to its handler.
        LOGIC_IMM(op_ori, op_ori_ccr, op_ori_sr)
    } else if constexpr (RX == 1) {
        LOGIC_IMM(op_andi, op_andi_ccr, op_andi_sr)
    } else if constexpr (RX == 2)
        return op_subi<SZ, MODE>;
    else if constexpr (RX == 3)
        return op_addi<SZ, MODE>;
    else if constexpr (RX == 5) {
        LOGIC_IMM(op_eori, op_eori_ccr, op_eori_sr)
    } else
        return op_cmpi<SZ, MODE>;
}
#undef LOGIC_IMM

// The row for one op and mode, indexed by bits 11-9 of the opcode at run time.
template <int OP, int MODE>
constexpr korva_op_t line0_by_rx[8] = {
    line0_entry<0, OP, MODE>(), line0_entry<1, OP, MODE>(), line0_entry<2, OP, MODE>(), line0_entry<3, OP, MODE>(),
    line0_entry<4, OP, MODE>(), line0_entry<5, OP, MODE>(), line0_entry<6, OP, MODE>(), line0_entry<7, OP, MODE>(),
};

template <const korva_op_t *BY_RX> void dec_by_rx(korva_t &korva, uint32_t op) { BY_RX[op_rx(op)](korva, op); }

// ---- line 4, op 0-3: by rx; the 0x4E40 group by mode and ry ----

template <int MODE> constexpr korva_op_t group_4e40()
{
    // TRAP takes two modes because the top bit of its 4-bit vector lies in the mode field: 0x4E4D
    // is mode 1, ry 5, so vector 8 + 5 = 13.
    constexpr korva_op_t by_mode[8] = {
        op_trap<0>, op_trap<8>, op_link, op_unlk, op_move_to_usp, op_move_from_usp, dec_by_ry<group_4e70_by_ry>,
        ILLEGAL,
    };
    return by_mode[MODE];
}

// Rows 0-3 and 5 use OP 0-2 as a size and OP 3 for a different instruction. SZ is therefore valid
// only under OP < 3; for OP 3 it would be 8.
template <int RX, int OP, int MODE> constexpr korva_op_t line4_entry()
{
    constexpr int SZ = size_of_op(OP);
    // For ops 0 and 1 the value means nothing and is not used. 0x48C0 (rx 4, op 3, mode 0) gives
    // op_ext<4>.
    constexpr int MSZ = OP == 2 ? 2 : 4;   // EXT and MOVEM: op 2 word, op 3 long
    // Rows that must tell mode 1 apart, such as JSR and the moves to and from SR, pass MODE
    // instead.
    constexpr int DM = data_mode(MODE);
    if constexpr (RX == 0) {
        if constexpr (OP < 3)
            return op_negx<SZ, DM>;
        else
            return op_move_from_sr<MODE>;
    } else if constexpr (RX == 1) {
        if constexpr (OP < 3)
            return op_clr<SZ, DM>;
        else
            return ILLEGAL;   // MOVE from CCR is not a 68000 instruction
    } else if constexpr (RX == 2) {
        if constexpr (OP < 3)
            return op_neg<SZ, DM>;
        else
            return op_move_to_ccr<MODE>;
    } else if constexpr (RX == 3) {
        if constexpr (OP < 3)
            return op_not<SZ, DM>;
        else
            return op_move_to_sr<MODE>;
    } else if constexpr (RX == 4) {
        // Ops 0 and 1 have to be settled before the MODE == 0 test, which would otherwise turn
        // NBCD Dn and SWAP into EXT. For ops 2 and 3 a data register cannot be a MOVEM target, so
        // mode 0 is free for EXT.
        if constexpr (OP == 0)
            return op_nbcd<DM>;
        else if constexpr (OP == 1)
            return MODE == 0 ? op_swap : op_pea<MODE>;
        else if constexpr (MODE == 0)
            return op_ext<MSZ>;
        else
            return op_movem_rm<MSZ, MODE>;
    } else if constexpr (RX == 5) {
        // TAS in mode 7 needs ry as well, because 0x4AFC (ry 4) is the ILLEGAL instruction; the
        // other modes are settled here.
        if constexpr (OP < 3)
            return op_tst<SZ, DM>;
        else if constexpr (MODE == 7)
            return dec_by_ry<tas_mode7_by_ry>;
        else
            return op_tas<DM>;
    } else if constexpr (RX == 6) {
        // The load direction of MOVEM. Mode 0 has no special meaning here, unlike in row 4.
        if constexpr (OP < 2)
            return ILLEGAL;
        else
            return op_movem_mr<MSZ, MODE>;
    } else {
        // Op 1 holds the system group, which is split further by mode and, for mode 6, by ry.
        if constexpr (OP == 0)
            return ILLEGAL;
        else if constexpr (OP == 1)
            return group_4e40<MODE>();
        else if constexpr (OP == 2)
            return op_jsr<MODE>;
        else
            return op_jmp<MODE>;
    }
}

template <int OP, int MODE>
constexpr korva_op_t line4_by_rx[8] = {
    line4_entry<0, OP, MODE>(), line4_entry<1, OP, MODE>(), line4_entry<2, OP, MODE>(), line4_entry<3, OP, MODE>(),
    line4_entry<4, OP, MODE>(), line4_entry<5, OP, MODE>(), line4_entry<6, OP, MODE>(), line4_entry<7, OP, MODE>(),
};

// ---- line 0xE, op 3 and 7: memory shifts by rx AND 3 ----

template <bool LEFT, int MODE>
constexpr korva_op_t shift_mem_by_rx[8] = {
    op_shift_mem<0, LEFT, MODE>, op_shift_mem<1, LEFT, MODE>, op_shift_mem<2, LEFT, MODE>, op_shift_mem<3, LEFT, MODE>,
    op_shift_mem<0, LEFT, MODE>, op_shift_mem<1, LEFT, MODE>, op_shift_mem<2, LEFT, MODE>, op_shift_mem<3, LEFT, MODE>,
};

// ---- the main table, one entry per line, op, mode ----

template <int OP, int MODE> constexpr korva_op_t line0()
{
    // Ops 4-7 have bit 8 set: bit operations with the bit number in Drx. An address register
    // cannot be their operand, so MOVEP uses mode 1. op_movep receives OP as 4-7, while op_bit_reg
    // gets 0-3, the numbering op_bit_imm uses. 0x0348 (op 5, mode 1) gives op_movep<5>.
    if constexpr (OP < 4)
        return dec_by_rx<line0_by_rx<OP, MODE>>;
    else if constexpr (MODE == 1)
        return op_movep<OP>;
    else
        return op_bit_reg<OP - 4, MODE>;
}

template <int SZ, int OP, int MODE> constexpr korva_op_t line_move()
{
    if constexpr (OP == 1)
        return op_movea<SZ, MODE>;
    else
        return op_move<SZ, OP, MODE>;
}

template <int OP, int MODE> constexpr korva_op_t line4()
{
    // LEA takes just the modes that name an address without changing a register: 2, 5, 6 and 7.
    // Registers, (An)+ and -(An) are refused here.
    if constexpr (OP < 4)
        return dec_by_rx<line4_by_rx<OP, MODE>>;
    else if constexpr (OP < 6)
        return ILLEGAL;
    else if constexpr (OP == 6)
        return MODE == 1 ? ILLEGAL : op_chk<MODE>;
    else if constexpr (MODE == 2 || MODE == 5 || MODE == 6 || MODE == 7)
        return op_lea<MODE>;
    else
        return ILLEGAL;
}

// For ops 3 and 7 the condition is rx * 2 plus bit 8, and OP == 7 passes that low bit on. 0x57C8
// has rx 3 and op 7: condition 7, DBEQ. For the other ops bit 2 separates ADDQ from SUBQ.
template <int OP, int MODE> constexpr korva_op_t line5()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3 || OP == 7) {
        if constexpr (MODE == 1)
            return op_dbcc<OP == 7>;
        else
            return op_scc<OP == 7, MODE>;
    } else if constexpr (MODE == 1 && SZ == 1) {
        // An address register has no byte form. Ops 3 and 7 are already gone, so SZ is a real size
        // from here on.
        return ILLEGAL;
    } else if constexpr (OP < 3) {
        return op_addq<SZ, MODE>;
    } else {
        return op_subq<SZ, MODE>;
    }
}

// SBCD takes the two op 4 modes that OR to memory leaves free, so it must be tested before the
// general form. 0x8308 (rx 1, op 4, mode 1) is SBCD -(A0),-(A1).
template <int OP, int MODE> constexpr korva_op_t line8()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3)
        return op_divu<MODE>;
    else if constexpr (OP == 7)
        return op_divs<MODE>;
    else if constexpr (OP < 3)
        return MODE == 1 ? ILLEGAL : op_or_ea_dn<SZ, MODE>;
    else if constexpr (OP == 4 && MODE == 0)
        return op_sbcd_reg;
    else if constexpr (OP == 4 && MODE == 1)
        return op_sbcd_mem;
    else if constexpr (MODE == 1)
        return ILLEGAL;
    else
        return op_or_dn_ea<SZ, MODE>;   // mode 0: OR.W/.L Drx,Dry
}

// The word and long sizes of SUBA are written out because size_of_op gives 8 for both op 3 and op
// 7. With ops 4-6, modes 0 and 1 mean SUBX, since a register destination is already served by ops
// 0-2.
template <int OP, int MODE> constexpr korva_op_t line9()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3)
        return op_suba<2, MODE>;
    else if constexpr (OP == 7)
        return op_suba<4, MODE>;
    else if constexpr (OP < 3)
        return op_sub_ea_dn<SZ, MODE>;
    else if constexpr (MODE == 0)
        return op_subx_reg<SZ>;
    else if constexpr (MODE == 1)
        return op_subx_mem<SZ>;
    else
        return op_sub_dn_ea<SZ, MODE>;
}

template <int OP, int MODE> constexpr korva_op_t lineB()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3)
        return op_cmpa<2, MODE>;
    else if constexpr (OP == 7)
        return op_cmpa<4, MODE>;
    else if constexpr (OP < 3)
        return op_cmp<SZ, MODE>;
    else if constexpr (MODE == 1)
        return op_cmpm<SZ>;
    else
        return op_eor_dn_ea<SZ, MODE>;   // mode 0: EOR Drx,Dry
}

// ABCD and EXG occupy the register modes of ops 4-6, so they are picked out before AND to a
// destination. 0xC188 has op 6, mode 1 and is EXG D0,A0.
template <int OP, int MODE> constexpr korva_op_t lineC()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3)
        return op_mulu<MODE>;
    else if constexpr (OP == 7)
        return op_muls<MODE>;
    else if constexpr (OP < 3 && MODE == 1)
        return OP == 0 ? ILLEGAL : OP == 1 ? op_exg_aa : op_exg_da;
    else if constexpr (OP < 3)
        return op_and_ea_dn<SZ, MODE>;
    else if constexpr (OP == 4 && MODE == 0)
        return op_abcd_reg;
    else if constexpr (OP == 4 && MODE == 1)
        return op_abcd_mem;
    else if constexpr (OP == 5 && MODE == 0)
        return op_exg_dd;
    else if constexpr (OP == 5 && MODE == 1)
        return op_exg_aa;
    else if constexpr (OP == 6 && MODE == 1)
        return op_exg_da;
    else
        return op_and_dn_ea<SZ, MODE>;   // op 6 mode 0: AND.L Drx,Dry
}

// The same layout as line9, with addition handlers; a change to one field rule there usually
// belongs here too.
template <int OP, int MODE> constexpr korva_op_t lineD()
{
    constexpr int SZ = size_of_op(OP);
    if constexpr (OP == 3)
        return op_adda<2, MODE>;
    else if constexpr (OP == 7)
        return op_adda<4, MODE>;
    else if constexpr (OP < 3)
        return op_add_ea_dn<SZ, MODE>;
    else if constexpr (MODE == 0)
        return op_addx_reg<SZ>;
    else if constexpr (MODE == 1)
        return op_addx_mem<SZ>;
    else
        return op_add_dn_ea<SZ, MODE>;
}

// Bit 8, the top bit of op, is the direction. In the register form mode bit 2 says that the count
// comes from a register instead of the opcode. 0xE348 has op 5, mode 1: left, word, kind 1, count
// in the opcode, so LSL.W #1,D0.
template <int OP, int MODE> constexpr korva_op_t lineE()
{
    constexpr bool LEFT = OP >= 4;
    if constexpr (OP == 3 || OP == 7) {
        return dec_by_rx<shift_mem_by_rx<LEFT, MODE>>;
    } else {
        // Kind from mode bits 1-0; ASL has its own handler (it reports overflow in V).
        return op_shift_reg<MODE & 3, LEFT, size_of_op(OP), (MODE & 4) != 0>;
    }
}

template <int I> constexpr korva_op_t main_entry()
{
    constexpr int LINE = I >> 6, OP = (I >> 3) & 7, MODE = I & 7;
    if constexpr (LINE == 0x0)
        return line0<OP, MODE>();
    else if constexpr (LINE == 0x1)
        return line_move<1, OP, MODE>();
    else if constexpr (LINE == 0x2)
        return line_move<4, OP, MODE>();
    else if constexpr (LINE == 0x3)
        return line_move<2, OP, MODE>();
    else if constexpr (LINE == 0x4)
        return line4<OP, MODE>();
    else if constexpr (LINE == 0x5)
        return line5<OP, MODE>();
    else if constexpr (LINE == 0x6)
        return op_bcc<(OP >> 2) != 0, (OP & 3) * 8 + MODE>;
    else if constexpr (LINE == 0x7)
        return op_moveq<(OP & 3) * 8 + MODE>;
    else if constexpr (LINE == 0x8)
        return line8<OP, MODE>();
    else if constexpr (LINE == 0x9)
        return line9<OP, MODE>();
    else if constexpr (LINE == 0xB)
        return lineB<OP, MODE>();
    else if constexpr (LINE == 0xC)
        return lineC<OP, MODE>();
    else if constexpr (LINE == 0xD)
        return lineD<OP, MODE>();
    else if constexpr (LINE == 0xE)
        return lineE<OP, MODE>();
    else if constexpr (LINE == 0xA)
        return korva_line_a;
    else
        return korva_line_f;
}

template <std::size_t... I> constexpr std::array<korva_op_t, 1024> build(std::index_sequence<I...>)
{
    return {{main_entry<(int)I>()...}};
}

}   // namespace

// 16 lines by 8 ops by 8 modes. rx and ry are not part of the index; handlers get them as
// arguments.
constexpr std::array<korva_op_t, 1024> korva_decode = build(std::make_index_sequence<1024>{});

// ---- resolving an opcode to its final handler without running it ----

namespace {

// Lets a dispatcher be recognised by its address and replaced by a lookup in its table.
struct dispatch_t {
    korva_op_t dispatch;       // a dec_by_rx or dec_by_ry entry
    const korva_op_t *table;   // the table of 8 it indexes
};

// Both fields come from the same T, so a dispatcher cannot be paired with the wrong table.
template <const korva_op_t *T> constexpr dispatch_t by_rx() { return {dec_by_rx<T>, T}; }
template <const korva_op_t *T> constexpr dispatch_t by_ry() { return {dec_by_ry<T>, T}; }

// Lines 0 and 4: index op * 8 + mode (op 0-3); line 0xE: direction * 8 + mode.
template <std::size_t... I> constexpr auto line_dispatches(std::index_sequence<I...>)
{
    return std::array<dispatch_t, 2 * sizeof...(I)>{{
        by_rx<line0_by_rx<int(I >> 3), int(I & 7)>>()...,
        by_rx<line4_by_rx<int(I >> 3), int(I & 7)>>()...,
    }};
}
template <std::size_t... I> constexpr auto shift_dispatches(std::index_sequence<I...>)
{
    // I >> 3 is the direction, 0 right and 1 left, as LEFT in lineE.
    return std::array<dispatch_t, sizeof...(I)>{{by_rx<shift_mem_by_rx<(I >> 3) != 0, int(I & 7)>>()...}};
}
// 4 ops by 8 modes.
constexpr auto line_by_rx = line_dispatches(std::make_index_sequence<32>{});
// 2 directions by 8 modes.
constexpr auto shift_by_rx = shift_dispatches(std::make_index_sequence<16>{});

// Has to list each table used with dec_by_ry. With one left out, korva_decode_resolve would return
// the dispatcher instead of the final handler.
constexpr dispatch_t by_ry_dispatches[] = {
    by_ry<group_4e70_by_ry>(),
    by_ry<tas_mode7_by_ry>(),
    by_ry<imm_mode7_by_ry<op_ori<1, 7>, op_ori_ccr>>(),
    by_ry<imm_mode7_by_ry<op_ori<2, 7>, op_ori_sr>>(),
    by_ry<imm_mode7_by_ry<op_andi<1, 7>, op_andi_ccr>>(),
    by_ry<imm_mode7_by_ry<op_andi<2, 7>, op_andi_sr>>(),
    by_ry<imm_mode7_by_ry<op_eori<1, 7>, op_eori_ccr>>(),
    by_ry<imm_mode7_by_ry<op_eori<2, 7>, op_eori_sr>>(),
};

// One level of lookup by linear search. A handler that is not a dispatcher comes back unchanged,
// so the passes can be chained without first asking which kind h is.
template <typename T> korva_op_t follow(korva_op_t h, const T &dispatches, int reg)
{
    for (const dispatch_t &d : dispatches)
        if (d.dispatch == h)
            return d.table[reg];
    return h;
}

}   // namespace

korva_op_t korva_decode_resolve(uint16_t w)
{
    const korva_op_t first = korva_decode[(w >> 6 & 0x3C0) | (w >> 3 & 0x3F)];
    const unsigned rx = w >> 9 & 7;
    return follow(follow(follow(first, line_by_rx, rx), shift_by_rx, rx), by_ry_dispatches, w & 7);
}

namespace {

// Every handler an opcode can end at, listed by where it stands: the first-level entries,
// then the eight entries of each table a second-level entry indexes (by rx for lines 0 and
// 4 and the memory shifts, by ry for the groups that read their register field).
constexpr size_t LINE_AT = 1024, SHIFT_AT = LINE_AT + 8 * line_by_rx.size(), RY_AT = SHIFT_AT + 8 * shift_by_rx.size(),
                 HANDLERS = RY_AT + 8 * (sizeof by_ry_dispatches / sizeof by_ry_dispatches[0]);
static_assert(HANDLERS == KORVA_HANDLERS);

template <typename T> constexpr void list_tables(std::array<korva_op_t, HANDLERS> &h, size_t at, const T &dispatches)
{
    for (const dispatch_t &d : dispatches)
        for (int r = 0; r < 8; ++r)
            h[at++] = d.table[r];
}

constexpr std::array<korva_op_t, HANDLERS> build_handlers()
{
    std::array<korva_op_t, HANDLERS> h{};
    for (size_t i = 0; i < LINE_AT; ++i)
        h[i] = korva_decode[i];
    list_tables(h, LINE_AT, line_by_rx);
    list_tables(h, SHIFT_AT, shift_by_rx);
    list_tables(h, RY_AT, by_ry_dispatches);
    return h;
}

// Where in the list the tables of a second-level entry begin, or HANDLERS for a final handler.
template <typename T> size_t tables_at(korva_op_t h, const T &dispatches, size_t at)
{
    for (const dispatch_t &d : dispatches) {
        if (d.dispatch == h)
            return at;
        at += 8;
    }
    return HANDLERS;
}

}   // namespace

constexpr std::array<korva_op_t, HANDLERS> korva_handlers = build_handlers();
std::array<korva_op_t, 0x10000> korva_dispatch;

namespace {

// The handler an opcode ends at, given where its first-level entry's rx table stands.
korva_op_t final_handler(size_t index, size_t rx_at, uint32_t rx, uint32_t ry)
{
    const size_t at = rx_at < HANDLERS ? rx_at + rx : index;
    const size_t ry_at = tables_at(korva_handlers[at], by_ry_dispatches, RY_AT);
    return korva_handlers[ry_at < HANDLERS ? ry_at + ry : at];
}

// Every opcode by its first-level entry (line, op and mode) and its register fields, each
// entry's searches made once for all 64 of them: well under a millisecond (function
// addresses cannot be compared while compiling under every option the sanitizer builds use).
void fill_dispatch()
{
    for (uint32_t index = 0; index < 1024; ++index) {
        size_t rx_at = tables_at(korva_decode[index], line_by_rx, LINE_AT);
        if (rx_at == HANDLERS)
            rx_at = tables_at(korva_decode[index], shift_by_rx, SHIFT_AT);
        // The opcodes' memory-order index: the register fields rx at its bits 3-1, ry at 10-8.
        const uint32_t base = korva_dispatch_index((index >> 6) << 12 | (index & 0x3F) << 3);
        for (uint32_t rx = 0; rx < 8; ++rx)
            for (uint32_t ry = 0; ry < 8; ++ry)
                korva_dispatch[base | rx << 1 | ry << 8] = final_handler(index, rx_at, rx, ry);
    }
}

}   // namespace

bool korva_dispatch_ready()
{
    static const bool filled = (fill_dispatch(), true);   // once, whichever thread is first
    return filled;
}

}   // namespace vexa
