// MOVEM and MOVEP: several registers or bytes in one instruction.
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/timing.h"

namespace vexa {

namespace {

// Register i of the order D0-D7, A0-A7.
uint32_t &reg_at(korva_t &korva, int i) { return i < 8 ? korva.d[i] : korva.a[i - 8]; }

// 4 cycles per word, 8 per long moved.
template <int SZ> uint32_t movem_regs_time(uint32_t mask)
{
    return bits_in_word(mask) * (SZ == 4 ? 8 : 4);
}

}   // namespace

// Registers to memory. -(An) walks the mask from bit 0 over A7..A0, D7..D0 downwards;
// An in the list is stored with its value from before the instruction, as a 68000
// does. Other modes walk D0..D7, A0..A7 upwards from the effective address.
template <int SZ, int MODE> void op_movem_rm(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    const uint32_t mask = fetch_word(korva) & 0xFFFF;
    charge(korva, movem_rm_time<MODE> + movem_regs_time<SZ>(mask));
    if constexpr (MODE == 4) {
        uint32_t a = korva.a[ry];
        for (int i = 0; i < 16; ++i) {
            if (!(mask >> i & 1))
                continue;
            a -= SZ;
            bus_put<SZ>(korva, a, reg_at(korva, 15 - i));
        }
        korva.a[ry] = a;
    } else {
        uint32_t a = ea_addr<SZ, MODE>(korva, ry);
        for (int i = 0; i < 16; ++i) {
            if (!(mask >> i & 1))
                continue;
            bus_put<SZ>(korva, a, reg_at(korva, i));
            a += SZ;
        }
    }
}

// Memory to registers, D0..D7, A0..A7 upwards; words are sign-extended into the
// whole register. (An)+ leaves An past the last value read.
template <int SZ, int MODE> void op_movem_mr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    const uint32_t mask = fetch_word(korva) & 0xFFFF;
    charge(korva, movem_mr_time<MODE> + movem_regs_time<SZ>(mask));
    uint32_t a = ea_addr<SZ, MODE>(korva, ry);
    for (int i = 0; i < 16; ++i) {
        if (!(mask >> i & 1))
            continue;
        reg_at(korva, i) = sext<SZ>(bus_get<SZ>(korva, a));
        a += SZ;
    }
    if constexpr (MODE == 3)
        korva.a[ry] = a;
}

// One byte access per byte, at addresses two apart, in increasing order.
template <int OP> void op_movep(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    const uint32_t a = korva.a[ry] + fetch_word(korva);
    constexpr int BYTES = OP == 4 || OP == 6 ? 2 : 4;
    charge(korva, BYTES == 2 ? 16 : 24);
    if constexpr (OP == 4 || OP == 5) {
        uint32_t v = 0;
        for (int i = 0; i < BYTES; ++i)
            v = v << 8 | bus_get<1>(korva, a + 2 * i);
        set_dn<BYTES>(korva, rx, v);
    } else {
        const uint32_t v = korva.d[rx];
        for (int i = 0; i < BYTES; ++i)
            bus_put<1>(korva, a + 2 * i, v >> (8 * (BYTES - 1 - i)) & 0xFF);
    }
}

KORVA_INST_WL_MODES(op_movem_rm)
KORVA_INST_WL_MODES(op_movem_mr)
template void op_movep<4>(korva_t &, uint32_t);
template void op_movep<5>(korva_t &, uint32_t);
template void op_movep<6>(korva_t &, uint32_t);
template void op_movep<7>(korva_t &, uint32_t);

}   // namespace vexa
