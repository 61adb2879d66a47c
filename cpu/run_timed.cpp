// The timed frame: instructions take their cycles (cpu/timing.h), the interrupt source's
// requests are taken between instructions when they are due and the mask allows, and a
// clock source (the system counters) is served at its positions whatever the mask.
#include <cstdio>

#include "cpu/internal/timing.h"
#include "cpu/machine.h"

using namespace vexa;

namespace vexa {

namespace {

constexpr uint32_t NO_DUE = 0xFFFFFFFFu;
// A routine still running when its pass ends goes on in the next pass, as on the machine,
// where the next call waits for it (a replay that unpacks a pattern now and then takes
// several passes for that call); a call that has run this long, 1 s of emulated time, is
// taken for broken: it is cut and called afresh.
constexpr uint64_t TIMED_CALL_BOUND_CYCLES = CPU_HZ;
// An interrupt handler after the routine may run far longer: replays that live in a timer's
// handler lower the mask and go on for seconds while the interrupts they need nest inside
// (a tracker that mixes there, taking the DMA's frame ends). It is cut after this much
// emulated time, 10 s.
constexpr uint64_t TIMED_HANDLER_BOUND_CYCLES = 10ull * CPU_HZ;
// An init has no length: its time base moves on every REBASE_CYCLES, as between passes,
// which keeps every chip's time in range.
constexpr uint32_t REBASE_CYCLES = 1u << 22;

uint32_t due_from(const io_plugin_t *io, uint32_t at)
{
    if (!io)
        return NO_DUE;
    const int32_t t = io->next_int(at);
    if (t == (int32_t)KORVA_NO_INT)
        return NO_DUE;
    const uint64_t d = uint64_t(at) + (t < 0 ? 0u : uint32_t(t));
    return d >= NO_DUE ? NO_DUE - 1 : uint32_t(d);
}

void refresh_dues(korva_t &korva)
{
    korva.ts.irq_due = due_from(korva.ts.irq, korva.clock);
    korva.ts.clk_due = due_from(korva.clock_source, korva.clock);
}

bool irq_allowed(const korva_t &korva) { return ((korva.sr >> 8) & 7) < 6; }

// The clock source's events up to now: they change memory only.
void serve_clock(korva_t &korva)
{
    uint32_t guard = 0;
    while (korva.ts.clk_due <= korva.clock && ++guard < KORVA_INT_LIMIT) {
        korva.clock_source->interrupt(korva.ts.clk_due);
        korva.ts.clk_due = due_from(korva.clock_source, korva.ts.clk_due);
    }
}

// Where stepping must stop next, always past the clock: the bound, the clock source's
// event, and the interrupt source's event unless the mask holds it back (the instructions
// that lower the mask end the steps themselves: sr_changed in cpu/timing.h).
uint32_t next_stop(const korva_t &korva, uint32_t bound)
{
    uint32_t stop = bound < korva.ts.clk_due ? bound : korva.ts.clk_due;
    const uint32_t irq = korva.ts.held ? korva.clock : korva.ts.irq_due;
    if (irq < stop && (irq > korva.clock || irq_allowed(korva)))
        stop = irq;
    return stop > korva.clock ? stop : korva.clock + 1;
}

void enter_interrupt(korva_t &korva, const int_request_t &req, uint32_t return_pc)
{
    korva_enter_interrupt(korva, req, return_pc);
    korva.clock += TIME_INTERRUPT;
}

// Takes the request due now (held first). The chip's other events of the same request
// that are due by now merge into it, as one pending bit would; one of another request is
// held for later. False with an error code in *status when a chip keeps announcing.
bool take_interrupt(korva_t &korva, uint32_t return_pc, int *status)
{
    int_request_t req{};
    if (korva.ts.held) {
        korva.ts.held = false;
        enter_interrupt(korva, korva.ts.held_req, return_pc);
        return true;
    }
    uint32_t pos = korva.ts.irq_due;
    const int_request_t *r = korva.ts.irq->interrupt(pos);
    ++korva.ts.announced;
    if (r)
        req = *r;
    for (;;) {
        pos = due_from(korva.ts.irq, pos);
        if (pos > korva.clock)
            break;
        if (++korva.ts.announced > KORVA_INT_LIMIT) {
            *status = KORVA_error_add("KORVA_run_frame : more than %u interrupts in one frame", KORVA_INT_LIMIT);
            return false;
        }
        const int_request_t *more = korva.ts.irq->interrupt(pos);
        if (!more)
            continue;
        if (!r) {
            req = *more;
            r = more;
        } else if (more->vector != req.vector && !korva.ts.held) {
            korva.ts.held = true;
            korva.ts.held_req = *more;
        }
    }
    korva.ts.irq_due = pos;
    if (r)
        enter_interrupt(korva, req, return_pc);
    return true;
}

// Moves the time base on by the clock so far (an init that runs long, and its end).
void rebase(korva_t &korva)
{
    const uint32_t c = korva.clock;
    for (uint32_t i = korva.nio; i-- > 0;)
        korva.plug[i]->adjust_cycle(c);
    if (korva.clock_source)
        korva.clock_source->adjust_cycle(c);
    korva.clock = 0;
    refresh_dues(korva);
}

enum step_end { STEP_RETURNED, STEP_STOPPED, STEP_BUDGET };

// Steps until the clock reaches korva.stop or A7 reaches level. The clock is kept in a
// register (stored for the chips before every instruction), and so is the memory for the
// opcode fetches. COUNTED spends the budget one per instruction: an init has no end but
// that bound. A pass needs no count: every instruction takes at least one cycle, so one bus
// slot (tests/cpu/charge_test.cpp), and korva_run_timed counts only when a pass has more
// slots than the budget has instructions.
template <bool COUNTED> step_end step_until(korva_t &korva, uint32_t level, uint32_t &budget)
{
    uint32_t clock = korva.clock, left = budget;
    const uint8_t *const mem = korva.mem;
    step_end end = STEP_STOPPED;
    while (clock < korva.stop) {
        if constexpr (COUNTED) {
            if (left == 0) [[unlikely]] {
                end = STEP_BUDGET;
                break;
            }
            --left;
        }
        korva_step_memory(korva, mem);   // its handler charges its time first thing
        clock += korva.slots;
        korva.clock = clock;
        if (korva.a[7] >= level) [[unlikely]] {
            end = STEP_RETURNED;
            break;
        }
    }
    budget = left;
    korva.last = 0;
    return end;
}

int report_cut(korva_t &korva, const char *what, uint32_t limit)
{
    std::snprintf(korva.cut_bound, sizeof korva.cut_bound, "%u %s", limit, what);
    return KORVA_error_add("KORVA_run_frame : no return within %s (pc:%06x)", korva.cut_bound, korva.pc);
}

enum run_end { RUN_RETURNED, RUN_PASS_OVER, RUN_CUT };

// Runs what is at pc (the routine, or an interrupt handler after the routine) until A7
// reaches level or the clock reaches end, taking interrupts as they come due. On
// RUN_CUT *status holds the code of the bound hit.
run_end run_to_level(korva_t &korva, uint32_t level, uint32_t end, bool init, uint32_t &budget, int *status)
{
    const bool counted = init || (uint64_t(end) + 3) / 4 > budget;
    for (;;) {
        if (init && korva.clock >= REBASE_CYCLES)
            rebase(korva);
        if (korva.clock >= end)
            return RUN_PASS_OVER;
        serve_clock(korva);
        if (korva.ts.irq && (korva.ts.held || korva.ts.irq_due <= korva.clock) && irq_allowed(korva)) {
            if (!take_interrupt(korva, korva.pc, status))
                return RUN_CUT;
            continue;
        }
        korva.stop = next_stop(korva, end);
        const step_end e = counted ? step_until<true>(korva, level, budget) : step_until<false>(korva, level, budget);
        if (e == STEP_RETURNED)
            return RUN_RETURNED;
        if (e == STEP_BUDGET) {
            *status = report_cut(korva, "instructions", KORVA_RUN_LIMIT);
            return RUN_CUT;
        }
        if (korva.io_written) {   // the interrupt source's next event may have moved
            korva.io_written = false;
            korva.ts.irq_due = due_from(korva.ts.irq, korva.clock);
        }
    }
}

// After the routine: the CPU waits for the interrupts still due inside the pass and runs
// each handler to its RTE, as long as the mask the routine left allows them.
run_end run_after_return(korva_t &korva, uint32_t frame, uint32_t level, uint32_t &budget, int *status)
{
    while (korva.ts.irq && irq_allowed(korva)) {
        const uint32_t due = korva.ts.held ? korva.clock : korva.ts.irq_due;
        if (due >= frame)
            break;
        if (due > korva.clock)
            korva.clock = due;   // idle until then
        serve_clock(korva);
        korva.a[7] = level;
        if (!take_interrupt(korva, INT_RETURN_MARK, status))
            return RUN_CUT;
        if (korva.a[7] >= level)
            continue;   // nothing taken
        const run_end e = run_to_level(korva, level, frame, false, budget, status);
        if (e != RUN_RETURNED)
            return e;
    }
    if (korva.clock < frame)
        korva.clock = frame;
    serve_clock(korva);
    return RUN_RETURNED;
}

// The pass ended inside the routine or a handler, which has run `cycles` in all: its state
// is kept for the next pass, unless it has run past its bound. The caller's view (pc, A7,
// sr) is put back by KORVA_run_frame and here.
int suspend(korva_t &korva, bool returned, uint32_t level, uint32_t entry_sr, uint64_t cycles)
{
    korva.held_run = {true, returned, cycles, korva.pc, korva.a[7], korva.sr, level};
    korva.sr = entry_sr;
    const uint64_t bound = returned ? TIMED_HANDLER_BOUND_CYCLES : TIMED_CALL_BOUND_CYCLES;
    if (cycles < bound)
        return 0;
    korva.held_run.on = false;
    return report_cut(korva, "s of emulated time", uint32_t(bound / CPU_HZ));
}

// The routine called afresh from where the caller called it, at the present cycle.
void call_afresh(korva_t &korva, uint32_t entry_pc, uint32_t level, uint32_t entry_sr)
{
    korva.pc = entry_pc;
    korva.a[7] = level - 4;
    korva.sr = entry_sr;
}

}   // namespace
}   // namespace vexa

