// Exception entry and the exceptions raised by decoding itself.
#include "cpu/core.h"

// Builds the 6-byte frame on A7 (return pc, then sr), enters supervisor state with
// mask 7 and the trace bit and bit 11 cleared, and jumps through the vector.
void enter_exception(uint32_t vector) {
    push_long(korva.pc);
    push_word(korva.sr);
    korva.sr = (korva.sr & 0x50FF) | 0x2700;
    korva.pc = bus_get<4>(vector);
}

void korva_illegal(int, int) {
    KORVA_error_add("Illegal pc:%06x", korva.pc);
    enter_exception(VEC_ILLEGAL);
}

void korva_line_af(int, int) { enter_exception(VEC_LINE_AF); }
