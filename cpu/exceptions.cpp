// Exception entry and the exceptions raised by decoding itself.
#include "cpu/internal/alu.h"
#include "cpu/internal/timing.h"

namespace vexa {

// Builds the 6-byte frame on A7 (return pc, then sr), enters supervisor state with
// the trace bit and bit 11 cleared, and jumps through the vector. The interrupt mask
// stays: the processor changes it only when it takes an interrupt, which the run loop
// enters by itself.
void enter_exception(korva_t &korva, uint32_t vector)
{
    push_long(korva, korva.pc);
    push_word(korva, korva.sr);
    korva.sr = (korva.sr & 0x57FF) | SR_S;
    korva.pc = bus_get<4>(korva, vector);
}

void enter_exception(uint32_t vector) { enter_exception(korva_now(), vector); }

void korva_illegal(korva_t &korva, uint32_t)
{
    charge(korva, TIME_ILLEGAL);
    korva_error_number("Illegal pc:%06x", korva.pc);
    enter_exception(korva, VEC_ILLEGAL);
}

void korva_line_a(korva_t &korva, uint32_t)
{
    charge(korva, TIME_ILLEGAL);
    enter_exception(korva, VEC_LINE_A);
}
void korva_line_f(korva_t &korva, uint32_t)
{
    charge(korva, TIME_ILLEGAL);
    enter_exception(korva, VEC_LINE_F);
}

}   // namespace vexa
