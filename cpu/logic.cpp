// Logic, test and bit family: placeholder handlers, each an illegal instruction until
// the family is written.
#include "cpu/core.h"
#include "cpu/instantiate.h"
#include "cpu/ops_logic.h"

template <int SZ, int MODE> void op_and_ea_dn(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_and_dn_ea(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_or_ea_dn(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_or_dn_ea(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_eor_dn_ea(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_not(int rx, int ry) { korva_illegal(rx, ry); }

template <int SZ, int MODE> void op_ori(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_andi(int rx, int ry) { korva_illegal(rx, ry); }
template <int SZ, int MODE> void op_eori(int rx, int ry) { korva_illegal(rx, ry); }
void op_ori_ccr(int rx, int ry) { korva_illegal(rx, ry); }
void op_andi_ccr(int rx, int ry) { korva_illegal(rx, ry); }
void op_eori_ccr(int rx, int ry) { korva_illegal(rx, ry); }
void op_ori_sr(int rx, int ry) { korva_illegal(rx, ry); }
void op_andi_sr(int rx, int ry) { korva_illegal(rx, ry); }
void op_eori_sr(int rx, int ry) { korva_illegal(rx, ry); }

template <int SZ, int MODE> void op_tst(int rx, int ry) { korva_illegal(rx, ry); }
template <int MODE> void op_tas(int rx, int ry) { korva_illegal(rx, ry); }

template <int KIND, int MODE> void op_bit_imm(int rx, int ry) { korva_illegal(rx, ry); }
template <int KIND, int MODE> void op_bit_reg(int rx, int ry) { korva_illegal(rx, ry); }

KORVA_INST_BWL_MODES(op_and_ea_dn)
KORVA_INST_BWL_MODES(op_and_dn_ea)
KORVA_INST_BWL_MODES(op_or_ea_dn)
KORVA_INST_BWL_MODES(op_or_dn_ea)
KORVA_INST_BWL_MODES(op_eor_dn_ea)
KORVA_INST_BWL_MODES(op_not)
KORVA_INST_BWL_MODES(op_ori)
KORVA_INST_BWL_MODES(op_andi)
KORVA_INST_BWL_MODES(op_eori)
KORVA_INST_BWL_MODES(op_tst)
KORVA_INST_MODE_ONLY(op_tas)
KORVA_INST_MODES(op_bit_imm, 0)
KORVA_INST_MODES(op_bit_imm, 1)
KORVA_INST_MODES(op_bit_imm, 2)
KORVA_INST_MODES(op_bit_imm, 3)
KORVA_INST_MODES(op_bit_reg, 0)
KORVA_INST_MODES(op_bit_reg, 1)
KORVA_INST_MODES(op_bit_reg, 2)
KORVA_INST_MODES(op_bit_reg, 3)
