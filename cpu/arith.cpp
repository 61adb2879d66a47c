// Integer-arithmetic family: placeholder handlers. Every handler is an illegal
// instruction until the family is written, except ADDQ to An.
#include "cpu/core.h"
#include "cpu/instantiate.h"
#include "cpu/ops_arith.h"

template <int SZ, int MODE> void op_add_ea_dn(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_add_dn_ea(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_adda(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ> void op_addx_reg(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ> void op_addx_mem(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_addi(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_addq(int rx, int ry) {
    if constexpr (MODE == 1) korva.a[ry] += rx ? rx : 8;   // An over 32 bits, flags kept
    else korva_illegal(rx, ry);
}

template <int SZ, int MODE> void op_sub_ea_dn(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_sub_dn_ea(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_suba(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ> void op_subx_reg(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ> void op_subx_mem(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_subi(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_subq(int rx, int ry) { korva_illegal(rx, ry); }

template <int SZ, int MODE> void op_cmp(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_cmpa(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_cmpi(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ> void op_cmpm(int rx, int ry) { korva_illegal(rx, ry); }

template <int SZ, int MODE> void op_neg(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_negx(int rx, int ry) { korva_illegal(rx, ry); }

template <int MODE> void op_mulu(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_muls(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_divu(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_divs(int rx, int ry) { korva_illegal(rx, ry); }

void op_abcd_reg(int rx, int ry) { korva_illegal(rx, ry); }
void op_abcd_mem(int rx, int ry) { korva_illegal(rx, ry); }
void op_sbcd_reg(int rx, int ry) { korva_illegal(rx, ry); }
void op_sbcd_mem(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_nbcd(int rx, int ry) { korva_illegal(rx, ry); }

KORVA_INST_BWL_MODES(op_add_ea_dn)
KORVA_INST_BWL_MODES(op_add_dn_ea)
KORVA_INST_WL_MODES(op_adda)
KORVA_INST_BWL(op_addx_reg)
KORVA_INST_BWL(op_addx_mem)
KORVA_INST_BWL_MODES(op_addi)
KORVA_INST_BWL_MODES(op_addq)
KORVA_INST_BWL_MODES(op_sub_ea_dn)
KORVA_INST_BWL_MODES(op_sub_dn_ea)
KORVA_INST_WL_MODES(op_suba)
KORVA_INST_BWL(op_subx_reg)
KORVA_INST_BWL(op_subx_mem)
KORVA_INST_BWL_MODES(op_subi)
KORVA_INST_BWL_MODES(op_subq)
KORVA_INST_BWL_MODES(op_cmp)
KORVA_INST_WL_MODES(op_cmpa)
KORVA_INST_BWL_MODES(op_cmpi)
KORVA_INST_BWL(op_cmpm)
KORVA_INST_BWL_MODES(op_neg)
KORVA_INST_BWL_MODES(op_negx)
KORVA_INST_MODE_ONLY(op_mulu)
KORVA_INST_MODE_ONLY(op_muls)
KORVA_INST_MODE_ONLY(op_divu)
KORVA_INST_MODE_ONLY(op_divs)
KORVA_INST_MODE_ONLY(op_nbcd)
