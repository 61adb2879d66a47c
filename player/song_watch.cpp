// The machine as the song-end search compares it. The CPU's registers, every byte of memory
// but the system's counters (they count time, not music) and the last value the tune wrote
// to each chip register. The chips' free-running generators (tone, noise and envelope
// counters, timer counts, DMA and Paula sample positions) are left out: the tune does not
// reset them, so at a loop point they sit at a phase set by the cycles elapsed, and an
// exact match of them would wait for the least common multiple of every period.
#include "player/internal/song_watch.h"

#include "cpu/korva.h"
#include "player/internal/counters.h"
#include "player/internal/machine_state.h"

#include <cstring>

namespace vexa {

namespace {

constexpr unsigned YM_PAGE = 0x88;
constexpr unsigned YM_SELECT_SLOT = 255;   // where the shadow keeps the YM's selected register

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 31);
}

void note_byte(song_watch_t &w, uint32_t addr, uint32_t v)
{
    const unsigned page = (addr >> 8) & 0xFF, off = addr & 0xFF;
    v &= 0xFF;
    w.writes = mix(w.writes, uint64_t(addr & 0xFFFFFF) << 8 | v);
    w.touched[page] = true;
    if (page != YM_PAGE) {
        w.shadow[page][off] = uint8_t(v);
    } else if ((off & 2) == 0) {   // the YM-2149's select port, else its data port
        w.ym_select = uint8_t(v);
        w.shadow[page][YM_SELECT_SLOT] = uint8_t(v);
    } else if (w.ym_select < 16) {
        w.shadow[page][w.ym_select] = uint8_t(v);
    }
}

// The YM-2149 takes only a word's high byte; the other chips take both bytes.
void note_word(song_watch_t &w, uint32_t addr, uint32_t v)
{
    note_byte(w, addr, v >> 8);
    if (((addr >> 8) & 0xFF) != YM_PAGE)
        note_byte(w, addr + 1, v);
}

// Every I/O write of the tune, seen before its chip takes it, into the watch of the
// machine running it.
void watch(uint32_t addr, uint32_t v, int size)
{
    song_watch_t &w = plyr_now().watch;
    if (size == 1) {
        note_byte(w, addr, v);
    } else if (size == 2) {
        note_word(w, addr, v);
    } else {
        note_word(w, addr, v >> 16);
        note_word(w, addr + 2, v & 0xFFFF);
    }
}

// The counters' bytes, zeroed while the state is read and put back after.
struct counters_aside_t {
    uint8_t bytes[3][4];
};
constexpr uint32_t counter_addrs[3] = {VBCLOCK_ADDR, FRCLOCK_ADDR, HZ200_ADDR};

counters_aside_t counters_put_aside()
{
    counters_aside_t c;
    for (int i = 0; i < 3; ++i) {
        std::memcpy(c.bytes[i], korva_now().mem + counter_addrs[i], 4);
        std::memset(korva_now().mem + counter_addrs[i], 0, 4);
    }
    return c;
}

void counters_put_back(const counters_aside_t &c)
{
    for (int i = 0; i < 3; ++i)
        std::memcpy(korva_now().mem + counter_addrs[i], c.bytes[i], 4);
}

uint64_t hash_bytes(uint64_t h, const uint8_t *p, uint32_t n)
{
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h, w);
    }
    for (; n; --n)
        h = mix(h, *p++);
    return h;
}

// The registers and the shadow, laid out as the head of a state copy.
constexpr uint32_t REGS_SIZE = 19 * 4;
void regs_image(uint8_t *to)
{
    reg68_t r;
    KORVA_get_registers(&r);
    std::memcpy(to, &r, REGS_SIZE);
}
constexpr uint32_t HEAD_SIZE = REGS_SIZE + sizeof song_watch_t::shadow;
static_assert(sizeof(reg68_t) == REGS_SIZE);

}   // namespace

void song_watch_start()
{
    song_watch_stop();
    song_watch_t &w = plyr_now().watch;
    std::memset(w.shadow, 0, sizeof w.shadow);
    std::memset(w.touched, 0, sizeof w.touched);
    w.ym_select = 0;
    w.writes = 0;
    KORVA_set_io_watch(watch);
    w.watching = true;
}

void song_watch_stop()
{
    song_watch_t &w = plyr_now().watch;
    if (!w.watching)
        return;
    KORVA_set_io_watch(nullptr);
    w.watching = false;
}

uint64_t song_watch_pass_writes()
{
    song_watch_t &w = plyr_now().watch;
    uint64_t h = w.writes;
    w.writes = 0;
    return h;
}

uint64_t song_state_hash(const uint32_t *blocks, uint32_t count)
{
    uint8_t regs[REGS_SIZE];
    regs_image(regs);
    uint64_t h = hash_bytes(0x243F6A8885A308D3ull, regs, REGS_SIZE);
    const song_watch_t &w = plyr_now().watch;
    for (unsigned p = 0; p < 256; ++p)
        if (w.touched[p])
            h = hash_bytes(mix(h, p), w.shadow[p], 256);
    counters_aside_t aside = counters_put_aside();
    for (uint32_t i = 0; i < count; ++i)
        h = hash_bytes(mix(h, blocks[i]), korva_now().mem + size_t(blocks[i]) * SONG_BLOCK, SONG_BLOCK);
    counters_put_back(aside);
    return h;
}

uint32_t song_state_size() { return HEAD_SIZE + korva_now().memsize; }

void song_state_copy(uint8_t *to)
{
    regs_image(to);
    const song_watch_t &w = plyr_now().watch;
    std::memcpy(to + REGS_SIZE, w.shadow, sizeof w.shadow);
    counters_aside_t aside = counters_put_aside();
    std::memcpy(to + HEAD_SIZE, korva_now().mem, korva_now().memsize);
    counters_put_back(aside);
}

bool song_state_equal(const uint8_t *copy)
{
    uint8_t regs[REGS_SIZE];
    regs_image(regs);
    const song_watch_t &w = plyr_now().watch;
    if (std::memcmp(regs, copy, REGS_SIZE) != 0 || std::memcmp(w.shadow, copy + REGS_SIZE, sizeof w.shadow) != 0)
        return false;
    counters_aside_t aside = counters_put_aside();
    bool same = std::memcmp(korva_now().mem, copy + HEAD_SIZE, korva_now().memsize) == 0;
    counters_put_back(aside);
    return same;
}

uint32_t song_state_blocks() { return korva_now().memsize / SONG_BLOCK; }

void song_state_mark_differing(const uint8_t *copy, uint8_t *marks)
{
    counters_aside_t aside = counters_put_aside();
    const uint8_t *mem = copy + HEAD_SIZE;
    for (uint32_t b = 0; b < song_state_blocks(); ++b) {
        size_t at = size_t(b) * SONG_BLOCK;
        if (std::memcmp(korva_now().mem + at, mem + at, SONG_BLOCK) != 0)
            marks[b] = 1;
    }
    counters_put_back(aside);
}

}   // namespace vexa
