// Completes a scanned disk: defaults, values inherited from earlier musics, and totals.
#include "files/vexa_msg.h"
#include "files/vexafile.h"

namespace vexa {

namespace {

// Completes the record after the scan or the SNDH import, in one pass from the first music to the
// last. For each music, disk_validate settles the memory size, then music_defaults fills numbers
// and adds to the totals, then music_inherit takes missing texts and data from the running values.
// The order of the musics therefore decides both start times and inheritance.
constexpr int32_t DEFAULT_LOAD_ADDR = 0x8000;
constexpr uint32_t DEFAULT_REPLAY_HZ = 50;

// a * b / c for 32-bit operands: the product fits 64 bits, and so does the quotient.
uint64_t mul_div(uint64_t a, uint64_t b, uint64_t c) { return a * b / c; }

// Length in replay calls and in milliseconds, each from the other: the calls when given,
// else the milliseconds. A length past VEXA_MAX_LENGTH_MS, or one whose call count does not
// fit 32 bits, is no length.
void music_length(music_t *m)
{
    const uint64_t ms = m->frames ? mul_div(m->frames, 1000, m->replay_hz) : m->time_ms;
    const uint64_t frames = m->frames ? m->frames : mul_div(m->time_ms, m->replay_hz, 1000);
    const bool ok = ms <= VEXA_MAX_LENGTH_MS && frames <= UINT32_MAX;
    m->in_passes = ok && m->frames != 0;
    m->time_ms = ok ? uint32_t(ms) : 0;
    m->frames = ok ? uint32_t(frames) : 0;
}

// Values a music takes from the musics before it when it has none of its own.
struct inherited_t {
    const char *name;
    const char *author;
    const char *composer;
    const uint8_t *data;
    int32_t data_size;
};

void music_defaults(disk_t *disk, music_t *m)
{
    if (m->load_addr == 0)
        m->load_addr = DEFAULT_LOAD_ADDR;
    if (m->replay_hz == 0)
        m->replay_hz = DEFAULT_REPLAY_HZ;
    music_length(m);
    m->start_ms = disk->total_ms;
    disk->total_ms += m->time_ms;
    if (m->hwflags == 0)
        m->hwflags = VEXA_HW_YM;
    disk->hwflags |= m->hwflags;
}

int music_inherit(music_t *m, inherited_t *run, int index)
{
    if (!m->name)
        m->name = run->name;
    if (!m->author)
        m->author = run->author;
    if (!m->composer)
        m->composer = run->composer ? run->composer : m->author;
    run->name = m->name;
    run->author = m->author;
    run->composer = m->composer;
    if (!m->data) {
        m->data = run->data;
        m->data_size = run->data_size;
    }
    if (!m->data) {
        VEXAerror_add("music #%d as no data", index);
        return VEXAerror_say("a damaged container (music %d has no data)", index + 1);
    }
    run->data = m->data;
    run->data_size = m->data_size;
    return 0;
}

}   // namespace

int disk_validate(disk_t *disk)
{
    if (disk->nb_musics <= 0) {
        VEXAerror_add("No music defined");
        return VEXAerror_say("a container without any music");
    }
    if (disk->default_music < 0 || disk->default_music >= disk->nb_musics)
        disk->default_music = 0;
    if (!disk->name)
        disk->name = "???";
    disk->total_ms = 0;
    disk->hwflags = 0;
    inherited_t run = {disk->name, "???", nullptr, nullptr, 0};
    for (int i = 0; i < disk->nb_musics; ++i) {
        music_t *m = &disk->musics[i];
        if (m->mem_size == 0)
            m->mem_size = VEXA_MEM_DEFAULT;
        if (!vexa_mem_size_ok(m->mem_size)) {
            VEXAerror_add("music #%d : memory size $%X is not a power of two from 512 KB to 8 MB", i, m->mem_size);
            return VEXAerror_say("music %d asks for %u bytes of memory, not a power of two from 512 KB to 8 MB", i + 1,
                                 m->mem_size);
        }
        if (!vexa_ym_clock_ok(m->ym_clock))
            return VEXAerror_add("music #%d : YM-2149 clock %u Hz is not from %u to %u Hz", i, m->ym_clock,
                                 VEXA_YM_CLOCK_MIN, VEXA_YM_CLOCK_MAX);
        music_defaults(disk, m);
        if (music_inherit(&disk->musics[i], &run, i) < 0)
            return -1;
    }
    return 0;
}

}   // namespace vexa
