// YM-2149 plug-in: bus slots, initialisation, reset and sampling rate.
#include "chips/ym2149.h"

#include <cstring>

#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

namespace {

// Only address bit 1 selects the port; reads answer on addresses with bits 0 and 1 clear.
bool is_data_port(uint32_t addr) { return (addr & 2) != 0; }

uint32_t read_register(void)
{
    const ym_t &ym = ym_now();
    return ym.select <= YM_REG_LAST ? ym.reg[ym.select] : 0;
}

uint32_t r_byte(uint32_t addr, uint32_t) { return (addr & 3) == 0 ? read_register() : 0; }

uint32_t r_word(uint32_t addr, uint32_t) { return (addr & 3) == 0 ? read_register() << 8 : 0; }

void w_byte(uint32_t addr, uint32_t value, uint32_t cycle)
{
    ym_t &ym = ym_now();
    if (is_data_port(addr)) {
        ym_write(ym, ym.select, uint8_t(value), cycle);
    } else {
        ym.select = uint8_t(value);
    }
}

// Only the high byte of a word counts. A long write to the select port, which the bus
// splits into two words, selects (bits 24-31) and writes (bits 8-15) in one access.
void w_word(uint32_t addr, uint32_t value, uint32_t cycle) { w_byte(addr, (value >> 8) & 0xFF, cycle); }

// A new pass starts `cycles` after the last one. When the last pass was not mixed (the chip
// is attached but another chip makes the sound), the generators are brought here and the
// output starts afresh, so that nothing waits for a mix that never comes.
void adjust_cycle(uint32_t cycles)
{
    ym_t &ym = ym_now();
    ym.base += cycles;
    if (ym.out.clock >= ym.base)
        return;
    const int64_t t = ym_chip_time(ym, ym.base);
    if (ym.now < t) {
        ym_sync_all(ym, t);
        ym.now = t;
        ym.level = ym_level_now(ym);
        ym.next_change = YM_UNKNOWN;
    }
    ym_out_restart(ym, ym.base);
}

void reset_slot(void) { ym_reset(); }

void reset_generators(ym_t &ym)
{
    for (ym_tone_t &g : ym.tone)
        g = {YM_STEP_CYCLES, uint32_t(YM_STEP_CYCLES), false};
    ym.gates = 0;
    // The shift register first advances on the last step of its first period.
    ym.noise = {0, uint32_t(YM_STEP_CYCLES), YM_LFSR_BITS, 1};
    ym.env.period = YM_STEP_CYCLES;
    ym_env_restart(ym, 10, 0);
}

}   // namespace

io_plugin_t ym_io = {
    "YM-2149", 0xFFFF8800,         0xFFFF88FF,        r_byte,       r_word,     nullptr, w_byte, w_word,
    nullptr,   KORVA_no_interrupt, KORVA_no_next_int, adjust_cycle, reset_slot,
};

int ym_init(void)
{
    ym_reset();   // sets 44100 Hz if no rate was set yet
    return 0;
}

int ym_reset(void)
{
    ym_t &ym = ym_now();
    std::memset(ym.reg, 0, sizeof ym.reg);
    ym.reg[7] = 0x3F;
    ym.select = 0;
    ym.base = 0;
    ym.now = 0;
    ym.next_change = YM_UNKNOWN;
    reset_generators(ym);
    if (ym.rate == 0)
        ym.rate = CHIP_RATE_DEFAULT;   // no rate set yet
    for (int ch = 0; ch < 3; ++ch)
        ym_tone_update_high(ym, ch);
    ym_mixing_update(ym);
    ym.level = ym_level_now(ym);
    ym_out_reset(ym);
    return 0;
}

// A new clock: the chip's present keeps its CPU time, and every generator keeps the chip
// cycles to its next event (the periods count chip cycles, so they stay as they are).
uint32_t ym_clock(uint32_t hz)
{
    ym_t &ym = ym_now();
    if (hz == 0)
        return ym_chip_hz(ym);
    hz = hz < YM_CLOCK_MIN ? YM_CLOCK_MIN : hz > YM_CLOCK_MAX ? YM_CLOCK_MAX : hz;
    if (hz == ym_chip_hz(ym))
        return hz;
    const int64_t present = ym_cpu_time(ym, ym.now);
    ym.clock_hz = hz;
    const int64_t shift = ym_chip_time(ym, present) - ym.now;
    ym.now += shift;
    for (ym_tone_t &g : ym.tone) {
        g.next += shift;
    }
    ym.noise.next += shift;
    ym.env.next += shift;
    ym.next_change = YM_UNKNOWN;
    for (int ch = 0; ch < 3; ++ch)
        ym_tone_update_high(ym, ch);
    ym_mixing_update_at(ym, ym.now);
    ym_set_level(ym, ym.now, ym_level_now(ym));
    ym_out_restart(ym, present);
    return hz;
}

uint32_t ym_sampling_rate(uint32_t rate)
{
    ym_t &ym = ym_now();
    if (rate == 0) {
        return ym.rate;
    }
    ym.rate = chip_rate_clamp(rate);
    for (int ch = 0; ch < 3; ++ch)
        ym_tone_update_high(ym, ch);   // above the Nyquist frequency?
    ym_mixing_update_at(ym, ym.now);
    ym.next_change = YM_UNKNOWN;
    ym_set_level(ym, ym.now, ym_level_now(ym));
    ym_out_restart(ym, ym_cpu_time(ym, ym.now));
    return ym.rate;
}

}   // namespace vexa
