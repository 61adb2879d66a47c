// LEA, PEA, EXG, SWAP, EXT, CLR, LINK and UNLK.
#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/timing.h"

namespace vexa {

template <int MODE> void op_lea(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, control_time<MODE>(LEA_TIMES));
    // The mode alone fixes the table's figure, but mode 7 covers several addressing forms told
    // apart by ry, so their difference in time has to be added at run time.
    control_mode7_extra<MODE, false>(korva, ry);
    korva.a[rx] = ea_addr<4, MODE>(korva, ry);
}

template <int MODE> void op_pea(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, control_time<MODE>(PEA_TIMES));
    control_mode7_extra<MODE, false>(korva, ry);
    // The address is formed before the push moves A7: PEA (A7) with A7 = 0x2000 stores 0x2000 at
    // 0x1FFC.
    push_long(korva, ea_addr<4, MODE>(korva, ry));
}

// N and Z of the 32-bit result, V = C = 0; X and bits 5-15 unchanged.
void op_swap(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 4);
    const uint32_t v = korva.d[ry] << 16 | korva.d[ry] >> 16;
    korva.d[ry] = v;
    korva.sr = (korva.sr & ~0x0Fu) | nz_of(v);
}

template <int SZ> void op_ext(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 4);
    if constexpr (SZ == 2) {
        // SZ is the size of the result, so the word form widens a byte: 0x12340080 gives v =
        // 0xFF80 and the register becomes 0x1234FF80, its high word kept.
        const uint32_t v = sext<1>(korva.d[ry]) & 0xFFFF;
        set_dn<2>(korva, ry, v);
        // The flag helper takes N from bit 31, so the word is first shifted up to it; unshifted,
        // 0xFF80 would count as positive.
        alu_flags_logic(korva, align<2>(v));
    } else {
        const uint32_t v = sext<2>(korva.d[ry]);
        korva.d[ry] = v;
        alu_flags_logic(korva, v);
    }
}

// A memory operand is written without being read.
template <int SZ, int MODE> void op_clr(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, unary_time<SZ, MODE>);
    if constexpr (MODE == 0)
        set_dn<SZ>(korva, ry, 0);
    else
        bus_put<SZ>(korva, ea_addr<SZ, MODE>(korva, ry), 0);
    alu_flags_logic(korva, 0);
}

void op_exg_dd(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 6);
    const uint32_t t = korva.d[rx];
    korva.d[rx] = korva.d[ry];
    korva.d[ry] = t;
}
void op_exg_aa(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 6);
    const uint32_t t = korva.a[rx];
    korva.a[rx] = korva.a[ry];
    korva.a[ry] = t;
}
// Here rx numbers a data register and ry an address register; they are not interchangeable.
void op_exg_da(korva_t &korva, uint32_t op)
{
    const unsigned rx = op_rx(op), ry = op_ry(op);
    charge(korva, 6);
    const uint32_t t = korva.d[rx];
    korva.d[rx] = korva.a[ry];
    korva.a[ry] = t;
}

void op_link(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 16);
    push_long(korva, korva.a[ry]);
    korva.a[ry] = korva.a[7];
    // This relies on fetch_word giving the displacement sign-extended. LINK A6,#-8 with A7 =
    // 0x2000 saves A6 at 0x1FFC, sets A6 to 0x1FFC and A7 to 0x1FF4.
    korva.a[7] += fetch_word(korva);
}

void op_unlk(korva_t &korva, uint32_t op)
{
    const unsigned ry = op_ry(op);
    charge(korva, 12);
    korva.a[7] = korva.a[ry];
    // The pop must follow the reload of A7, which drops the locals: with A6 = 0x1FFC it reads the
    // saved A6 there and leaves A7 at 0x2000.
    korva.a[ry] = pop_long(korva);
}

KORVA_INST_MODE_ONLY(op_lea)
KORVA_INST_MODE_ONLY(op_pea)
template void op_ext<2>(korva_t &, uint32_t);
template void op_ext<4>(korva_t &, uint32_t);
KORVA_INST_BWL_MODES(op_clr)

}   // namespace vexa
