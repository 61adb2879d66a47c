// Amiga Paula plug-in and block renderer.
//
// Positions are 19.13 fixed-point byte addresses: the integer part addresses the 512 KB of
// 68000 memory. A voice plays the window latched when it was started; when it runs out it
// reloads whatever window the registers hold then (the Amiga loop idiom).
#include "chips/paula.h"

#include <cstring>
#include <initializer_list>

#include "chips/internal/chip_set.h"
#include "chips/paula/paula_state.h"

namespace vexa {

namespace {

// Register offsets within the custom-chip page.
constexpr uint32_t REG_DMACONR = 0x02;
constexpr uint32_t REG_VHPOSR = 0x06;   // high byte doubles as a read counter
constexpr uint32_t REG_ADKCONR = 0x10;
constexpr uint32_t REG_INTENAR = 0x1C;
constexpr uint32_t REG_INTREQR = 0x1E;
constexpr uint32_t REG_DMACON = 0x96;
constexpr uint32_t REG_INTENA = 0x9A;
constexpr uint32_t REG_INTREQ = 0x9C;
constexpr uint32_t REG_ADKCON = 0x9E;
constexpr uint32_t REG_AUD0 = 0xA0;   // voice k's block at 0xA0 + 16 k
// Offsets within a voice block.
constexpr uint32_t AUD_LC = 0, AUD_LEN = 4, AUD_PER = 6, AUD_VOL = 9, AUD_DAT = 10;

constexpr uint32_t DMAF_MASTER = 0x0200;
constexpr uint32_t INTF_MASTER = 0x4000;
constexpr uint32_t INTF_AUD0 = 0x0080;   // voice k's audio interrupt is bit 7 + k
constexpr uint32_t SET_CLR = 0x8000;

constexpr int VOICES = PAULA_VOICE_COUNT;
constexpr int FRAC_BITS = 13;
constexpr uint32_t FRAC_ONE = 1u << FRAC_BITS;
constexpr uint64_t CLOCK_FIX = 3579610ull << FRAC_BITS;   // chip clock in 19.13

// Multiplier per clamped volume 0..64 (not linear); applied as (sample * mult) >> 9.
constexpr int32_t volume_table[65] = {
    0,     1772,  3230,  4584,  5886,  7189,  8352,  9608,  10725, 11972, 13099, 14190, 15372,
    16487, 17506, 18589, 19739, 20751, 21815, 22933, 23869, 24843, 25857, 26912, 28011, 28864,
    30042, 30957, 31899, 32871, 33872, 34903, 35966, 36693, 37810, 38962, 39749, 40552, 41787,
    42631, 43492, 44371, 45267, 46182, 47115, 48067, 49038, 50028, 51039, 52070, 53122, 53656,
    54740, 55846, 56407, 57546, 58125, 59299, 59895, 61105, 61719, 62966, 63599, 64883, 65536,
};

// A sample window as the registers give it.
struct window_t {
    uint32_t start;
    uint32_t len;
    uint32_t end;   // start + len modulo 2^32: below start when it runs past the top
};

uint32_t image_word(const paula_t &paula, uint32_t off)
{
    return (uint32_t{paula.image[off & 0xFFu]} << 8) | paula.image[(off + 1) & 0xFFu];
}

uint8_t *voice_regs(paula_t &paula, int k) { return paula.image + REG_AUD0 + 16 * k; }

uint32_t voice_word(const paula_t &paula, int k, uint32_t reg) { return image_word(paula, REG_AUD0 + 16 * k + reg); }

window_t register_window(const paula_t &paula, int k)
{
    const uint32_t lc = (voice_word(paula, k, AUD_LC) << 16) | voice_word(paula, k, AUD_LC + 2);
    const uint32_t len = voice_word(paula, k, AUD_LEN);
    window_t w;
    w.start = (lc & 0x7FFFEu) << FRAC_BITS;
    w.len = len ? len << (FRAC_BITS + 1) : 0x40000000u;
    w.end = w.start + w.len;
    return w;
}

void voice_start(paula_t &paula, int k)
{
    const window_t w = register_window(paula, k);
    paula.voice[k] = {w.start, w.start, w.end};
}

// Voices whose DMA runs: their DMACON bit and the master bit are both set.
uint32_t active_voices(uint32_t dmacon) { return (dmacon & DMAF_MASTER) ? dmacon & 0xFu : 0; }

uint32_t enabled_audio_ints(const paula_t &paula)
{
    return (paula.intena & INTF_MASTER) ? paula.intena & (0xFu * INTF_AUD0) : 0;
}

// Bit 15 set: OR in the other bits; clear: clear them.
uint32_t set_clear(uint32_t reg, uint32_t value) { return (value & SET_CLR) ? (reg | value) & 0x7FFFu : reg & ~value; }

void dmacon_write(paula_t &paula, uint32_t value)
{
    const uint32_t old = active_voices(paula.dmacon);
    paula.dmacon = set_clear(paula.dmacon, value);
    const uint32_t started = active_voices(paula.dmacon) & ~old;
    for (int k = 0; k < VOICES; ++k)
        if (started & (1u << k))
            voice_start(paula, k);
}

void intena_write(paula_t &paula, uint32_t value) { paula.intena = set_clear(paula.intena, value); }

// Setting a voice's audio request restarts it unless that interrupt is enabled and not yet
// pending. Bit 15 is never visible, so it is not kept.
void intreq_write(paula_t &paula, uint32_t value)
{
    if (!(value & SET_CLR)) {
        paula.intreq &= ~value;
        return;
    }
    const uint32_t restart = value & (~enabled_audio_ints(paula) | paula.intreq);
    for (int k = 0; k < VOICES; ++k)
        if (restart & (INTF_AUD0 << k))
            voice_start(paula, k);
    paula.intreq = (paula.intreq | value) & 0x7FFFu;
}

void adkcon_write(paula_t &paula, uint32_t value) { paula.adkcon = set_clear(paula.adkcon, value); }

// The control registers: where they read back, where they are written, the register in
// the chip's state, and the write rule.
struct control_t {
    uint32_t read_at;
    uint32_t write_at;
    uint32_t paula_t::*reg;
    void (*write)(paula_t &paula, uint32_t value);
};

const control_t controls[] = {
    {REG_DMACONR, REG_DMACON, &paula_t::dmacon, dmacon_write},
    {REG_ADKCONR, REG_ADKCON, &paula_t::adkcon, adkcon_write},
    {REG_INTENAR, REG_INTENA, &paula_t::intena, intena_write},
    {REG_INTREQR, REG_INTREQ, &paula_t::intreq, intreq_write},
};

uint32_t paula_r_byte(uint32_t addr, uint32_t)
{
    paula_t &paula = paula_now();
    const uint32_t off = addr & 0xFFu;
    if (off == REG_VHPOSR)
        return paula.image[REG_VHPOSR]++;
    for (const control_t &c : controls) {
        paula.image[c.read_at] = static_cast<uint8_t>((paula.*c.reg >> 8) & 0x7Fu);
        paula.image[c.read_at + 1] = static_cast<uint8_t>(paula.*c.reg);
    }
    return paula.image[off];
}

uint32_t paula_r_word(uint32_t addr, uint32_t)
{
    const paula_t &paula = paula_now();
    const uint32_t off = addr & 0xFFu;
    for (const control_t &c : controls)
        if (c.read_at == off)
            return paula.*c.reg & 0x7FFFu;
    return image_word(paula, off);
}

void paula_w_byte(uint32_t addr, uint32_t value, uint32_t)
{
    paula_now().image[addr & 0xFFu] = static_cast<uint8_t>(value);
}

void paula_w_word(uint32_t addr, uint32_t value, uint32_t)
{
    paula_t &paula = paula_now();
    const uint32_t off = addr & 0xFFu;
    value &= 0xFFFFu;
    paula.image[off] = static_cast<uint8_t>(value >> 8);
    paula.image[(off + 1) & 0xFFu] = static_cast<uint8_t>(value);
    for (const control_t &c : controls)
        if (c.write_at == off)
            c.write(paula, value);
}

void paula_reset_slot(void) { paula_reset(); }

// Moves a position that ran past `end` into the register window, keeping the overshoot
// modulo the window length.
uint64_t reload(uint64_t pos, uint32_t end, const window_t &w) { return w.start + (pos - end) % w.len; }

// A voice's value added into one half of a frame by a plain add: paula_mix adds the left
// voices first and clears what they carried into the upper half before the right ones add
// there, whose carry leaves the word.
template <int SHIFT> uint32_t add_to_half(uint32_t frame, uint32_t o) { return frame + (o << SHIFT); }

// How many of the next `left` frames from pos on have their next sample's position below
// the window's end (pos + one sample < end is enough, and keeps every sum in 32 bits): those
// neither reload nor take the loop point.
int clear_frames(uint64_t pos, uint32_t end, uint32_t step, int left)
{
    if (pos + FRAC_ONE >= end)
        return 0;
    if (step == 0)
        return left;
    const uint64_t m = (end - FRAC_ONE - 1 - pos) / step + 1;
    return m < uint64_t(left) ? int(m) : left;
}

// Adds voice k's block into one half of the frames (SHIFT 0 left, 16 right).
// The position is kept in 64 bits during the block so that a large step near the top of
// memory cannot wrap to address 0; after any reload it is back below the window's end.
template <int SHIFT>
void render_voice(paula_t &paula, uint32_t muted, int k, uint32_t *buffer, const uint8_t *mem, int count)
{
    uint8_t *regs = voice_regs(paula, k);
    const uint32_t vol = regs[AUD_VOL] & 0x7Fu;
    const int32_t mult = (muted >> k & 1) ? 0 : volume_table[vol > 64 ? 64 : vol];
    const uint32_t per = voice_word(paula, k, AUD_PER);
    const uint32_t step = paula.step_base / (per ? per : 1);

    const window_t w = register_window(paula, k);
    paula_voice_t &v = paula.voice[k];
    if (w.end < w.start || v.end < v.pos)
        return;   // a window past the top of memory stays silent

    uint64_t pos = v.pos;
    uint32_t end = v.end;
    bool reloaded = false;
    int32_t a = 0;
    // The sample at pos and the next one, interpolated and scaled into the frame.
    const auto put = [&](int n, uint32_t i, uint32_t j) {
        const uint32_t f = static_cast<uint32_t>(pos) & (FRAC_ONE - 1);
        a = static_cast<int8_t>(mem[i]);
        const int32_t b = static_cast<int8_t>(mem[j]);
        // a x (1 - f) + b x f as a + (b - a) x f: a x FRAC_ONE has no fraction, so the shift
        // floors the same sum with one multiply less.
        const int32_t s = a + (((b - a) * static_cast<int32_t>(f)) >> FRAC_BITS);
        buffer[n] = add_to_half<SHIFT>(buffer[n], static_cast<uint32_t>((s * mult) >> 9));
        pos += step;
    };
    for (int n = 0; n < count;) {
        // The frames whose next sample is still inside the window need neither check below:
        // counted once, most of a block goes without them.
        for (int m = clear_frames(pos, end, step, count - n); m > 0; --m, ++n) {
            const uint32_t i = static_cast<uint32_t>(pos >> FRAC_BITS);
            put(n, i, i + 1);
        }
        if (n == count)
            break;
        if (pos >= end) {
            pos = reload(pos, end, w);
            end = w.end;
            reloaded = true;
        }
        const uint32_t i = static_cast<uint32_t>(pos >> FRAC_BITS);
        uint32_t j = i + 1;
        if ((j << FRAC_BITS) >= end)
            j = w.start >> FRAC_BITS;   // past the window: the loop point
        put(n++, i, j);
    }
    if (pos >= end) {
        pos = reload(pos, end, w);
        end = w.end;
        reloaded = true;
    }
    regs[AUD_DAT] = static_cast<uint8_t>(a);
    v.pos = static_cast<uint32_t>(pos);
    if (reloaded) {
        v.start = w.start;
        v.end = end;
    }
}

}   // namespace

io_plugin_t paula_io = {
    "AMIGA Paula",     0xFFDFF000u,           0xFFDFF0DFu,      paula_r_byte, paula_r_word,
    nullptr,           paula_w_byte,          paula_w_word,     nullptr,      KORVA_no_interrupt,
    KORVA_no_next_int, KORVA_no_adjust_cycle, paula_reset_slot,
};

int paula_reset(void)
{
    paula_t &paula = paula_now();
    std::memset(paula.image, 0, sizeof paula.image);
    for (paula_voice_t &v : paula.voice)
        v = {0, 0, 2};
    paula.dmacon = DMAF_MASTER;
    paula.intena = INTF_MASTER;
    paula.intreq = 0;
    paula.adkcon = 0;
    return 0;
}

int paula_init(void)
{
    paula_reset();
    if (paula_now().rate == 0)
        paula_sampling_rate(CHIP_RATE_DEFAULT);
    return 0;
}

uint32_t paula_sampling_rate(uint32_t rate)
{
    paula_t &paula = paula_now();
    if (rate == 0)
        return paula.rate;
    paula.rate = chip_rate_clamp(rate);
    paula.step_base = static_cast<uint32_t>(CLOCK_FIX / paula.rate);
    return paula.rate;
}

void paula_mix(uint32_t *buffer, const uint8_t *memory, int count)
{
    if (count <= 0 || !buffer)
        return;
    paula_t &paula = paula_now();
    const uint32_t muted = mutes_now().paula;
    std::memset(buffer, 0, sizeof *buffer * static_cast<size_t>(count));
    const uint32_t active = memory ? active_voices(paula.dmacon) : 0;
    // Voices 0 and 3 left, 1 and 2 right, as the Amiga wires them. Each half is a sum modulo
    // 2^16, so the order of the voices does not matter: the left ones first, with plain adds,
    // then their carries cleared out of the upper half once, then the right ones.
    for (int k : {0, 3})
        if (active & (1u << k))
            render_voice<0>(paula, muted, k, buffer, memory, count);
    if (active & 9u)
        for (int n = 0; n < count; ++n)
            buffer[n] &= 0xFFFFu;
    for (int k : {1, 2})
        if (active & (1u << k))
            render_voice<16>(paula, muted, k, buffer, memory, count);
    paula.image[REG_VHPOSR] = 0;
}

}   // namespace vexa
