// Register dumps: every I/O write goes through a watch that keeps the YM-2149's selected
// register and the last value of each register, and marks what a pass wrote.
#include "player/plyr_ym_dump.h"

#include "chips/microwire.h"
#include "chips/mixer.h"
#include "cpu/korva.h"
#include "player/internal/machine_state.h"
#include "player/internal/song_watch.h"

#include <cstring>

namespace vexa {

namespace {

constexpr unsigned YM_PAGE = 0x88;
// A value that stands this long within a pass before another replaces it is heard (128 us, some
// six output frames); a replay that sets a register twice in a row is not. R13 counts every
// write: each restarts the envelope.
constexpr uint32_t HEARD_CYCLES = 1024;
constexpr uint8_t chip_bits[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                   0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

void note(ym_dump_t &d, uint32_t addr, uint32_t v)
{
    if (((addr >> 8) & 0xFF) != YM_PAGE)
        return;
    v &= 0xFF;
    if ((addr & 2) == 0) {   // the select port, else the data port
        d.select = uint8_t(v);
        return;
    }
    if (d.select >= 14)
        return;
    const uint8_t r = d.select, value = uint8_t(v & chip_bits[r]);
    const uint16_t bit = uint16_t(1u << r);
    const korva_t &k = korva_now();
    const uint32_t at = k.timed ? k.clock + k.last : k.cycle;
    if ((d.written & bit) && (r == 13 || value != d.reg[r])) {
        // A third value in a pass is a timer effect or a sample, however fast.
        if (++d.changes[r] >= 2 || at - d.written_at[r] >= HEARD_CYCLES)
            d.overwritten = true;
    }
    d.written |= bit;
    d.written_at[r] = at;
    d.reg[r] = value;
}

// The YM-2149 takes a word's high byte only.
void watch(uint32_t addr, uint32_t v, int size)
{
    ym_dump_t &d = plyr_now().dump;
    if (size == 1) {
        note(d, addr, v);
    } else if (size == 2) {
        note(d, addr, v >> 8);
    } else {
        note(d, addr, v >> 24);
        note(d, addr + 2, v >> 8);
    }
}

void new_pass(ym_dump_t &d)
{
    d.written = 0;
    d.overwritten = false;
    std::memset(d.changes, 0, sizeof d.changes);
}

}   // namespace

}   // namespace vexa

using namespace vexa;

int plyr_ym_dump_start(plyr_t *plyr, int track)
{
    if (!plyr || !plyr->disk)
        return -1;
    song_watch_stop();
    plyr_ym_dump_stop(plyr);
    ym_dump_t &d = plyr_now().dump;
    d = {};
    // The passes' frames, dropped: room for a whole mix buffer.
    d.frames = static_cast<uint32_t *>(VEXAalloc(int32_t(MIX_BUFFER_FRAMES * sizeof(uint32_t))));
    if (!d.frames)
        return VEXAerror_add("plyr_ym_dump_start : out of memory");
    KORVA_set_io_watch(watch);   // kept through the machine's reset
    if (plyr_play(plyr, track) < 0 || apply_change_track(plyr) != PLYR_CHANGE || !plyr->cur_music) {
        plyr_ym_dump_stop(plyr);
        return -1;
    }
    // The dump decides where it ends: the track plays without one.
    plyr->track_frames = plyr->play_end = PLYR_NO_END;
    plyr->track_passes = 0;
    // What init wrote counts as the state before the first pass, not as its writes.
    const bool r13 = d.written & (1u << 13);
    new_pass(d);
    d.init_r13 = r13;
    return 0;
}

int plyr_ym_dump_pass(plyr_t *plyr, plyr_ym_pass_t *out)
{
    if (!plyr || !plyr->cur_music || !plyr_now().dump.frames)
        return -1;
    ym_dump_t &d = plyr_now().dump;
    const uint32_t before = plyr->pass_count;
    while (plyr->pass_count == before) {
        const int want = plyr->mix_left > 0 ? plyr->mix_left : int(plyr->pass_frames);
        const int r = plyr_process(plyr, d.frames, want);
        if (r < 0 || (r & (PLYR_CHANGE | PLYR_STOP)))
            return -1;
    }
    std::memcpy(out->reg, d.reg, sizeof out->reg);
    out->r13_written = (d.written & (1u << 13)) || d.init_r13;
    out->overwritten = d.overwritten;
    out->dma_sound = (plyr->cur_music->hwflags & VEXA_HW_STE) && mw_dma_playing();
    new_pass(d);
    d.init_r13 = false;
    return 0;
}

void plyr_ym_dump_stop(plyr_t *)
{
    ym_dump_t &d = plyr_now().dump;
    if (!d.frames)
        return;
    KORVA_set_io_watch(nullptr);
    VEXAfree(d.frames);
    d.frames = nullptr;
}
