// The timed frame: instructions take their cycles (cpu/timing.h), the interrupt source's
// requests are taken between instructions when they are due and the mask allows, and a
// clock source (the system counters) is served at its positions whatever the mask.
#include "cpu/timing.h"

uint32_t korva_clock;
uint32_t korva_last;
bool korva_timed;
uint32_t korva_stop;

namespace {

constexpr uint32_t NO_DUE = 0xFFFFFFFFu;
// A pass may run this many times its length before it is cut, and never more than
// TIMED_MAX_CYCLES (2 s of the machine), which keeps every chip's time in range.
constexpr uint64_t TIMED_PASS_BOUND = 4;
constexpr uint32_t TIMED_MAX_CYCLES = 1u << 24;
// An init has no length: its time base moves on every REBASE_CYCLES, as between passes.
constexpr uint32_t REBASE_CYCLES = 1u << 22;

io_plugin_t *clock_source;

struct timed_state_t {
    io_plugin_t *irq;     // the interrupt source, or none
    uint32_t irq_due;     // clock of its next event
    uint32_t clk_due;     // clock of the clock source's next event
    bool held;            // a request of another channel met while merging
    int_request_t held_req;
    uint32_t announced;   // interrupt calls this run
};
timed_state_t ts;

uint32_t due_from(io_plugin_t *io, uint32_t at) {
    if (!io) return NO_DUE;
    const int32_t t = io->next_int(at);
    if (t == (int32_t)KORVA_NO_INT) return NO_DUE;
    const uint64_t d = uint64_t(at) + (t < 0 ? 0u : uint32_t(t));
    return d >= NO_DUE ? NO_DUE - 1 : uint32_t(d);
}

void refresh_dues() {
    ts.irq_due = due_from(ts.irq, korva_clock);
    ts.clk_due = due_from(clock_source, korva_clock);
}

bool irq_allowed() { return ((korva.sr >> 8) & 7) < 6; }

// The clock source's events up to now: they change memory only.
void serve_clock() {
    uint32_t guard = 0;
    while (ts.clk_due <= korva_clock && ++guard < KORVA_INT_LIMIT) {
        clock_source->interrupt(ts.clk_due);
        ts.clk_due = due_from(clock_source, ts.clk_due);
    }
}

// Where stepping must stop next, always past the clock: the bound, the clock source's
// event, and the interrupt source's event; a due one that the mask holds back is looked
// at again after every instruction, since any instruction may lower the mask.
uint32_t next_stop(uint32_t bound) {
    uint32_t stop = bound < ts.clk_due ? bound : ts.clk_due;
    const uint32_t irq = ts.held ? korva_clock : ts.irq_due;
    if (irq < stop) stop = irq;
    return stop > korva_clock ? stop : korva_clock + 1;
}

void enter_interrupt(const int_request_t &req, uint32_t return_pc) {
    push_long(return_pc);
    push_word(korva.sr);
    korva.sr = (korva.sr & 0x70FF) | ((req.level + 0x20) << 8);
    korva.pc = bus_get<4>(req.vector);
    korva_clock += TIME_INTERRUPT;
}

// Takes the request due now (held first). The chip's other events of the same request
// that are due by now merge into it, as one pending bit would; one of another request is
// held for later. False with an error code in *status when a chip keeps announcing.
bool take_interrupt(uint32_t return_pc, int *status) {
    int_request_t req;
    if (ts.held) {
        ts.held = false;
        enter_interrupt(ts.held_req, return_pc);
        return true;
    }
    uint32_t pos = ts.irq_due;
    const int_request_t *r = ts.irq->interrupt(pos);
    ++ts.announced;
    if (r) req = *r;
    for (;;) {
        pos = due_from(ts.irq, pos);
        if (pos > korva_clock) break;
        if (++ts.announced > KORVA_INT_LIMIT) {
            *status = KORVA_error_add("KORVA_run_frame : more than %u interrupts in one frame", KORVA_INT_LIMIT);
            return false;
        }
        const int_request_t *more = ts.irq->interrupt(pos);
        if (!more) continue;
        if (!r) {
            req = *more;
            r = more;
        } else if (more->vector != req.vector && !ts.held) {
            ts.held = true;
            ts.held_req = *more;
        }
    }
    ts.irq_due = pos;
    if (r) enter_interrupt(req, return_pc);
    return true;
}

// Moves the time base on by the clock so far (an init that runs long).
void rebase() {
    const uint32_t c = korva_clock;
    for (io_plugin_t *p = korva.iohead; p; p = p->next) p->adjust_cycle(c);
    if (clock_source) clock_source->adjust_cycle(c);
    korva_clock = 0;
    refresh_dues();
}

enum step_end { STEP_RETURNED, STEP_STOPPED, STEP_BUDGET };

// The clock is kept in a register and stored for the chips before every instruction.
step_end step_until(uint32_t level, uint32_t &budget) {
    uint32_t clock = korva_clock;
    step_end end = STEP_STOPPED;
    while (clock < korva_stop) {
        if (budget == 0) [[unlikely]] {
            end = STEP_BUDGET;
            break;
        }
        --budget;
        korva_step_inline();   // its handler charges its time first thing
        clock += korva_last;
        korva_clock = clock;
        if (korva.a[7] >= level) [[unlikely]] {
            end = STEP_RETURNED;
            break;
        }
    }
    korva_last = 0;
    return end;
}

int report_cut(const char *what, uint32_t limit) {
    return KORVA_error_add("KORVA_run_frame : no return within %u %s (pc:%06x)", limit, what, korva.pc);
}

// Runs what is at pc (the routine, or an interrupt handler after the routine) until A7
// reaches level, taking interrupts as they come due. 0, or the code of the bound hit.
int run_to_level(uint32_t level, uint32_t bound, bool init, uint32_t &budget) {
    int status = 0;
    for (;;) {
        if (init && korva_clock >= REBASE_CYCLES) rebase();
        if (korva_clock >= bound) return report_cut("cycles", bound);
        serve_clock();
        if (ts.irq && (ts.held || ts.irq_due <= korva_clock) && irq_allowed()) {
            if (!take_interrupt(korva.pc, &status)) return status;
            continue;
        }
        korva_stop = next_stop(bound);
        const step_end e = step_until(level, budget);
        if (e == STEP_RETURNED) return 0;
        if (e == STEP_BUDGET) return report_cut("instructions", KORVA_RUN_LIMIT);
        refresh_dues();   // an I/O write may have moved a chip's next event
    }
}

// After the routine: the CPU waits for the interrupts still due inside the pass and runs
// each handler to its RTE, as long as the mask the routine left allows them.
int run_after_return(uint32_t frame, uint32_t level, uint32_t bound, uint32_t &budget) {
    int status = 0;
    while (ts.irq && irq_allowed()) {
        const uint32_t due = ts.held ? korva_clock : ts.irq_due;
        if (due >= frame) break;
        if (due > korva_clock) korva_clock = due;   // idle until then
        serve_clock();
        korva.a[7] = level;
        if (!take_interrupt(INT_RETURN_MARK, &status)) return status;
        if (korva.a[7] >= level) continue;   // nothing taken
        if ((status = run_to_level(level, bound, false, budget)) != 0) return status;
    }
    if (korva_clock < frame) korva_clock = frame;
    serve_clock();
    return 0;
}

} // namespace

io_plugin_t *KORVA_set_clock_io(io_plugin_t *io) {
    io_plugin_t *previous = clock_source;
    if (io && (!io->interrupt || !io->next_int || !io->adjust_cycle)) {
        KORVA_error_add("KORVA_set_clock_io(%.31s) : missing operation", io->name);
        return previous;
    }
    clock_source = io;
    return previous;
}

void KORVA_set_timed(int on) { korva_timed = on != 0; }

int korva_run_timed(uint32_t frame, uint32_t level, uint32_t last) {
    if (clock_source) clock_source->adjust_cycle(last);
    korva_clock = 0;
    ts = timed_state_t{};
    ts.irq = korva_int_source;
    refresh_dues();
    const bool init = frame == 0;
    const uint64_t wide = uint64_t(frame) * TIMED_PASS_BOUND;
    const uint32_t bound = init ? NO_DUE : wide > TIMED_MAX_CYCLES ? TIMED_MAX_CYCLES : uint32_t(wide);
    uint32_t budget = KORVA_RUN_LIMIT;
    int status = run_to_level(level, bound, init, budget);
    if (status == 0 && !init) status = run_after_return(frame, level, bound, budget);
    return status;
}
