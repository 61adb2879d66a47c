// Track changes: the emulated machine rebuilt for the new music, its replay and data placed
// in memory, the pass length worked out and the music's init routine run.
#include <cstdio>
#include <cstring>

#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "files/istream.h"
#include "files/vexa_msg.h"
#include "player/internal/counters.h"
#include "player/internal/plyr_internal.h"
#include "player/internal/sysarea.h"
#include "player/internal/sysarea_tos.h"
#include "player/plyr_song.h"

namespace vexa {

namespace {

constexpr uint32_t DEFAULT_LOAD_ADDR = 0x8000;
constexpr uint32_t REPLAY_INIT = 0;   // entry offsets in a replay
constexpr uint32_t REPLAY_PLAY = 8;
constexpr uint32_t REPLAY_SR = 0x2300;

const char *shown(const char *s) { return s ? s : ""; }

// Places the named replay at *addr and moves *addr to the even address after it.
int place_replay(const char *name, uint32_t *addr)
{
    debugmsg(" -> external replay '%s'\n", name);
    istream_t *s = replay_open(name);
    int32_t length = s ? istream_length(s) : -1;
    if (s && length < 0)
        VEXAerror_add("external replay '%s' : unknown length", name);
    int r = length >= 0 ? load_replay(*addr, s, length) : -1;
    istream_destroy(s);
    if (r != 0)
        return -1;
    debugmsg(" -> external replay [%06x-%06x]\n", *addr, *addr + uint32_t(length));
    *addr += (uint32_t(length) + 1) & ~1u;
    return 0;
}

int place_data(const music_t *m, uint32_t addr)
{
    if (KORVA_memput(addr, m->data, uint32_t(m->data_size)) != 0) {
        debugmsg(" -> Failed music data [%06x-%06x]\n", addr, addr + uint32_t(m->data_size));
        return plyr_move_cpu_error("music data does not fit");
    }
    debugmsg(" -> music data [%06x-%06x)\n", addr, addr + uint32_t(m->data_size));
    // The GEMDOS memory calls hand out what lies above the music.
    sysarea_tos_heap(korva_now().mem, addr + uint32_t(m->data_size), korva_now().memsize);
    return 0;
}

// The track's length as time (its tag, else the default), counted in output frames; the
// trace keeps telling the passes it covers.
void set_length(plyr_t *p, const music_t *m, const pass_geometry_t &g)
{
    uint64_t ms, passes;
    if (m->frames) {
        debugmsg(" -> time ms : %llu\n", static_cast<unsigned long long>(m->time_ms));
        ms = m->time_ms;
        passes = m->frames;
    } else {
        ms = p->default_time_ms;
        passes = ms * m->replay_hz / 1000u;
        debugmsg(" -> default time ms : %u\n", p->default_time_ms);
    }
    debugmsg(" -> frames :  %llu\n", static_cast<unsigned long long>(passes));
    p->pass_cycles = g.cycles;
    p->pass_rem = g.rem;
    p->pass_carry = 0;
    debugmsg(" -> cycle/frame :  %u\n", p->pass_cycles);
    p->sampling_rate = g.rate;
    p->pass_frames = g.frames;
    debugmsg(" -> buffer length : %u\n", p->pass_frames);
    p->position = 0;
    p->repeats_done = 0;
    // A length given in passes ends with its last pass, as the tune was timed on its
    // machine (50 PAL frames last 0.999 s); a length in time ends at that time, within its
    // pass.
    p->track_passes = m->in_passes ? m->frames : 0;
    p->track_frames = p->play_end = p->track_passes ? pass_span_frames(m, g, passes) : plyr_ms_frames(g.rate, ms);
}

void run_init(plyr_t *p, const music_t *m, uint32_t data_addr)
{
    debugmsg(" -> Running music init code...\n");
    reg68_t &r = p->regs;
    r.d[0] = uint32_t(m->d0);
    r.d[1] = (m->hwflags & VEXA_HW_STE) ? 0 : 1;
    r.d[2] = uint32_t(m->data_size);
    r.a[0] = data_addr;
    r.a[7] = korva_now().memsize - 16;
    r.pc = p->replay_addr + REPLAY_INIT;
    r.sr = REPLAY_SR;
    KORVA_set_registers(&r);
    korva_now().cycle = 0;
    int status = KORVA_run_frame(0);
    sysarea_tos_trace(korva_now().mem);
    if (status < 0) {
        // Reported in the words a user can act on; it is this track's first cut run, so a
        // cut pass after it is not reported again.
        p->init_cut = 1;
        p->run_faults++;
        std::snprintf(p->cut_bound, sizeof p->cut_bound, "%u instructions", KORVA_RUN_LIMIT);
        const char *msg = KORVA_error_get();
        const char *where = msg ? std::strstr(msg, "(pc:") : nullptr;
        VEXAerror_add("the tune's init routine did not return within %u instructions%s%s", KORVA_RUN_LIMIT,
                      where ? " " : "", where ? where : "");
    }
    debugmsg(" -> OK\n");
    // Every pass from now on calls the play entry with the registers the last run left.
    KORVA_get_registers(&r);
    r.sr = REPLAY_SR;
    r.pc = p->replay_addr + REPLAY_PLAY;
    KORVA_set_registers(&r);
    korva_now().cycle = 0;
}

int refuse(int t, const music_t *m, pass_fit_t fit, const pass_geometry_t &g)
{
    switch (fit) {
    case PASS_NO_RATE: return VEXAerror_add("track [%d] refused : no replay rate", t);
    case PASS_NO_FRAME:
        return VEXAerror_add("track [%d] refused : a %u Hz replay gives passes shorter than a frame at %u Hz", t,
                             m->replay_hz, g.rate);
    case PASS_TOO_MANY_FRAMES:
        return VEXAerror_add("track [%d] refused : a %u Hz replay gives %u frames per pass at %u Hz, "
                             "more than the mix buffer holds (%d)",
                             t, m->replay_hz, g.frames, g.rate, MIX_BUFFER_FRAMES);
    case PASS_FITS: break;
    }
    return 0;
}

int stop(plyr_t *p)
{
    debugmsg("apply_change_track() : stop\n");
    p->cur_music = nullptr;
    p->cur_track = 0;
    return PLYR_CHANGE | PLYR_STOP;
}

}   // namespace

int apply_change_track(plyr_t *p)
{
    if (!p || !p->disk)
        return -1;
    int t = p->next_track;
    if (t == 0)
        return 0;
    p->next_track = 0;   // a failing change is not retried
    if (t == -1)
        return stop(p);
    debugmsg("apply_change_track(%d) : enter\n", t);
    if (t < 1 || t > p->disk->nb_musics)
        return VEXAerror_add("track [%d] out of range [%d]", t, p->disk->nb_musics);
    music_t *m = &p->disk->musics[t - 1];
    debugmsg(" -> Starting track #%02d - [%s]:\n", t, shown(m->name));

    // A pass that would not fit is refused before the machine is touched: the music
    // playing goes on as it was.
    pass_geometry_t g;
    pass_fit_t fit = pass_geometry(m, plyr_chip_rate(m->hwflags), &g);
    if (fit != PASS_FITS)
        return refuse(t, m, fit, g);

    const int fresh = plyr_machine_memory(p, m->mem_size ? m->mem_size : VEXA_MEM_DEFAULT);
    if (fresh < 0)
        return -1;
    // Register periods count the YM-2149's own clock: the machine's, or the one a music sets
    // (a YM file's header: Amstrad and Spectrum dumps run slower than the ST's). A reset
    // keeps a clock another music set. Set before the chips are plugged, whose voices on
    // their own (stems) start as copies of the machine's chips.
    ym_clock(m->ym_clock ? m->ym_clock : YM_CLOCK_DEFAULT);
    plyr_chips_plug(m->hwflags);
    KORVA_set_timed(counters_timed(m->hwflags));
    KORVA_reset();
    // Memory set up anew is zero already: clearing its megabytes again was half of a track
    // start's work.
    sysarea_write(korva_now().mem, korva_now().memsize + MEM68_GUARD, fresh == 0);

    uint32_t addr = m->load_addr ? uint32_t(m->load_addr) : DEFAULT_LOAD_ADDR;
    p->replay_addr = addr;
    debugmsg(" -> play address %06x\n", addr);
    if (m->replay && place_replay(m->replay, &addr) != 0)
        return -1;
    if (place_data(m, addr) != 0)
        return -1;

    p->mix_pos = nullptr;
    p->mix_left = 0;
    p->pass_count = 0;
    p->run_faults = 0;
    p->init_cut = 0;
    p->sound_heard = 0;
    p->cut_bound[0] = 0;
    set_length(p, m, g);
    counters_start(m);
    run_init(p, m, addr);
    p->cur_music = m;
    p->cur_track = t;
    return PLYR_CHANGE;
}

}   // namespace vexa
