// YM-2149 event loop: the changes of the generators that are heard, in time order, each
// turned into a step of the output level. A change that falls past the room of the output
// stage (a pass far longer than the mix buffer) is not made one by one: the generators are
// brought to the end at once and the level steps there. The loops work on the chip their
// caller holds, in a register.
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_step_add.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

void ym_change_hook_set(void (*hook)(int64_t cycle, int32_t level)) { ym_now().change_hook = hook; }

void ym_set_level(ym_t &ym, int64_t t, int32_t level)
{
    if (level == ym.level)
        return;
    const int32_t delta = level - ym.level;
    ym.level = level;
    ym_report_change(ym, t, level);
    if (t <= ym.out.limit) {
        ym_out_step(ym, t, delta);
    } else {
        ym_out_fold(ym, delta);
    }
}

// A write's own level step lies at its CPU cycle, between the chip's cycles, so that writes
// made faster than the chip's clock (a sample replay's levels) keep their timing.
void ym_set_level_written(ym_t &ym, int64_t c, int64_t t, int32_t level)
{
    if (level == ym.level)
        return;
    const int32_t delta = level - ym.level;
    ym.level = level;
    if (ym.change_hook)
        ym.change_hook(c, level);
    if (t <= ym.out.limit) {
        ym_out_step_cpu(ym, c, delta);
    } else {
        ym_out_fold(ym, delta);
    }
}

void ym_sync_all(ym_t &ym, int64_t t)
{
    for (int ch = 0; ch < 3; ++ch)
        ym_tone_sync(ym, ch, t);
    ym_env_sync(ym, t);
    ym_noise_sync(ym, t);
}

