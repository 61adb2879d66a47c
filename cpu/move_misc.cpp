// LEA, PEA, EXG, SWAP, EXT, CLR, LINK and UNLK.
#include "cpu/internal/alu.h"
#include "cpu/internal/ea.h"
#include "cpu/internal/instantiate.h"
#include "cpu/internal/ops_move.h"
#include "cpu/internal/timing.h"

namespace vexa {

template <int MODE> void op_lea(int rx, int ry)
{
    charge(control_time<MODE>(LEA_TIMES));
    control_mode7_extra<MODE, false>(ry);
    korva.a[rx] = ea_addr<4, MODE>(ry);
}

template <int MODE> void op_pea(int, int ry)
{
    charge(control_time<MODE>(PEA_TIMES));
    control_mode7_extra<MODE, false>(ry);
    push_long(ea_addr<4, MODE>(ry));
}

// N and Z of the 32-bit result, V = C = 0; X and bits 5-15 unchanged.
void op_swap(int, int ry)
{
    charge(4);
    const uint32_t v = korva.d[ry] << 16 | korva.d[ry] >> 16;
    korva.d[ry] = v;
    korva.sr = (korva.sr & ~0x0Fu) | nz_of(v);
}

template <int SZ> void op_ext(int, int ry)
{
    charge(4);
    if constexpr (SZ == 2) {
        const uint32_t v = sext<1>(korva.d[ry]) & 0xFFFF;
        set_dn<2>(ry, v);
        alu_flags_logic(align<2>(v));
    } else {
        const uint32_t v = sext<2>(korva.d[ry]);
        korva.d[ry] = v;
        alu_flags_logic(v);
    }
}

// A memory operand is written without being read.
template <int SZ, int MODE> void op_clr(int, int ry)
{
    charge(unary_time<SZ, MODE>);
    if constexpr (MODE == 0)
        set_dn<SZ>(ry, 0);
    else
        bus_put<SZ>(ea_addr<SZ, MODE>(ry), 0);
    alu_flags_logic(0);
}

void op_exg_dd(int rx, int ry)
{
    charge(6);
    const uint32_t t = korva.d[rx];
    korva.d[rx] = korva.d[ry];
    korva.d[ry] = t;
}
void op_exg_aa(int rx, int ry)
{
    charge(6);
    const uint32_t t = korva.a[rx];
    korva.a[rx] = korva.a[ry];
    korva.a[ry] = t;
}
void op_exg_da(int rx, int ry)
{
    charge(6);
    const uint32_t t = korva.d[rx];
    korva.d[rx] = korva.a[ry];
    korva.a[ry] = t;
}

void op_link(int, int ry)
{
    charge(16);
    push_long(korva.a[ry]);
    korva.a[ry] = korva.a[7];
    korva.a[7] += fetch_word();
}

void op_unlk(int, int ry)
{
    charge(12);
    korva.a[7] = korva.a[ry];
    korva.a[ry] = pop_long();
}

KORVA_INST_MODE_ONLY(op_lea)
KORVA_INST_MODE_ONLY(op_pea)
template void op_ext<2>(int, int);
template void op_ext<4>(int, int);
KORVA_INST_BWL_MODES(op_clr)

}   // namespace vexa
