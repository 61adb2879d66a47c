// YM-2149 tone generator and output stage: three square-wave gates combined with the noise
// and envelope words into one channel word of levels per step, looked up in the volume table
// and centred for the pass.
#include "chips/ym_state.h"

namespace {

constexpr uint32_t CHAN[3] = {YM_CHAN_A, YM_CHAN_B, YM_CHAN_C};

uint32_t tone_period(int ch) {
    const uint32_t p = uint32_t(ym.reg[2 * ch + 1] & 0x0F) << 8 | ym.reg[2 * ch];
    return p ? p : 1;
}

// A level register's nibble in the centre's channel word: 15 in envelope mode.
uint32_t peak_nibble(uint8_t level) { return (level & 0x10) ? 15u : (level & 0x0Fu); }

uint32_t with_level(uint32_t config, int ch, uint8_t level) {
    const int shift = 8 - 4 * ch;
    return (config & ~(0xFu << shift)) | peak_nibble(level) << shift;
}

}  // namespace

void ym_tone_store(uint8_t reg, uint8_t value) { ym.reg[reg] = value; }

// The largest output the pass can reach: the levels at its start, then after each group of
// tone-list writes with one stamp; the centre is half of it.
int32_t ym_centre(void) {
    uint32_t config = 0;
    for (int ch = 0; ch < 3; ++ch) config = with_level(config, ch, ym.reg[8 + ch]);
    uint32_t peak = ym.volume[config];
    const ym_write_list_t *list = &ym.tone_list;
    for (int i = 0; i < list->count;) {
        const int32_t stamp = list->rec[i].cycle;
        for (; i < list->count && list->rec[i].cycle == stamp; ++i) {
            const ym_write_t &w = list->rec[i];
            if (w.reg >= 8 && w.reg <= 10) config = with_level(config, w.reg - 8, w.value);
        }
        if (ym.volume[config] > peak) peak = ym.volume[config];
    }
    return int32_t((peak + 1) >> 1);
}

// Between gate flips the channel word changes only with the noise and envelope words, so the
// steps are made in runs up to the next flip of any channel.
void ym_tone_steps(int first, int count) {
    uint32_t period[3], tone_off = 0, env_sel = 0, fixed = 0;
    for (int ch = 0; ch < 3; ++ch) {
        period[ch] = tone_period(ch);
        const uint8_t level = ym.reg[8 + ch];
        if (ym.reg[7] & (1u << ch)) tone_off |= CHAN[ch];
        if (level & 0x10) {
            env_sel |= CHAN[ch];
        } else {
            fixed |= (level & 0x0Fu) * (CHAN[ch] / 0xF);
        }
    }
    int32_t *out = reinterpret_cast<int32_t *>(mix_buffer_get()) + first;
    const uint32_t *noise = ym.noise_buf + first;
    const uint32_t *env = ym.env_buf + first;
    const uint16_t *vol = ym.volume;
    const int32_t centre = ym.centre;
    uint32_t *counter = ym.tone.counter;
    uint32_t gates = ym.tone.gates;
    int i = 0;
    while (i < count) {
        uint32_t run = uint32_t(count - i);
        for (int ch = 0; ch < 3; ++ch) {
            if (counter[ch] >= period[ch]) {
                counter[ch] = 0;
                gates ^= CHAN[ch];
            }
            const uint32_t left = period[ch] - counter[ch];
            if (left < run) run = left;
        }
        const uint32_t open = gates | tone_off;
        for (uint32_t k = 0; k < run; ++k, ++i) {
            const uint32_t word = open & noise[i] & ((env_sel & env[i]) | fixed);
            out[i] = int32_t(vol[word & 0xFFF]) - centre;
        }
        for (int ch = 0; ch < 3; ++ch) counter[ch] += run;
    }
    ym.tone.gates = gates;
}
