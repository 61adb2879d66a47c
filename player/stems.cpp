// Stems: each voice of the track through chips of its own. The YM-2149 of each voice hears
// every register write, reset and new pass the machine's hears, at the same cycle, with the
// other channels muted; the DMA sound and Paula render from memory and registers whose
// state does not depend on what is muted, so each voice's chips take the machine's state of
// those at every pass, just before the machine mixes it, and mix it with their own mutes.
// So every stem is what a render with only that voice heard gives, from one run of the 68000.
#include "player/plyr_stems.h"

#include <cstdlib>
#include <cstring>

#include "chips/chip_state.h"
#include "chips/microwire.h"
#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "files/vexa_msg.h"
#include "player/internal/chips.h"
#include "player/internal/machine_state.h"
#include "player/internal/stems.h"

namespace vexa {

namespace {

constexpr int SETS = 4;   // YM-2149 A, B, C and the DMA sound, or Paula's four voices

enum set_kind_t { SET_YM, SET_DMA, SET_PAULA };

// A voice's chips and the stems they give.
struct stem_set_t {
    chips_t *chips;
    set_kind_t kind;
    int index;   // the YM-2149 channel or the Paula voice
};

}   // namespace

struct stems_t {
    bool enabled;
    bool live;   // the playing track started with stems on
    int32_t hwflags;
    int nsets;
    stem_set_t set[SETS];
    chips_t *pool[SETS];
    uint32_t present, heard;
    int pass_frames;
    int16_t *cursor[PLYR_STEMS];   // the host's buffers during plyr_process_stems, else null
    bool taking;
    int16_t frames[PLYR_STEMS][MIX_BUFFER_FRAMES];
};

namespace {

stems_t *stems_now() { return plyr_now().stems; }

// f() on each voice's chips that hears the YM-2149, the machine's chips bound again after.
template <typename F> void each_ym_set(F f)
{
    stems_t *s = stems_now();
    if (!s || !s->live)
        return;
    for (int i = 0; i < s->nsets; ++i) {
        if (s->set[i].kind == SET_PAULA)
            continue;
        chips_t *was = chips_bind(s->set[i].chips);
        f();
        chips_bind(was);
    }
}

void ym_w_byte(uint32_t addr, uint32_t value, uint32_t cycle)
{
    ym_io.w_byte(addr, value, cycle);
    each_ym_set([&] { ym_io.w_byte(addr, value, cycle); });
}

void ym_w_word(uint32_t addr, uint32_t value, uint32_t cycle)
{
    ym_io.w_word(addr, value, cycle);
    each_ym_set([&] { ym_io.w_word(addr, value, cycle); });
}

void ym_adjust(uint32_t cycles)
{
    ym_io.adjust_cycle(cycles);
    each_ym_set([&] { ym_io.adjust_cycle(cycles); });
}

void ym_reset_all(void)
{
    ym_io.reset();
    each_ym_set([] { ym_io.reset(); });
}

// Only the voice is heard: the YM-2149's other channels, the DMA sound and Paula's other
// voices muted. The voice's chips start from the machine's (`machine`).
void add_set(stems_t &s, const chips_t *machine, set_kind_t kind, int index)
{
    stem_set_t &set = s.set[s.nsets];
    set = {s.pool[s.nsets], kind, index};
    ++s.nsets;
    const uint32_t ym = kind == SET_YM ? ~(1u << index) & 7u : 7u;
    const uint32_t paula = kind == SET_PAULA ? ~(1u << index) & 0xFu : 0xFu;
    chips_voice_start(set.chips, machine, ym, paula, kind != SET_DMA);
}

// The machine's chips: those bound.
const chips_t *machine_chips()
{
    chips_t *machine = chips_bind(nullptr);
    chips_bind(machine);
    return machine;
}

int16_t side(uint32_t frame, bool right) { return int16_t(uint16_t(right ? frame >> 16 : frame)); }

void mark_heard(stems_t &s, int stem, const int16_t *v, int n)
{
    if (s.heard >> stem & 1)
        return;
    for (int i = 0; i < n; ++i) {
        if (v[i] >= PLYR_STEM_HEARD || v[i] <= -PLYR_STEM_HEARD) {
            s.heard |= 1u << stem;
            return;
        }
    }
}

// A voice's stereo frames into its stems: a YM-2149 channel as the mean of the two sides
// (alike unless the STE's mixer sets them apart), the DMA sound's two sides, a Paula voice's
// own side.
void take_frames(stems_t &s, const stem_set_t &set, const uint32_t *f, int n)
{
    int16_t *a = nullptr, *b = nullptr;
    switch (set.kind) {
    case SET_YM:
        a = s.frames[PLYR_STEM_YM_A + set.index];
        for (int i = 0; i < n; ++i)
            a[i] = int16_t((int32_t(side(f[i], false)) + side(f[i], true)) >> 1);
        mark_heard(s, PLYR_STEM_YM_A + set.index, a, n);
        return;
    case SET_DMA:
        a = s.frames[PLYR_STEM_DMA_L];
        b = s.frames[PLYR_STEM_DMA_R];
        for (int i = 0; i < n; ++i) {
            a[i] = side(f[i], false);
            b[i] = side(f[i], true);
        }
        mark_heard(s, PLYR_STEM_DMA_L, a, n);
        mark_heard(s, PLYR_STEM_DMA_R, b, n);
        return;
    case SET_PAULA: break;
    }
    const bool right = set.index == 1 || set.index == 2;   // voices 0 and 3 play left
    a = s.frames[PLYR_STEM_PAULA_0 + set.index];
    for (int i = 0; i < n; ++i)
        a[i] = side(f[i], right);
    mark_heard(s, PLYR_STEM_PAULA_0 + set.index, a, n);
}

}   // namespace

void stems_free(void)
{
    stems_t *&s = plyr_now().stems;
    if (!s)
        return;
    for (chips_t *c : s->pool)
        chips_free(c);
    std::free(s);
    s = nullptr;
}

bool stems_set_enabled(bool on)
{
    stems_t *s = stems_now();
    if (!s)
        return false;
    const bool was = s->enabled;
    s->enabled = on;
    s->live = s->live && on;
    return was;
}

void stems_plug(int32_t hwflags)
{
    stems_t *s = stems_now();
    if (!s)
        return;
    s->live = s->enabled;
    s->hwflags = hwflags;
    s->nsets = 0;
    s->present = s->heard = 0;
    s->pass_frames = 0;
    if (!s->live)
        return;
    // Paula music plays alone (player/chips.cpp); else the YM-2149 and the STE's DMA sound.
    const chips_t *machine = machine_chips();
    if (hwflags & VEXA_HW_PAULA) {
        for (int k = 0; k < 4; ++k)
            add_set(*s, machine, SET_PAULA, k);
        s->present = 0xFu << PLYR_STEM_PAULA_0;
        return;
    }
    if (hwflags & VEXA_HW_YM) {
        for (int ch = 0; ch < 3; ++ch)
            add_set(*s, machine, SET_YM, ch);
        s->present |= 7u << PLYR_STEM_YM_A;
    }
    if (hwflags & VEXA_HW_STE) {
        add_set(*s, machine, SET_DMA, 0);
        s->present |= 3u << PLYR_STEM_DMA_L;
    }
}

namespace {

// ym_io, with its writes, resets and new passes handed on; made once for every machine.
io_plugin_t make_ym_stems_io()
{
    io_plugin_t io = ym_io;
    io.w_byte = ym_w_byte;
    io.w_word = ym_w_word;
    io.adjust_cycle = ym_adjust;
    io.reset = ym_reset_all;
    return io;
}

}   // namespace

const io_plugin_t *stems_io(const io_plugin_t *io)
{
    static const io_plugin_t ym_stems_io = make_ym_stems_io();
    const stems_t *s = stems_now();
    return io == &ym_io && s && s->live ? &ym_stems_io : io;
}

void stems_set_rate(uint32_t rate)
{
    each_ym_set([rate] { ym_sampling_rate(rate); });
}

void stems_mix(const plyr_t *p, uint32_t cycles)
{
    stems_t *s = stems_now();
    if (!s || !s->live)
        return;
    const chips_t *machine = machine_chips();
    int n = 0;
    for (int i = 0; i < s->nsets; ++i) {
        const stem_set_t &set = s->set[i];
        chips_voice_follow(set.chips, machine);
        chips_t *was = chips_bind(set.chips);
        n = plyr_chips_mix(p, mix_buffer_get(), cycles);
        take_frames(*s, set, mix_buffer_get(), n);
        chips_bind(was);
        // The first voice has told how many frames the pass makes: the machine's DMA sound
        // renders them now, so that the other voices take them made.
        if (i == 0 && (s->hwflags & VEXA_HW_STE))
            mw_mix_prepare(p->mem68, n);
    }
    s->pass_frames = n;
}

void stems_take(const uint32_t *pos, int count)
{
    stems_t *s = stems_now();
    if (!s || !s->taking)
        return;
    const int at = int(pos - mix_buffer_get());
    const bool have = s->live && at >= 0 && at + count <= s->pass_frames;
    for (int k = 0; k < PLYR_STEMS; ++k) {
        int16_t *&out = s->cursor[k];
        if (!out)
            continue;
        if (have && (s->present >> k & 1))
            std::memcpy(out, s->frames[k] + at, size_t(count) * sizeof *out);
        else
            std::memset(out, 0, size_t(count) * sizeof *out);
        out += count;
    }
}

}   // namespace vexa

