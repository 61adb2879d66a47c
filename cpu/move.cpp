// MOVE, MOVEA and MOVEQ.
#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/timing.h"

namespace vexa {

// MOVE's write, which ends the handler, with the flags set with it (bus_put_sr).
template <int SZ> [[gnu::always_inline]] inline void move_put(korva_t &korva, uint32_t addr, uint32_t v)
{
    bus_put_sr<SZ>(korva, addr, v, sr_logic_of<SZ>(korva.sr, v));
}

// MOVE's second half: v to <DMODE, rx>.
template <int SZ, int DMODE> [[gnu::always_inline]] inline void move_store(korva_t &korva, uint32_t v, unsigned rx)
{
    if constexpr (DMODE == 0) {
        set_dn<SZ>(korva, rx, v);
        korva.sr = sr_logic_of<SZ>(korva.sr, v);
    } else {
        // The destination address is formed here, with the source already read, so a register used
        // by both shows the source's step: MOVE.W (A0)+,(A0)+ with A0 = 0x1000 reads 0x1000,
        // writes 0x1002 and leaves A0 at 0x1004.
        ea_addr_then<SZ, DMODE, move_put<SZ>>(korva, rx, v);
    }
}

// The source read at its address, then the second half.
template <int SZ, int DMODE> [[gnu::always_inline]] inline void move_from(korva_t &korva, uint32_t addr, unsigned rx)
{
    bus_get_then<SZ, move_store<SZ, DMODE>>(korva, addr, rx);
}

// The source (and its extension words) first, then the destination address. Every step
// hands on to the next (ea_addr_then, bus_get_then), so that the RAM path makes no call.
template <int SZ, int DMODE, int SMODE> void op_move(korva_t &korva, uint32_t op)
{
    static_assert(DMODE != 1, "MOVE to An is MOVEA");
    // rx belongs to the destination and ry to the source. In mode 7 the register number picks the
    // addressing form, so it is passed on even where no register is used.
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 4 + ea_time<SZ, SMODE> + move_dest_time<SZ, DMODE>);
    // Modes 0 and 1 are Dn and An: the value is already in a register, so there is no address to
    // form and no bus read to chain.
    if constexpr (SMODE <= 1)
        move_store<SZ, DMODE>(korva, operand_get<SZ, SMODE>(korva, ry), rx);
    else
        ea_addr_then<SZ, SMODE, move_from<SZ, DMODE>>(korva, ry, rx);
}

// The whole of An, the source sign-extended; flags unchanged.
template <int SZ, int SMODE> void op_movea(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 4 + ea_time<SZ, SMODE>);
    // operand_get steps the source register before An is assigned, so in MOVEA.L (A0)+,A0 the
    // loaded value replaces the stepped address. A word of 0x8000 gives 0xFFFF8000.
    korva.a[rx] = sext<SZ>(operand_get<SZ, SMODE>(korva, ry));
}

// The data byte comes in two parts: HI, its top five bits (0 to 31), is fixed for each instance,
// and the low three are read from the opcode at run time, in the field op_ry extracts.
template <int HI> void op_moveq(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 4);
    // For MOVEQ #-3, HI = 31 and ry = 5 make 0xF8 | 5 = 0xFD, which sext<1> widens to 0xFFFFFFFD.
    const uint32_t v = sext<1>(HI << 3 | ry);
    korva.d[rx] = v;
    alu_flags_logic(korva, v);
}

// The template bodies are visible in this file alone, so an instance used elsewhere must be
// generated here or the link fails. Destination mode 1 is left out because op_move's static_assert
// rejects it.
#define MOVE_DESTS(SZ)                                                                                                 \
    KORVA_INST_MODES(op_move, SZ, 0)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 2)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 3)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 4)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 5)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 6)                                                                                   \
    KORVA_INST_MODES(op_move, SZ, 7)
MOVE_DESTS(1)
MOVE_DESTS(2)
MOVE_DESTS(4)
#undef MOVE_DESTS

KORVA_INST_BWL_MODES(op_movea)

#define MOVEQ_8(B)                                                                                                     \
    template void op_moveq<B + 0>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 1>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 2>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 3>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 4>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 5>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 6>(korva_t &, uint32_t);                                                                \
    template void op_moveq<B + 7>(korva_t &, uint32_t);
MOVEQ_8(0)
MOVEQ_8(8)
MOVEQ_8(16)
MOVEQ_8(24)
#undef MOVEQ_8

}   // namespace vexa
