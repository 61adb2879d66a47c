// YM-2149 register writes. A write takes effect at its own cycle: the sound is made up to
// that cycle, the generators are brought there, and then the register changes. So every
// write of a pass is heard, however many there are, and a read returns the last value
// written.
#include "chips/voice_mute.h"
#include "chips/ym2149/ym_state.h"
#include "chips/ym2149/ym_steps.h"

namespace vexa {

// A channel whose square wave (clock / 2 / half period Hz) is at or above half the output
// rate is heard as its average: nothing of it lies below the Nyquist frequency.
void ym_tone_update_high(ym_t &ym, int ch)
{
    ym.tone[ch].high = uint64_t(ym.tone[ch].period) * ym.rate <= ym_chip_hz(ym);
}

namespace {

// What is heard, from the channel bits of the mixing.
void mixing_heard(ym_mixing_t &m)
{
    const uint32_t averaged = m.tones & m.audible & m.high;
    m.averaged = YM_SPREAD[averaged];
    m.averaged_ch = averaged;
    m.tone_heard = m.tones & m.audible & ~averaged;
    m.noise_heard = (m.noises & m.audible) != 0;
}

// After what is heard has changed: the generators heard from t on are brought there, and
// the next change must be worked out again.
void heard_changed(ym_t &ym, int64_t t, uint32_t tone_before, bool env_before, bool noise_before)
{
    const ym_mixing_t &m = ym.mixing;
    if (m.tone_heard == tone_before && m.env_heard == env_before && m.noise_heard == noise_before)
        return;
    for (int ch = 0; ch < 3; ++ch) {
        if ((m.tone_heard & ~tone_before) & (1u << ch))
            ym_tone_sync(ym, ch, t);
    }
    if (m.env_heard && !env_before)
        ym_env_sync(ym, t);
    if (m.noise_heard && !noise_before)
        ym_noise_sync(ym, t);
    ym.next_change = YM_UNKNOWN;
}

// The mixer's part of the mixing, from R7.
void mixer_bits(ym_mixing_t &m, uint32_t r7)
{
    const uint32_t tones = ~r7 & 7, noises = (~r7 >> 3) & 7;
    m.tone_off = YM_SPREAD[~tones & 7];
    m.noise_off = YM_SPREAD[~noises & 7];
    m.tones = uint8_t(tones);
    m.noises = uint8_t(noises);
}

// What is heard worked out again from the channel bits, after one of them was set at t.
void bits_changed_at(ym_t &ym, int64_t t)
{
    ym_mixing_t &m = ym.mixing;
    const uint32_t tone_before = m.tone_heard;
    const bool noise_before = m.noise_heard;
    mixing_heard(m);
    heard_changed(ym, t, tone_before, m.env_heard, noise_before);
}

}   // namespace

void ym_mixing_update(ym_t &ym)
{
    const uint32_t muted = mutes_now().ym;
    uint32_t env = 0, audible = 0, fixed = 0, high = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t bit = 1u << ch;
        const uint32_t level = (muted & bit) ? 0 : ym.reg[8 + ch];   // a muted channel is heard at 0
        if (level & 0x10) {
            env |= bit;
        } else {
            fixed |= ym_fixed_code(level) << (YM_CHAN_BITS * (2 - ch));
        }
        if (level & 0x1F)
            audible |= bit;
        if (ym.tone[ch].high)
            high |= bit;
    }
    ym_mixing_t &m = ym.mixing;
    mixer_bits(m, ym.reg[7]);
    m.env_sel = YM_SPREAD[env];
    m.fixed = fixed;
    m.env_heard = env != 0;
    m.high = uint8_t(high);
    m.audible = uint8_t(audible);
    mixing_heard(m);
}

// A channel heard as its average takes the mean of the levels with its gate open and closed:
// the mean over every subset of those channels closed, 2^n of them, so the division is a
// shift.
int32_t ym_level_averaged(const ym_t &ym, uint32_t noise_word)
{
    const ym_mixing_t &m = ym.mixing;
    const uint32_t levels = (m.env_sel & (ym_env_level(ym) * YM_CHAN_EACH)) | m.fixed;
    const uint32_t open = (ym.gates | m.tone_off | m.averaged) & noise_word & levels;
    const uint32_t bits = m.averaged_ch;
    uint32_t sum = 0, count = 0;
    for (uint32_t closed = bits;; closed = (closed - 1) & bits) {
        sum += uint32_t(ym_volume(open & ~YM_SPREAD[closed]));
        ++count;
        if (closed == 0)
            break;
    }
    return int32_t((sum + count / 2) >> __builtin_ctz(count));
}

