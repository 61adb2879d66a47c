// The MFP-68901 plug-in: register image on the odd bytes of page 0xFA, the four timers and
// the interrupt request of the timer whose event is next.
#include "chips/mfp.h"

#include <cstring>

#include "chips/internal/chip_set.h"
#include "chips/mfp/mfp_state.h"
#include "chips/mfp/mfp_timer.h"
#include "chips/microwire.h"

namespace vexa {

namespace {

// Register indexes: the odd offset shifted right by one.
enum : uint32_t {
    MFP_GPIP = 0x00,
    MFP_AER = 0x01,
    MFP_IERA = 0x03,
    MFP_IERB = 0x04,
    MFP_IMRA = 0x09,
    MFP_IMRB = 0x0A,
    MFP_VR = 0x0B,
    MFP_TACR = 0x0C,
    MFP_TBCR = 0x0D,
    MFP_TCDCR = 0x0E,
    MFP_TADR = 0x0F,   // TADR to TDDR: 0x0F-0x12
    MFP_TDDR = 0x12,
};

enum { TIMER_A, TIMER_B, TIMER_C, TIMER_D, TIMER_COUNT };
static_assert(TIMER_COUNT == MFP_TIMERS);

// Interrupt channel x 4, level, enable/mask bit and bank of timers A, B, C, D.
struct timer_wiring_t {
    uint32_t channel_offset, level, bit, bank;
};
const timer_wiring_t timer_wiring[TIMER_COUNT] = {
    {0x34, 6, 0x20, 0}, {0x20, 6, 0x01, 0}, {0x14, 6, 0x20, 1}, {0x10, 6, 0x10, 1}};
// GPIP 7, channel 15: the highest of the chip's priorities.
constexpr timer_wiring_t GPIP7_WIRING = {0x3C, 6, 0x80, 0};
constexpr uint32_t GPIP7 = 0x80;

int64_t units_at(uint32_t cycle) { return int64_t(cycle) * MFP_UNITS_PER_CYCLE; }

// The first CPU cycle at or after a time in units.
int64_t cycle_at(int64_t units) { return (units + MFP_UNITS_PER_CYCLE - 1) / MFP_UNITS_PER_CYCLE; }

// Earliest event wins; on a tie the later timer in the order A, B, C, D. Its event's cycle
// is kept with it, since the CPU asks for it at every interrupt and every I/O access.
void find_current(mfp_t &mfp)
{
    mfp_timer_t *best = nullptr;
    int64_t at = INT64_MAX;
    uint32_t running = 0;
    for (mfp_timer_t &t : mfp.timer) {
        if (t.prescale != 0) {
            running++;
            if (t.next_event <= at) {
                best = &t;
                at = t.next_event;
            }
        }
    }
    mfp.current = best;
    mfp.current_due = best ? cycle_at(at) : INT64_MAX;
    mfp.running = running;
}

// Timer A's control: 8 counts events on its input (the STE's DMA frame ends); the pulse
// width modes 9-15 run as the delay modes of their low three bits.
uint32_t timer_a_mode(uint32_t value) { return (value & 0x0F) == MFP_EVENT_COUNT ? MFP_EVENT_COUNT : value & 7; }

bool counting_events(const mfp_t &mfp) { return mfp.timer[TIMER_A].mode == MFP_EVENT_COUNT; }

void write_control(mfp_t &mfp, uint32_t index, uint32_t value, uint32_t cycle)
{
    const int64_t when = units_at(cycle);
    if (index == MFP_TACR) {
        mfp_timer_set_mode(&mfp.timer[TIMER_A], timer_a_mode(value), when);
        if (!counting_events(mfp))
            mfp.a_pending = false;
    } else if (index == MFP_TBCR) {
        mfp_timer_set_mode(&mfp.timer[TIMER_B], value & 7, when);
    } else {
        mfp_timer_set_mode(&mfp.timer[TIMER_C], (value >> 4) & 7, when);
        mfp_timer_set_mode(&mfp.timer[TIMER_D], value & 7, when);
    }
    find_current(mfp);
}

void write_register(uint32_t index, uint32_t value, uint32_t cycle)
{
    mfp_t &mfp = mfp_now();
    if (index >= MFP_TACR && index <= MFP_TCDCR) {
        mfp.image[index] = uint8_t(value);
        write_control(mfp, index, value, cycle);
    } else if (index >= MFP_TADR && index <= MFP_TDDR) {
        mfp_timer_t *t = &mfp.timer[index - MFP_TADR];
        mfp_timer_set_data(t, value);
        if (t->mode == 0)
            mfp.image[index] = uint8_t(value);
    } else {
        mfp.image[index] = uint8_t(value);
    }
}

// GPIP bit 7 is the monitor line XOR "DMA sound active" on the STE.
uint32_t read_register(uint32_t index, uint32_t cycle)
{
    mfp_t &mfp = mfp_now();
    if (index == MFP_TADR && counting_events(mfp))
        mw_dma_sync(cycle);
    if (index >= MFP_TADR && index <= MFP_TDDR)
        return mfp_timer_read_count(&mfp.timer[index - MFP_TADR], units_at(cycle));
    if (index == MFP_GPIP) {
        mw_dma_sync(cycle);
        return mfp.image[index] ^ (mw_dma_playing() ? 0x80u : 0u);
    }
    return mfp.image[index];
}

uint32_t mfp_r_byte(uint32_t addr, uint32_t cycle)
{
    if (!(addr & 1))
        return 0;
    return read_register((addr >> 1) & 31, cycle) & 0xFF;
}

uint32_t mfp_r_word(uint32_t addr, uint32_t cycle) { return mfp_r_byte(addr + 1, cycle); }

void mfp_w_byte(uint32_t addr, uint32_t value, uint32_t cycle)
{
    if (addr & 1)
        write_register((addr >> 1) & 31, value & 0xFF, cycle);
}

void mfp_w_word(uint32_t addr, uint32_t value, uint32_t cycle) { mfp_w_byte(addr + 1, value, cycle); }

// A disabled or masked event is lost.
int_request_t *request_on(mfp_t &mfp, const timer_wiring_t &w)
{
    uint32_t ier = mfp.image[w.bank ? MFP_IERB : MFP_IERA];
    uint32_t imr = mfp.image[w.bank ? MFP_IMRB : MFP_IMRA];
    if (!(ier & imr & w.bit))
        return nullptr;
    mfp.request.vector = (mfp.image[MFP_VR] & 0xF0u) * 4 + w.channel_offset;
    mfp.request.level = w.level;
    return &mfp.request;
}

int_request_t *request_for(mfp_t &mfp, const mfp_timer_t *t)
{
    return request_on(mfp, {t->channel_offset, t->level, t->bit, t->bank});
}

// GPIP 7's interrupt is enabled and unmasked: only then do the DMA's edges make one.
bool gpip7_armed(const mfp_t &mfp) { return mfp.image[MFP_IERA] & mfp.image[MFP_IMRA] & GPIP7; }

// Whether frame ends reach the MFP: timer A counts them, or GPIP 7 can interrupt on them.
bool hears_frame_ends(const mfp_t &mfp) { return counting_events(mfp) || gpip7_armed(mfp); }

// Whether a change of the DMA's "active" line makes the edge GPIP 7 interrupts on. GPIP 7
// is the monitor bit XOR "active": it rises as "active" rises with the monitor bit at 0,
// or as "active" falls with it at 1; a pulse makes both edges.
bool gpip7_hears(const mfp_t &mfp, mfp_line_change_t change)
{
    if (change == MFP_LINE_PULSES)
        return true;   // both edges
    const bool monitor = mfp.image[MFP_GPIP] & GPIP7, rising = mfp.image[MFP_AER] & GPIP7;
    const bool line_rises = (change == MFP_LINE_RISES) != monitor;
    return line_rises == rising;
}

// Delivers GPIP 7's edge when it is due by `cycle`.
int_request_t *gpip7_interrupt(mfp_t &mfp, uint32_t cycle)
{
    if (!mfp.gpip7_pending || mfp.gpip7_due > cycle)
        return nullptr;
    mfp.gpip7_pending = false;
    return request_on(mfp, GPIP7_WIRING);
}

// Cycle of GPIP 7's next interrupt, -1 for none: its edge already seen, else the next frame
// end where the DMA's line makes the edge it listens for.
int64_t gpip7_event_due(const mfp_t &mfp)
{
    if (!gpip7_armed(mfp))
        return -1;
    if (mfp.gpip7_pending)
        return mfp.gpip7_due;
    if (!mw_dma_playing() || !gpip7_hears(mfp, mw_dma_looping() ? MFP_LINE_PULSES : MFP_LINE_FALLS))
        return -1;
    return mw_dma_frame_end_cycle(1);
}

// Consumes the event that is due: the current delay timer's, else timer A's count run out.
// The DMA is brought to the cycle first, so that the frame ends before it are counted and
// what the handler writes into the playing frame is heard from here on.
int_request_t *mfp_interrupt(uint32_t cycle)
{
    mfp_t &mfp = mfp_now();
    mw_dma_sync(cycle);
    if (int_request_t *r = gpip7_interrupt(mfp, cycle))
        return r;
    mfp_timer_t *t = mfp.current;
    if (!t || cycle < mfp.current_due) {   // the same as units_at(cycle) < t->next_event
        if (!mfp.a_pending || mfp.a_due > cycle)
            return nullptr;
        mfp.a_pending = false;
        return request_for(mfp, &mfp.timer[TIMER_A]);
    }
    t->next_event += t->period;
    if (mfp.running == 1)   // the only timer running stays the current one
        mfp.current_due = cycle_at(t->next_event);
    else
        find_current(mfp);
    return request_for(mfp, t);
}

// Cycle of timer A's next interrupt in event count mode, -1 for none: the frame end at
// which its count runs out, as the DMA announces it.
int64_t timer_a_event_due(const mfp_t &mfp)
{
    if (!counting_events(mfp))
        return -1;
    if (mfp.a_pending)
        return mfp.a_due;
    return mw_dma_frame_end_cycle(uint32_t(mfp.timer[TIMER_A].count));
}

// The earlier of `due` and the next event that a DMA frame end makes (timer A's count run
// out, GPIP 7's edge). Out of line: without them, the usual case, mfp_next_int is a few
// instructions and saves no registers.
[[gnu::noinline]] int64_t frame_end_due(const mfp_t &mfp, uint32_t cycle, int64_t due)
{
    mw_dma_sync(cycle);
    const int64_t a = timer_a_event_due(mfp), g = gpip7_event_due(mfp);
    if (a >= 0 && a < due)
        due = a;
    if (g >= 0 && g < due)
        due = g;
    return due;
}

// CPU cycles from `cycle` to the next event, rounded up to a whole cycle.
int32_t mfp_next_int(uint32_t cycle)
{
    const mfp_t &mfp = mfp_now();
    int64_t due = mfp.current_due;   // INT64_MAX without a timer in delay mode
    if (hears_frame_ends(mfp))
        due = frame_end_due(mfp, cycle, due);
    if (due == INT64_MAX)
        return int32_t(KORVA_NO_INT);
    return int32_t(due - int64_t(cycle));
}

void mfp_adjust_cycle(uint32_t cycles)
{
    if (cycles == 0)
        return;
    mfp_t &mfp = mfp_now();
    for (mfp_timer_t &t : mfp.timer)
        mfp_timer_rebase(&t, units_at(cycles));
    find_current(mfp);
    mfp.a_due = mfp.a_due > cycles ? mfp.a_due - cycles : 0;
    mfp.gpip7_due = mfp.gpip7_due > cycles ? mfp.gpip7_due - cycles : 0;
}

void mfp_reset_slot(void) { mfp_reset(); }

}   // namespace

io_plugin_t mfp_io = {
    "MFP-68901", 0xFFFFFA00, 0xFFFFFA2F,    mfp_r_byte,   mfp_r_word,       nullptr,        mfp_w_byte,
    mfp_w_word,  nullptr,    mfp_interrupt, mfp_next_int, mfp_adjust_cycle, mfp_reset_slot,
};

int mfp_reset(void)
{
    mfp_t &mfp = mfp_now();
    std::memset(mfp.image, 0, sizeof mfp.image);
    mfp.image[MFP_GPIP] = 0x80;
    mfp.image[MFP_VR] = 0x40;
    for (int i = 0; i < TIMER_COUNT; i++) {
        mfp_timer_t &t = mfp.timer[i];
        t.channel_offset = timer_wiring[i].channel_offset;
        t.level = timer_wiring[i].level;
        t.bit = timer_wiring[i].bit;
        t.bank = timer_wiring[i].bank;
        mfp_timer_clear(&t);
    }
    find_current(mfp);
    mfp.a_pending = false;
    mfp.a_due = 0;
    mfp.gpip7_pending = false;
    mfp.gpip7_due = 0;
    return 0;
}

void mfp_dma_frame_end(uint32_t cycle)
{
    mfp_t &mfp = mfp_now();
    if (!counting_events(mfp) || !mfp_timer_count_event(&mfp.timer[TIMER_A]) || mfp.a_pending)
        return;
    mfp.a_pending = true;
    mfp.a_due = cycle;
}

// An edge while the interrupt is off is lost; one while another waits merges into it.
void mfp_dma_active(uint32_t cycle, mfp_line_change_t change)
{
    mfp_t &mfp = mfp_now();
    if (!gpip7_armed(mfp) || mfp.gpip7_pending || !gpip7_hears(mfp, change))
        return;
    mfp.gpip7_pending = true;
    mfp.gpip7_due = cycle;
}

bool mfp_hears_dma_frame_ends(void) { return hears_frame_ends(mfp_now()); }

int mfp_init(void) { return mfp_reset(); }

}   // namespace vexa
