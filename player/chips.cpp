// The chip table: every chip the player knows, in the order it puts them on the bus and
// mixes them, with what the player needs of each.
#include "player/internal/chips.h"

#include <cstring>

#include "chips/mfp.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/paula.h"
#include "chips/shifter.h"
#include "chips/ym2149.h"
#include "files/vexa_msg.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/stems.h"

using namespace vexa;

namespace {

// A pass being mixed: frames made so far (-1: none yet) and whether they are stereo yet.
struct mix_t {
    const plyr_t *p;
    uint32_t *buffer;
    uint32_t cycles;   // the pass's length
    int frames;
    bool stereo;
};

struct chip_t {
    int32_t hw;            // the hardware flag that puts the chip on the bus
    const char *hw_name;   // traced when that hardware is added
    const char *failure;   // the message when the chip does not start
    io_plugin_t *io;
    bool int_source;   // the emulator's interrupt source while on the bus
    bool quiet;        // its writes move no chip's next event (KORVA_set_io_quiet)
    int (*init)(void);
    uint32_t (*sampling_rate)(uint32_t rate);   // null: makes no sound
    void (*mix)(mix_t &m);                      // null: makes no sound
};

// No chip made frames yet: the pass is silence (the DMA sound then plays over it).
void mix_silence(mix_t &m)
{
    m.frames = int(pass_next_frames(m.p, m.cycles));
    std::memset(m.buffer, 0, size_t(m.frames) * sizeof *m.buffer);
}

void mix_paula(mix_t &m)
{
    m.frames = int(pass_next_frames(m.p, m.cycles));
    paula_mix(m.buffer, m.p->mem68, m.frames);
    mixer_blend_lr(m.buffer, m.buffer, m.frames, m.p->amiga_blend, 0, 0);
    m.stereo = true;
}

void mix_ym(mix_t &m) { m.frames = ym_mix(m.cycles); }

void mix_ste(mix_t &m)
{
    if (m.frames < 0)
        mix_silence(m);
    mw_mix(m.buffer, m.p->mem68, m.frames);
    m.stereo = true;
}

const chip_t chips[] = {
    {VEXA_HW_PAULA, "Paula", "Paula emulator init failed", &paula_io, false, false, paula_init, paula_sampling_rate,
     mix_paula},
    {VEXA_HW_YM, "YM", nullptr, &shifter_io, false, false, nullptr, nullptr, nullptr},
    {VEXA_HW_YM, "YM", "Yamaha 2149 emulator init failed", &ym_io, false, true, ym_init, ym_sampling_rate, mix_ym},
    {VEXA_HW_YM, "YM", "MFP emulator init failed", &mfp_io, true, false, mfp_init, nullptr, nullptr},
    {VEXA_HW_STE, "STE", "Microwire emulator init failed", &mw_io, false, false, mw_init, mw_sampling_rate, mix_ste},
};

}   // namespace

int plyr_chips_init(void)
{
    for (const chip_t &c : chips)
        if (c.init && c.init() < 0)
            return VEXAerror_add("%s", c.failure);
    return 0;
}

void plyr_chips_plug(int32_t hwflags)
{
    KORVA_io_pages_reset();
    KORVA_ioplug_unplug_all();
    KORVA_set_interrupt_io(nullptr);
    stems_plug(hwflags);
    int32_t traced = 0;
    for (const chip_t &c : chips) {
        if (!(hwflags & c.hw))
            continue;
        if (!(traced & c.hw))
            debugmsg(" -> Add %s hardware\n", c.hw_name);
        traced |= c.hw;
        const io_plugin_t *io = stems_io(c.io);
        KORVA_ioplug(io);
        if (c.quiet)
            KORVA_set_io_quiet(io);
        if (c.int_source)
            KORVA_set_interrupt_io(c.io);
    }
}

uint32_t plyr_chips_set_rate(uint32_t rate)
{
    uint32_t set = 0;
    for (const chip_t &c : chips)
        if (c.sampling_rate)
            set = c.sampling_rate(rate);
    stems_set_rate(rate);
    return set;
}

uint32_t plyr_chip_rate(int32_t hwflags)
{
    // The first sound chip present renders the music: the mixing stops there (see below).
    const chip_t *last = nullptr;
    for (const chip_t &c : chips) {
        if (!c.sampling_rate)
            continue;
        last = &c;
        if (hwflags & c.hw)
            return c.sampling_rate(0);
    }
    return last ? last->sampling_rate(0) : 0;
}

int plyr_chips_mix(const plyr_t *p, uint32_t *buffer, uint32_t cycles)
{
    mix_t m = {p, buffer, cycles, -1, false};
    const int32_t hw = p->cur_music->hwflags;
    // Each chip renders into or over the frames made before it; a chip that leaves stereo
    // frames ends the pass (Paula music plays alone).
    for (const chip_t &c : chips) {
        if (!c.mix || !(hw & c.hw))
            continue;
        c.mix(m);
        if (m.stereo)
            break;
    }
    if (m.frames < 0)
        mix_silence(m);
    if (!m.stereo)
        mixer_mono_to_stereo(m.buffer, m.buffer, m.frames, 0);
    return m.frames;
}