// A generator nobody hears does not matter to the level, so it is only brought to the
// present when its period changes or when it is heard again.
// What is heard decides which changes come next.
void ym_mixing_update_at(ym_t &ym, int64_t t)
{
    const ym_mixing_t &m = ym.mixing;
    const uint32_t tone_before = m.tone_heard;
    const bool env_before = m.env_heard, noise_before = m.noise_heard;
    ym_mixing_update(ym);
    heard_changed(ym, t, tone_before, env_before, noise_before);
}

namespace {

// A level register written with the channel's kind kept (a fixed level, the envelope, or
// muted) moves only the channel's fixed code and whether it is heard at all; the other
// registers' part of the mixing stays as it is. A sample replay's writes are nearly all of
// this kind, so they skip the whole mixing update. Returns false where it must be made.
bool level_kept(ym_t &ym, int ch, uint32_t before, uint32_t after, int64_t t)
{
    if (mutes_now().ym >> ch & 1)
        return true;   // heard at 0 either way
    if ((before ^ after) & 0x10)
        return false;
    if (before & 0x10)
        return true;   // the envelope either way
    ym_mixing_t &m = ym.mixing;
    const int shift = YM_CHAN_BITS * (2 - ch);
    m.fixed = (m.fixed & ~YM_CHAN[ch]) | ym_fixed_code(after) << shift;
    const uint32_t bit = 1u << ch;
    const uint32_t audible = (after & 0x0F) ? m.audible | bit : m.audible & ~bit;
    if (audible != m.audible) {
        m.audible = uint8_t(audible);
        bits_changed_at(ym, t);
    }
    return true;
}

// A period or R7 written: only their channel bits move (the whole update would work the
// levels' part out again as well).
void period_written(ym_t &ym, int ch, int64_t t)
{
    ym_mixing_t &m = ym.mixing;
    const uint32_t bit = 1u << ch;
    m.high = uint8_t(ym.tone[ch].high ? m.high | bit : m.high & ~bit);
    bits_changed_at(ym, t);
}
void mixer_written(ym_t &ym, int64_t t)
{
    mixer_bits(ym.mixing, ym.reg[7]);
    bits_changed_at(ym, t);
}

}   // namespace

void ym_write(ym_t &ym, uint8_t reg, uint8_t value, uint32_t cycle)
{
    if (reg > YM_REG_LAST)
        return;
    int64_t c = ym.base + cycle, t = ym_chip_time(ym, c);
    if (t < ym.now) {   // a stamp before the sound made so far moves no time back
        t = ym.now;
        c = ym_cpu_time_ceil(ym, t);
    }
    ym_run(ym, t);
    const uint8_t before = ym.reg[reg];
    if (reg == 13) {
        ym_env_restart(ym, value, t);   // every write restarts, even with the same shape
    } else {
        ym.reg[reg] = value;
    }
    if (reg <= 6 || reg >= 11)
        ym.next_change = YM_UNKNOWN;   // a period or the envelope
    if (reg <= 5) {
        ym_tone_sync(ym, reg >> 1, t);
        ym_tone_set_period(ym, reg >> 1, t);
        ym_tone_update_high(ym, reg >> 1);
        period_written(ym, reg >> 1, t);
    } else if (reg == 7) {
        mixer_written(ym, t);
    } else if (reg == 6) {
        ym_noise_sync(ym, t);
        ym_noise_set_period(ym, t);
    } else if (reg == 11 || reg == 12) {
        ym_env_sync(ym, t);
        ym_env_set_period(ym, t);
    }
    if (reg >= 8 && reg <= 10 && !level_kept(ym, reg - 8, before, value, t))
        ym_mixing_update_at(ym, t);
    ym_set_level_written(ym, c, t, ym_level_now(ym));
}

}   // namespace vexa
