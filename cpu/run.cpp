// Execution: single steps, runs to a stack level, and the frame with its interrupts.
#include <cstdio>

#include "cpu/internal/core.h"

using namespace vexa;

namespace {

// Steps while A7 < level, at least once, spending the budget one per instruction.
// False when the budget ran out before the routine returned. The budget is spent in
// blocks of 8 steps so that the per-instruction path is the step and the level test.
bool run_bounded(korva_t &korva, uint32_t level, uint32_t &budget)
{
    while (budget >= 8) {
        budget -= 8;
        for (int i = 0; i < 8; ++i) {
            korva_step_inline(korva);
            if (korva.a[7] >= level) [[unlikely]] {
                budget += 7 - i;
                return true;
            }
        }
    }
    while (budget) {
        --budget;
        korva_step_inline(korva);
        if (korva.a[7] >= level)
            return true;
    }
    return false;
}

int report_no_return(korva_t &korva, const char *op, uint32_t limit)
{
    std::snprintf(korva.cut_bound, sizeof korva.cut_bound, "%u instructions", limit);
    return KORVA_error_add("%s : no return within %s (pc:%06x)", op, korva.cut_bound, korva.pc);
}

// The interrupt that calls a routine gives the caller's system byte (trace, supervisor,
// mask) back with its RTE, whatever the routine left; its condition codes stay readable.
void restore_system_byte(korva_t &korva, uint32_t sr) { korva.sr = (sr & 0xFF00) | (korva.sr & 0x00FF); }

// Hands one interrupt request to its handler and runs the handler to its RTE.
bool run_interrupt(korva_t &korva, const int_request_t &req, uint32_t pos, uint32_t level, uint32_t &budget)
{
    korva.cycle = pos;
    korva.a[7] = level;
    korva_enter_interrupt(korva, req, INT_RETURN_MARK);
    return run_bounded(korva, level, budget);
}

// Delivers the interrupt source's requests at their positions inside the frame.
// Returns 0 or the code of the bound that stopped it.
int deliver_interrupts(korva_t &korva, const io_plugin_t *src, uint32_t frame, uint32_t level, uint32_t &budget)
{
    const uint32_t limit = korva_frame_limit(frame);
    uint64_t pos = 0;
    int32_t t = src->next_int(0);
    uint32_t announced = 0;
    while (t != (int32_t)KORVA_NO_INT) {
        if (++announced > KORVA_INT_LIMIT)
            return KORVA_error_add("KORVA_run_frame : more than %u interrupts in one frame", KORVA_INT_LIMIT);
        pos += t < 0 ? 0 : (uint32_t)t;   // 64-bit: a long distance cannot wrap below frame
        if (pos >= frame)
            break;
        const int_request_t *req = src->interrupt((uint32_t)pos);
        if (req && !run_interrupt(korva, *req, (uint32_t)pos, level, budget))
            return report_no_return(korva, "KORVA_run_frame", limit);
        t = src->next_int((uint32_t)pos);
    }
    return 0;
}

}   // namespace

void KORVA_step(void)
{
    korva_t &korva = korva_now();
    korva_step_inline(korva);
    korva.clock += korva.last;
    korva.last = 0;
}

void KORVA_run_until(uint32_t level)
{
    korva_t &korva = korva_now();
    uint32_t budget = KORVA_RUN_LIMIT;
    korva.run_status =
        run_bounded(korva, level, budget) ? 0 : report_no_return(korva, "KORVA_run_until", KORVA_RUN_LIMIT);
}

namespace {

// The untimed frame: the routine takes no time, then the interrupts run at their positions.
int run_untimed(korva_t &korva, uint32_t frame, uint32_t level, uint32_t sr)
{
    const uint32_t limit = korva_frame_limit(frame);
    uint32_t budget = limit;   // shared by the routine and its interrupts
    int status = run_bounded(korva, level, budget) ? 0 : report_no_return(korva, "KORVA_run_frame", limit);
    restore_system_byte(korva, sr);
    const io_plugin_t *src = korva.int_source;
    if (status == 0 && src && ((korva.sr >> 8) & 7) < 6)
        status = deliver_interrupts(korva, src, frame, level, budget);
    return status;
}

}   // namespace

int KORVA_run_frame(uint32_t frame)
{
    korva_t &korva = korva_now();
    const uint32_t pc = korva.pc;
    const uint32_t sr = korva.sr;
    const uint32_t level = korva.a[7];
    const uint32_t last = korva.cycle;
    korva.a[7] = level - 4;   // as if called: the final RTS pops these 4 bytes
    for (uint32_t i = korva.nio; i-- > 0;)
        korva.plug[i]->adjust_cycle(last);
    korva.cycle = 0;

    const int status = korva.timed ? korva_run_timed(korva, frame, level, last) : run_untimed(korva, frame, level, sr);

    korva.a[7] = level;
    korva.pc = pc;
    restore_system_byte(korva, sr);   // also after a handler that the run bound cut
    korva.cycle = frame;
    korva.run_status = status;
    return status;
}

int KORVA_run_status(void) { return korva_now().run_status; }
