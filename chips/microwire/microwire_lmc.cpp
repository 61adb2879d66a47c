// The LMC1992 mixer commands. The input mixer selects the DMA and YM-2149 gains; the master
// and channel volumes scale the output sides; bass and treble set the tone filters that
// mw_mix runs the output through (chips/lmc_tone.cpp).
#include <array>

#include "chips/internal/chip_set.h"
#include "chips/microwire/microwire_state.h"

namespace vexa {

namespace {

constexpr uint32_t ATTEN_STEPS = 41;      // 0 to -80 dB in 2 dB steps
constexpr int64_t MINUS_2DB = 13326698;   // 10^(-2/20) x 2^24

// Gain for k x 2 dB of attenuation, scale 1/2^24: each step 2 dB below the one before,
// rounded as it goes. Made by the compiler, so every machine shares it from the start.
constexpr std::array<int32_t, ATTEN_STEPS> build_atten_gains(void)
{
    std::array<int32_t, ATTEN_STEPS> gains{};
    int64_t g = MW_UNITY;
    for (int32_t &e : gains) {
        e = int32_t(g);
        g = (g * MINUS_2DB + (1 << 23)) >> 24;
    }
    return gains;
}

constexpr std::array<int32_t, ATTEN_STEPS> atten_gain = build_atten_gains();

struct mixer_gains_t {
    int32_t dma, ym;
};
// Input mixer settings 0-2: DMA 24 dB down, at 0 dB, 12 dB up; the YM-2149 at three
// quarters, or off with setting 2.
const mixer_gains_t mixer_gains[3] = {{4135, 768}, {65536, 768}, {262144, 0}};

uint32_t clamp(uint32_t v, uint32_t hi) { return v > hi ? hi : v; }

void update_volume_gains(mw_t &mw)
{
    int64_t master = atten_gain[40 - mw.master];
    mw.gain_left = int32_t((master * atten_gain[20 - mw.volume_left]) >> 24);
    mw.gain_right = int32_t((master * atten_gain[20 - mw.volume_right]) >> 24);
}

void set_input_mixer(mw_t &mw, uint32_t setting)
{
    if (setting > 2)
        return;   // setting 3 is accepted and changes nothing
    mw.dma_gain = mixer_gains[setting].dma;
    mw.ym_gain = mixer_gains[setting].ym;
}

}   // namespace

void mw_lmc_reset(void)
{
    mw_t &mw = mw_now();
    set_input_mixer(mw, 1);
    mw.bass = mw.treble = 6;   // flat
    mw.master = 40;            // 0 dB
    mw.volume_left = mw.volume_right = 20;
    update_volume_gains(mw);
}

void mw_lmc_command(uint32_t command)
{
    mw_t &mw = mw_now();
    uint32_t value = command & 0x3F;
    switch ((command >> 6) & 7) {
    case 0: set_input_mixer(mw, value & 3); break;
    case 1: mw.bass = clamp(value & 0x0F, 12); break;
    case 2: mw.treble = clamp(value & 0x0F, 12); break;
    case 3: mw.master = clamp(value, 40); break;
    case 4: mw.volume_right = clamp(value & 0x1F, 20); break;
    case 5: mw.volume_left = clamp(value & 0x1F, 20); break;
    default: return;   // functions 6 and 7 do not exist
    }
    update_volume_gains(mw);
}

}   // namespace vexa