const io_plugin_t *KORVA_set_clock_io(const io_plugin_t *io)
{
    korva_t &korva = korva_now();
    const io_plugin_t *previous = korva.clock_source;
    if (io && (!io->interrupt || !io->next_int || !io->adjust_cycle)) {
        KORVA_error_add("KORVA_set_clock_io(%.31s) : missing operation", io->name);
        return previous;
    }
    korva.clock_source = io;
    return previous;
}

void KORVA_set_timed(int on) { korva_now().timed = on != 0; }

void KORVA_drop_suspended(void) { korva_now().held_run.on = false; }

namespace vexa {
int korva_run_timed(korva_t &korva, uint32_t frame, uint32_t level, uint32_t last)
{
    if (korva.clock_source)
        korva.clock_source->adjust_cycle(last);
    korva.clock = 0;
    korva.ts = korva_timed_state_t{};
    korva.ts.irq = korva.int_source;
    korva.io_written = false;
    refresh_dues(korva);
    const uint32_t entry_sr = korva.sr;
    uint32_t budget = KORVA_RUN_LIMIT;
    int status = 0;
    if (frame == 0) {   // an init: no pass, only the instruction bound
        korva.held_run.on = false;
        run_to_level(korva, level, NO_DUE, true, budget, &status);
        rebase(korva);   // the chips' time goes on from the init's end, where the first pass starts
        return status;
    }
    const uint32_t entry_pc = korva.pc;
    run_end e = RUN_RETURNED;
    bool returned = false;
    bool overran = false;   // the routine's call began in an earlier pass
    uint64_t ran = 0;       // cycles the held call or handler ran in the passes before
    uint32_t begun = 0;     // where the call (or the handlers after it) began in this pass
    if (korva.held_run.on && korva.held_run.level == level) {   // the last pass ended inside a run
        korva.pc = korva.held_run.pc;
        korva.a[7] = korva.held_run.a7;
        korva.sr = korva.held_run.sr;
        ran = korva.held_run.cycles;
        if (korva.held_run.returned) {
            // A handler after the routine goes on first; the routine is called afresh after it.
            e = run_to_level(korva, level, frame, false, budget, &status);
            returned = true;
            if (e == RUN_RETURNED) {
                call_afresh(korva, entry_pc, level, entry_sr);
                returned = false;
                ran = 0;
                begun = korva.clock;
            }
        } else {
            overran = true;
        }
    } else {
        korva.held_run.on = false;
    }
    while (e == RUN_RETURNED) {
        e = run_to_level(korva, level, frame, false, budget, &status);
        if (e != RUN_RETURNED || !overran)
            break;
        // The call that overran has returned: the call its timer asked for meanwhile is
        // taken at once, as the interrupt held pending would be (one: the others are lost).
        overran = false;
        call_afresh(korva, entry_pc, level, entry_sr);
        ran = 0;
        begun = korva.clock;
    }
    if (e == RUN_RETURNED) {
        returned = true;
        ran = 0;
        begun = korva.clock;
        // The interrupt that called the routine gives the caller's system byte back with
        // its RTE, whatever mask the routine left; the condition codes stay.
        korva.sr = (entry_sr & 0xFF00) | (korva.sr & 0x00FF);
        e = run_after_return(korva, frame, level, budget, &status);
    }
    if (e == RUN_PASS_OVER) {
        // A call begun by the pass's last instruction may begin past the pass's end.
        const uint64_t since = begun < frame ? frame - begun : 0;
        return suspend(korva, returned, level, entry_sr, ran + since);
    }
    korva.held_run.on = false;
    if (e == RUN_CUT)
        korva.sr = entry_sr;
    return status;
}
}   // namespace vexa