using namespace vexa;

const char *plyr_stem_name(int stem)
{
    static const char *const names[PLYR_STEMS] = {"ym-a",    "ym-b",    "ym-c",    "dma-left", "dma-right",
                                                  "paula-0", "paula-1", "paula-2", "paula-3"};
    return stem < 0 || stem >= PLYR_STEMS ? nullptr : names[stem];
}

int plyr_stems_enable(plyr_t *plyr, int on)
{
    if (!plyr)
        return -1;
    stems_t *&s = plyr_now().stems;
    if (!s && on) {
        s = static_cast<stems_t *>(std::calloc(1, sizeof(stems_t)));
        for (int i = 0; s && i < SETS; ++i) {
            s->pool[i] = chips_new();
            if (!s->pool[i]) {
                stems_free();
                return VEXAerror_add("no host memory for the stems");
            }
        }
        if (!s)
            return VEXAerror_add("no host memory for the stems");
    }
    stems_set_enabled(on != 0);   // off: at once, the voices' chips left behind
    return 0;
}

int plyr_stems_live(const plyr_t *plyr)
{
    const stems_t *s = plyr ? stems_now() : nullptr;
    return s && s->live && plyr->cur_music ? 1 : 0;
}

int plyr_process_stems(plyr_t *plyr, uint32_t *buffer, int16_t *const stems[PLYR_STEMS], int count)
{
    stems_t *s = stems_now();
    if (!stems || !s || count <= 0) {
        // Nothing made: whatever frames come, their stems are silence.
        for (int k = 0; stems && k < PLYR_STEMS && count > 0; ++k)
            if (stems[k])
                std::memset(stems[k], 0, size_t(count) * sizeof(int16_t));
        return plyr_process(plyr, buffer, count);
    }
    std::memcpy(s->cursor, stems, sizeof s->cursor);
    s->taking = true;
    const int r = plyr_process(plyr, buffer, count);
    s->taking = false;
    return r;
}

uint32_t plyr_stems_present(const plyr_t *plyr)
{
    const stems_t *s = plyr ? stems_now() : nullptr;
    return s && s->live ? s->present : 0;
}

uint32_t plyr_stems_heard(const plyr_t *plyr)
{
    const stems_t *s = plyr ? stems_now() : nullptr;
    return s && s->live ? s->heard : 0;
}

const int16_t *plyr_stems_pass(const plyr_t *plyr, int stem, int *pass_frames)
{
    const stems_t *s = plyr ? stems_now() : nullptr;
    if (pass_frames)
        *pass_frames = s && s->live ? s->pass_frames : 0;
    if (!s || !s->live || stem < 0 || stem >= PLYR_STEMS || !(s->present >> stem & 1))
        return nullptr;
    return s->frames[stem];
}