namespace {

enum { TONE_A, TONE_B, TONE_C, ENVELOPE, SOURCES };

// ym_set_level for a change that lies within the stage's room (the runs' changes lie before
// `stop`, at most the room's end), inline in the runs: a change is a call less.
inline __attribute__((always_inline)) void set_level_in_room(ym_t &ym, int64_t t, int32_t level)
{
    if (level == ym.level)
        return;
    const int32_t delta = level - ym.level;
    ym.level = level;
    ym_report_change(ym, t, level);
    ym_out_step(ym, t, delta);
}

int64_t earliest(const int64_t *ev)
{
    int64_t t = ev[0];
    for (int i = 1; i < SOURCES; ++i)
        t = ev[i] < t ? ev[i] : t;
    return t;
}

int64_t earliest_tone(const int64_t *ev)
{
    const int64_t ab = ev[TONE_A] < ev[TONE_B] ? ev[TONE_A] : ev[TONE_B];
    return ab < ev[TONE_C] ? ab : ev[TONE_C];
}

// A long run of noise adds its steps inline with the stage's grid in locals, once per vector
// width (WIDTH 4 or 8): the AVX2 width is taken from a function built for it (its add cannot
// be inlined into a baseline one); `INLINE` lets the run be built into either. Such a run costs
// a call and its set-up, more than it saves over a few changes: a short run calls the stage
// per change (WIDTH 0) where it is. A run watched by the tests' hook (HOOK) is a loop of its
// own, so that the call out it makes per change does not take the registers of the one that
// is not watched.
#define INLINE inline __attribute__((always_inline))
#if CHIPS_HAVE_AVX2
#define WIDE_TARGET __attribute__((target("avx2")))
#endif

template <int WIDTH> INLINE void run_step(ym_t &ym, ym_chip_steps_t &s, int64_t t, int32_t delta)
{
    if (WIDTH == 0) {
        ym_out_step(ym, t, delta);
        return;
    }
#if CHIPS_HAVE_AVX2
    if (WIDTH == 8) {
        ym_chip_step<8, ym_add_blend_8<true>>(s, t, delta);
        return;
    }
#endif
    ym_chip_step<4, ym_add_blend_4<true>>(s, t, delta);
}

// The noise's changes before `bound`, while nothing else changes: the level takes one of
// two values by bit 0 of the shift register, so each change is a step of the same size,
// up or down. All of them fit the output stage (bound is within its room). Returns the
// cycle of the next noise change.
template <int WIDTH, bool HOOK>
INLINE int64_t noise_steps(ym_t &ym, int64_t next, int64_t bound, int32_t open, int32_t closed)
{
    // The next change is always k advances on, and the register's next advance k - 1
    // before it (where it stood on entry too): so only `next` is carried round the loop.
    ym_noise_t g = ym.noise;
    ym_chip_steps_t s{};
    if (WIDTH != 0)
        s = ym_chip_steps_open(ym.out);
    int32_t now = ym.level;
    uint32_t k = ym_noise_to_change(g);
    for (; next < bound; next += int64_t(k) * g.period) {
        g.bits >>= k;
        g.known -= int(k);
        const int32_t level = (g.bits & 1) ? open : closed;
        if (HOOK)
            ym_report_change(ym, next, level);
        run_step<WIDTH>(ym, s, next, level - now);
        now = level;
        k = ym_noise_to_change(g);
    }
    if (WIDTH != 0)
        ym_chip_steps_close(s, ym.out);
    ym.level = now;
    g.next = next - int64_t(k - 1) * g.period;
    ym.noise = g;
    return next;
}

int64_t noise_steps_4(ym_t &ym, int64_t next, int64_t bound, int32_t open, int32_t closed)
{
    return ym.change_hook ? noise_steps<4, true>(ym, next, bound, open, closed)
                          : noise_steps<4, false>(ym, next, bound, open, closed);
}
#if CHIPS_HAVE_AVX2
WIDE_TARGET int64_t noise_steps_8(ym_t &ym, int64_t next, int64_t bound, int32_t open, int32_t closed)
{
    return ym.change_hook ? noise_steps<8, true>(ym, next, bound, open, closed)
                          : noise_steps<8, false>(ym, next, bound, open, closed);
}
#endif

// A run of noise this many of its periods long (about half as many changes) or longer is long.
constexpr int64_t NOISE_LONG_RUN = 16;

int64_t run_noise(ym_t &ym, int64_t next, int64_t bound)
{
    const int32_t open = ym_level_with(ym, YM_CHAN_ALL), closed = ym_level_with(ym, ym.mixing.noise_off);
    if (open == closed) {   // the noise is gated off where it is mixed in
        ym_noise_sync(ym, bound);
        return ym_noise_event(ym);
    }
    if (bound - next < NOISE_LONG_RUN * ym.noise.period)
        return noise_steps<0, true>(ym, next, bound, open, closed);
#if CHIPS_HAVE_AVX2
    if (ym.out.wide)
        return noise_steps_8(ym, next, bound, open, closed);
#endif
    return noise_steps_4(ym, next, bound, open, closed);
}

// The envelope's steps before `bound` on table indices fixed[i] + step x weight[i], the
// level the mean of the `count` (a power of two) levels looked up; ONE: count is 1. Its runs
// are mostly a few steps between a tone's flips: a step is called out per change here, which
// costs less than a run of its own with the stage's grid in registers would at its start.
template <bool ONE>
int64_t envelope_steps(ym_t &ym, int64_t next, int64_t bound, const uint32_t *fixed, const uint32_t *weight,
                       uint32_t count)
{
    const int shift = __builtin_ctz(count);
    for (; next < bound; next = ym_env_event(ym)) {
        ym_env_fire(ym, next);
        const uint32_t step = ym_env_level(ym);
        int32_t level = ym_volume_at(fixed[0] + step * weight[0]);
        if (!ONE) {
            uint32_t sum = uint32_t(level);
            for (uint32_t i = 1; i < count; ++i)
                sum += uint32_t(ym_volume_at(fixed[i] + step * weight[i]));
            level = int32_t((sum + count / 2) >> shift);
        }
        if (level == ym.level)
            continue;
        ym_report_change(ym, next, level);
        ym_out_step(ym, next, level - ym.level);
        ym.level = level;
    }
    return next;
}

// The envelope's steps before `bound`, while nothing else changes (a fast envelope steps
// every few chip steps, far more often than a tone flips): the gates and the noise stand
// still, so only the envelope's part of the channel word moves. All of the steps fit the
// output stage. Returns the cycle of the envelope's next event.
int64_t run_envelope(ym_t &ym, int64_t next, int64_t bound)
{
    const ym_mixing_t &m = ym.mixing;
    const uint32_t open = (ym.gates | m.tone_off | m.averaged) & ym_noise_word(ym);
    // The envelope's part of the table's index is its step times the weight of the
    // channels it opens. Channels heard as their average take the mean over each subset of
    // them closed (ym_level_averaged): one index base and weight per subset.
    uint32_t fixed[8], weight[8], count = 0;
    for (uint32_t closed = m.averaged_ch;; closed = (closed - 1) & m.averaged_ch) {
        const uint32_t heard = open & ~YM_SPREAD[closed];
        fixed[count] = ym_volume_index(heard & m.fixed);
        weight[count] = ym_volume_index(heard & m.env_sel & YM_CHAN_EACH);
        ++count;
        if (closed == 0)
            break;
    }
    if (count == 1)
        return envelope_steps<true>(ym, next, bound, fixed, weight, 1);
    return envelope_steps<false>(ym, next, bound, fixed, weight, count);
}

// Every change before `stop` when only tones are heard (no envelope, no noise, no channel
// heard as its average): the level is one of eight, by the gates, each looked up once.
// Returns the cycle of the next change.
int64_t run_tones(ym_t &ym, int64_t stop)
{
    const ym_mixing_t &m = ym.mixing;
    const uint32_t held = ym_noise_word(ym) & m.fixed;
    int32_t level_of[8];   // looked up at the gates' first use: a run between two writes is often short
    uint32_t looked_up = 0;
    int64_t ev[3];
    uint32_t gates = 0;
    for (int ch = 0; ch < 3; ++ch) {
        ev[ch] = (m.tone_heard >> ch & 1) ? ym.tone[ch].next : YM_NEVER;
        gates |= (ym.gates & YM_CHAN[ch]) ? 1u << ch : 0;
    }
    for (;;) {
        const int64_t t = earliest_tone(ev);
        if (t >= stop)
            break;
        for (int ch = 0; ch < 3; ++ch) {
            if (ev[ch] == t) {
                gates ^= 1u << ch;
                ev[ch] += ym.tone[ch].period;
            }
        }
        if (!(looked_up >> gates & 1)) {
            level_of[gates] = ym_volume((YM_SPREAD[gates] | m.tone_off) & held);
            looked_up |= 1u << gates;
        }
        set_level_in_room(ym, t, level_of[gates]);
    }
    ym.gates = YM_SPREAD[gates];
    for (int ch = 0; ch < 3; ++ch) {
        if (m.tone_heard >> ch & 1)
            ym.tone[ch].next = ev[ch];
    }
    return earliest_tone(ev);
}

// Every heard change before `stop`; changes that fall together make one step.
void run_events(ym_t &ym, int64_t stop)
{
    const ym_mixing_t &m = ym.mixing;
    if (!m.env_heard && !m.noise_heard && !m.averaged) {
        ym.next_change = run_tones(ym, stop);
        return;
    }
    int64_t ev[SOURCES];
    for (int ch = 0; ch < 3; ++ch)
        ev[ch] = (m.tone_heard >> ch & 1) ? ym.tone[ch].next : YM_NEVER;
    ev[ENVELOPE] = m.env_heard ? ym_env_event(ym) : YM_NEVER;
    int64_t noise = m.noise_heard ? ym_noise_event(ym) : YM_NEVER;
    for (;;) {
        int64_t t = earliest(ev);
        if (t == ev[ENVELOPE] && noise > t) {
            const int64_t others = earliest_tone(ev);
            int64_t bound = others < stop ? others : stop;
            bound = noise < bound ? noise : bound;
            ev[ENVELOPE] = run_envelope(ym, ev[ENVELOPE], bound);
            t = earliest(ev);
        }
        const int64_t bound = t < stop ? t : stop;
        if (noise < bound)
            noise = run_noise(ym, noise, bound);
        if (t >= stop)
            break;
        for (int ch = 0; ch < 3; ++ch) {
            if (ev[ch] == t) {
                ym.gates ^= YM_CHAN[ch];
                ev[ch] += ym.tone[ch].period;
            }
        }
        if (ev[ENVELOPE] == t) {
            ym_env_fire(ym, t);
            ev[ENVELOPE] = ym_env_event(ym);
        }
        if (noise == t) {
            ym_noise_fire(ym, t);
            noise = ym_noise_event(ym);
        }
        set_level_in_room(ym, t, ym_level_now(ym));
    }
    for (int ch = 0; ch < 3; ++ch) {
        if (m.tone_heard >> ch & 1)
            ym.tone[ch].next = ev[ch];
    }
    const int64_t t = earliest(ev);
    ym.next_change = noise < t ? noise : t;
}

}   // namespace

// Between two writes there is often no change at all (a sample replay writes the levels
// thousands of times a second): the next change is known from the last run.
void ym_run(ym_t &ym, int64_t end)
{
    if (end <= ym.now)
        return;
    const int64_t room = ym.out.limit + 1;
    const int64_t stop = end < room ? end : room;
    if (stop > ym.now && ym.next_change < stop)
        run_events(ym, stop);
    if (end > stop) {
        ym_sync_all(ym, end);
        ym_set_level(ym, end, ym_level_now(ym));
        ym.next_change = YM_UNKNOWN;
    }
    ym.now = end;
}

}   // namespace vexa
