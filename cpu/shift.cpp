// Shift and rotate family: placeholder handlers, each an illegal instruction until the
// family is written.
#include "cpu/core.h"
#include "cpu/instantiate.h"
#include "cpu/ops_shift.h"

template <int KIND, bool LEFT, int SZ, bool REGCOUNT> void op_shift_reg(int rx, int ry) {
    korva_illegal(rx, ry);
}
template <int KIND, bool LEFT, int MODE> void op_shift_mem(int rx, int ry) { korva_illegal(rx, ry); }

// op_shift_reg<KIND, LEFT, SZ, REGCOUNT> for every combination.
#define SHIFT_REG_SIZES(KIND, LEFT, REGCOUNT)                        \
    template void op_shift_reg<KIND, LEFT, 1, REGCOUNT>(int, int);   \
    template void op_shift_reg<KIND, LEFT, 2, REGCOUNT>(int, int);   \
    template void op_shift_reg<KIND, LEFT, 4, REGCOUNT>(int, int);
#define SHIFT_REG_KIND(KIND)                \
    SHIFT_REG_SIZES(KIND, false, false)     \
    SHIFT_REG_SIZES(KIND, false, true)      \
    SHIFT_REG_SIZES(KIND, true, false)      \
    SHIFT_REG_SIZES(KIND, true, true)       \
    KORVA_INST_MODES(op_shift_mem, KIND, false) \
    KORVA_INST_MODES(op_shift_mem, KIND, true)

SHIFT_REG_KIND(0)
SHIFT_REG_KIND(1)
SHIFT_REG_KIND(2)
SHIFT_REG_KIND(3)
