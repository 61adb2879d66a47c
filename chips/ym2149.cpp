// YM-2149 plug-in: bus slots, initialisation, reset and sampling rate.
#include "chips/ym2149.h"

#include <cstring>

#include "chips/ym_state.h"
#include "chips/ym_volume_table.h"

ym_t ym;

namespace {

// Only address bit 1 selects the port; reads answer on addresses with bits 0 and 1 clear.
bool is_data_port(uint32_t addr) { return (addr & 2) != 0; }

uint32_t r_byte(uint32_t addr, uint32_t) {
    return (addr & 3) == 0 ? ym_read_register(ym.select) : 0;
}

uint32_t r_word(uint32_t addr, uint32_t) {
    return (addr & 3) == 0 ? uint32_t(ym_read_register(ym.select)) << 8 : 0;
}

uint32_t r_long(uint32_t addr, uint32_t cycle) {
    return r_word(addr, cycle) << 16 | r_word(addr + 2, cycle);
}

void w_byte(uint32_t addr, uint32_t value, uint32_t cycle) {
    if (is_data_port(addr)) {
        ym_queue_write(ym.select, uint8_t(value), int32_t(cycle));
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

void rebase_list(ym_write_list_t *list, uint32_t cycles) {
    list->done = int32_t(uint32_t(list->done) - cycles);
    for (int i = 0; i < list->count; ++i) {
        list->rec[i].cycle = int32_t(uint32_t(list->rec[i].cycle) - cycles);
    }
}

void adjust_cycle(uint32_t cycles) {
    rebase_list(&ym.noise_list, cycles);
    rebase_list(&ym.env_list, cycles);
    rebase_list(&ym.tone_list, cycles);
}

void reset_slot(void) { ym_reset(); }

// Once scaled, the top entry is 53247 and the factor is 16384, so scaling again changes nothing.
void scale_volume_table(void) {
    const uint32_t factor = uint32_t((53248ull * 16384) / (uint32_t(ym_volume_table[0xFFF]) + 1));
    for (int i = 0; i < 4096; ++i) {
        const uint32_t v = uint32_t((uint64_t(ym_volume_table[i]) * factor) / 16384);
        ym.volume[i] = uint16_t(v < 53248 ? v : 53248);
    }
}

void clear_list(ym_write_list_t *list) {
    list->done = 0;
    list->count = 0;
}

}  // namespace

io_plugin_t ym_io = {
    nullptr, "YM-2149", 0xFFFF8800, 0xFFFF88FF,
    r_byte, r_word, r_long,
    w_byte, w_word, w_long,
    KORVA_no_interrupt, KORVA_no_next_int, adjust_cycle, reset_slot,
};

int ym_init(void) {
    scale_volume_table();
    ym_reset();
    if (ym.rate == 0) {
        ym_sampling_rate(44100);
    }
    return 0;
}

int ym_reset(void) {
    std::memset(ym.reg, 0, sizeof ym.reg);
    ym.reg[7] = 0x3F;
    ym.select = 0;
    ym_env_restart(10);
    ym.noise.counter = 0;
    ym.noise.lfsr = 1;
    ym.tone = ym_tone_t{};
    clear_list(&ym.noise_list);
    clear_list(&ym.env_list);
    clear_list(&ym.tone_list);
    ym.carry_count = 0;
    ym.carry_sum = 0;
    ym.remainder = 0;
    return 0;
}

uint32_t ym_sampling_rate(uint32_t rate) {
    if (rate == 0) {
        return ym.rate;
    }
    ym.rate = rate < YM_RATE_MIN ? YM_RATE_MIN : rate > YM_RATE_MAX ? YM_RATE_MAX : rate;
    return ym.rate;
}
