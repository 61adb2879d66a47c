// YM-2149 plug-in: bus slots, initialisation, reset and sampling rate.
#include "chips/ym2149.h"

#include <cstring>

#include "chips/ym_state.h"
#include "chips/ym_steps.h"
#include "chips/ym_volume_table.h"

ym_t ym;

namespace {

// Only address bit 1 selects the port; reads answer on addresses with bits 0 and 1 clear.
bool is_data_port(uint32_t addr) { return (addr & 2) != 0; }

uint32_t read_register(void) { return ym.select <= YM_REG_LAST ? ym.reg[ym.select] : 0; }

uint32_t r_byte(uint32_t addr, uint32_t) { return (addr & 3) == 0 ? read_register() : 0; }

uint32_t r_word(uint32_t addr, uint32_t) { return (addr & 3) == 0 ? read_register() << 8 : 0; }

uint32_t r_long(uint32_t addr, uint32_t cycle) {
    return r_word(addr, cycle) << 16 | r_word(addr + 2, cycle);
}

void w_byte(uint32_t addr, uint32_t value, uint32_t cycle) {
    if (is_data_port(addr)) {
        ym_write(ym.select, uint8_t(value), cycle);
    } else {
        ym.select = uint8_t(value);
    }
}

// Only the high byte of a word counts.
void w_word(uint32_t addr, uint32_t value, uint32_t cycle) { w_byte(addr, (value >> 8) & 0xFF, cycle); }

// A long write to the select port selects (bits 24-31) and writes (bits 8-15) in one access.
void w_long(uint32_t addr, uint32_t value, uint32_t cycle) {
    w_word(addr, value >> 16, cycle);
    w_word(addr + 2, value & 0xFFFF, cycle);
}

// A new pass starts `cycles` after the last one. When the last pass was not mixed (the chip
// is attached but another chip makes the sound), the generators are brought here and the
// output starts afresh, so that nothing waits for a mix that never comes.
void adjust_cycle(uint32_t cycles) {
    ym.base += cycles;
    if (ym.out.clock >= ym.base) return;
    if (ym.now < ym.base) {
        ym_sync_all(ym.base);
        ym.now = ym.base;
        ym.level = ym_level_now();
        ym.next_change = YM_UNKNOWN;
    }
    ym_out_restart(ym.base);
}

void reset_slot(void) { ym_reset(); }

// The output levels: half the table, so that a step of the level fits in 16 bits.
void scale_volume_table(void) {
    for (int i = 0; i < 4096; ++i) ym.volume[i] = uint16_t(ym_volume_table[i] >> 1);
}

void reset_generators(void) {
    for (ym_tone_t &g : ym.tone) g = {YM_STEP_CYCLES, uint32_t(YM_STEP_CYCLES), false};
    ym.gates = 0;
    // The shift register first advances on the last step of its first period.
    ym.noise = {0, uint32_t(YM_STEP_CYCLES), YM_LFSR_BITS, 1};
    ym.env.period = YM_STEP_CYCLES;
    ym_env_restart(10, 0);
}

}  // namespace

uint32_t ym_voice_mask = 7;

io_plugin_t ym_io = {
    nullptr, "YM-2149", 0xFFFF8800, 0xFFFF88FF,
    r_byte, r_word, r_long,
    w_byte, w_word, w_long,
    KORVA_no_interrupt, KORVA_no_next_int, adjust_cycle, reset_slot,
};

int ym_init(void) {
    scale_volume_table();
    ym_reset();   // sets 44100 Hz if no rate was set yet
    return 0;
}

int ym_reset(void) {
    std::memset(ym.reg, 0, sizeof ym.reg);
    ym.reg[7] = 0x3F;
    ym.select = 0;
    ym.base = 0;
    ym.now = 0;
    ym.next_change = YM_UNKNOWN;
    reset_generators();
    if (ym.rate == 0) ym.rate = 44100;   // no rate set yet
    for (int ch = 0; ch < 3; ++ch) ym_tone_update_high(ch);
    ym_mixing_update();
    ym.level = ym_level_now();
    ym_out_reset();
    return 0;
}

uint32_t ym_sampling_rate(uint32_t rate) {
    if (rate == 0) {
        return ym.rate;
    }
    ym.rate = rate < YM_RATE_MIN ? YM_RATE_MIN : rate > YM_RATE_MAX ? YM_RATE_MAX : rate;
    for (int ch = 0; ch < 3; ++ch) ym_tone_update_high(ch);   // above the Nyquist frequency?
    ym_mixing_update_at(ym.now);
    ym.next_change = YM_UNKNOWN;
    ym_set_level(ym.now, ym_level_now());
    ym_out_restart(ym.now);
    return ym.rate;
}
