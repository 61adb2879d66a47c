// Internal state of the YM-2149 emulation, shared by its units: registers and writes,
// the three generators, the event loop and the band-limited output stage. Each machine has
// its own (chips/internal/chip_set.h). The plug-in's slots and the face's calls take
// `ym_t &ym = ym_now();` once at their top and hand it to every unit they call, so that
// the event loop and the register writes keep it in a register.
//
// The chip keeps its own time: cycles of its master clock (`clock_hz`) from the last reset
// (64-bit, never rebased). The CPU's cycle stamps are converted to it exactly, the whole
// stamp from the reset at once, so no rounding adds up; the pass that the CPU is running
// starts at CPU cycle `ym.base`. The generators change on the chip's 8-cycle grid; a
// register write reaches them at the first chip cycle at or after its stamp, and its own
// step of the level sounds at the stamp itself. The output's sample grid is kept in CPU
// time, where the passes and the other chips count. Every change of the output level
// adds a band-limited step to the output, so the work follows the number of changes, and a
// generator that no channel hears is only brought up to date when it is heard again.
#pragma once
#include <cstdint>

#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "chips/ym2149/ym_volume_table.h"
#include "cpu/machine.h"

namespace vexa {

constexpr int YM_STEP_SHIFT = 3;   // the generators step every 8 chip cycles
constexpr int64_t YM_STEP_CYCLES = 1 << YM_STEP_SHIFT;
constexpr int YM_REG_LAST = 13;   // R14, R15 and above: dropped, read as 0
constexpr int64_t YM_NEVER = INT64_MAX;
constexpr int64_t YM_UNKNOWN = INT64_MIN;   // the next change must be worked out

// Channel words of three 6-bit codes: A in bits 12-17, B in 6-11, C in 0-5. The envelope's
// DAC step s is code s (0 to 31); a fixed 4-bit level n, which sits on step 2n + 1 but was
// measured on its own, is code 32 + n (level 0 is silent: code 0). A closed gate masks a
// channel's code to 0.
constexpr int YM_CHAN_BITS = 6;
constexpr uint32_t YM_CHAN_A = 0x3F000, YM_CHAN_B = 0x00FC0, YM_CHAN_C = 0x0003F;
constexpr uint32_t YM_CHAN[3] = {YM_CHAN_A, YM_CHAN_B, YM_CHAN_C};
constexpr uint32_t YM_CHAN_ALL = YM_CHAN_A | YM_CHAN_B | YM_CHAN_C;
constexpr uint32_t YM_CHAN_EACH = 0x01041;   // one step on every channel
// Channel bits (A in bit 0) spread to channel words.
constexpr uint32_t YM_SPREAD[8] = {
    0,          YM_CHAN_A, YM_CHAN_B, YM_CHAN_A | YM_CHAN_B, YM_CHAN_C, YM_CHAN_A | YM_CHAN_C, YM_CHAN_B | YM_CHAN_C,
    YM_CHAN_ALL};
// The code of a fixed 4-bit level.
constexpr uint32_t ym_fixed_code(uint32_t level) { return (level & 0x0F) ? YM_VOLUME_FIXED + (level & 0x0F) : 0; }

// Output samples the stage can hold: a whole mix buffer plus the tail of the last steps.
constexpr int YM_BLEP_TAPS = 24;
constexpr int YM_BLEP_PHASES = 64;
constexpr int YM_OUT_SIZE = MIX_BUFFER_FRAMES + 2 * YM_BLEP_TAPS;
// A step adds whole vectors of up to YM_BLEP_PAD samples from the one below it that is a
// multiple of their width: the table's rows have that many zero taps on either side, and
// `acc` as many samples past its end (which stay 0).
constexpr int YM_BLEP_PAD = 8;

// Output gain, x 2^15. The level reaches 32767 with all three channels at 15; band-limited,
// a full-level square swings up to 4/pi of its half swing about its middle, and from
// silence the high-pass lets all of that through at first: 32767 x 1.137 x 0.86 stays
// below 32767, and three quarters of it plus the STE's loudest DMA sample does too. Only
// patterns that follow the kernel's own sign changes could go further; those saturate
// rather than wrap.
constexpr int32_t YM_OUTPUT_GAIN = 28180;   // 0.86
struct ym_tone_t {
    int64_t next;      // chip cycle of the gate's next flip
    uint32_t period;   // half a square wave, in chip cycles
    bool high;         // the square wave lies above half the output rate
};

// The noise's 17-bit shift register in the low bits of `bits`, with the bits it will take
// in next above them: bit i is the register's bit 0 after i advances, for i below `known`
// (at least 17).
struct ym_noise_t {
    int64_t next;      // cycle of the shift register's next advance
    uint32_t period;   // cycles between advances
    int known;
    uint64_t bits;
};

struct ym_env_t {
    int64_t next;      // cycle of the next envelope step
    uint32_t period;   // cycles per envelope step
    uint32_t pos;      // envelope steps since the restart, 32 per ramp: one DAC step each
    uint32_t inc;      // 1, or 0 once held
    uint32_t mask;     // 31, or 0 once a single-shot shape has ended
    uint32_t invert;   // 31 or 0: falling or rising ramp
};

// What the registers make of the generators, worked out at every write.
struct ym_mixing_t {
    uint32_t tone_off;      // channels (as a channel word) whose tone is disabled (gate held open)
    uint32_t noise_off;     // channels whose noise is disabled
    uint32_t env_sel;       // channels that follow the envelope
    uint32_t fixed;         // DAC steps of the fixed levels of the other channels
    uint32_t averaged;      // channels whose tone lies above half the output rate
    uint32_t averaged_ch;   // the same as channel bits (A in bit 0)
    uint32_t tone_heard;    // bit c: channel c's gate flips are heard
    bool noise_heard;
    bool env_heard;
    // Channel bits that the heard sets follow from: tone enabled, noise enabled, tone above
    // half the output rate, level not 0 (a level write moves only `audible`).
    uint8_t tones, noises, high, audible;
};

// The band-limited output stage. Sample i of `acc` is the running sum's increment at output
// sample i of the pass being made; sample 0 sits at CPU cycle `clock` + `frac` / rate,
// which is chip cycle `chip0` plus `frac48` / 2^48 output samples.
struct ym_out_t {
    int64_t clock;
    uint32_t frac;        // below the rate
    int64_t chip0;        // the chip cycle at or before sample 0
    int64_t limit;        // last chip cycle whose step still fits into `acc`
    int64_t step48;       // output samples per chip cycle, x 2^48
    int64_t frac48;       // from chip0 to sample 0 in output samples, x 2^48
    int64_t cpu_step48;   // the same per CPU cycle, from `clock` (a write's step)
    int64_t cpu_frac48;
    int hi;         // acc entries from here on are 0
    uint32_t sum;   // running sum before acc[0]: the level x 32768 (modulo 2^32)
    // The high-pass filter's slow mean, in sum units x 2^16: a straight line across each
    // block of output samples, from `hp_from` to `hp_to`; `hp_pos` samples of the block are
    // done and `hp_block` is the sum of their quarters.
    int64_t hp_from, hp_to;
    int32_t hp_block;
    int hp_pos;
    int32_t hp_coef;   // the filter's coefficient per sample, x 2^16
    bool wide;         // steps are added with AVX2 (the host has it; the same integers)
    alignas(16) uint32_t acc[YM_OUT_SIZE + YM_BLEP_PAD];   // 16: calloc's alignment
};

struct ym_t {
    uint8_t reg[16];
    uint8_t select;
    int64_t base;          // CPU cycle at which the CPU's current pass started
    int64_t now;           // chip cycle up to which every change has been made
    int64_t next_change;   // chip cycle of the next heard change, or YM_UNKNOWN
    ym_tone_t tone[3];
    uint32_t gates;   // channel word of the square-wave gates, 0 or all ones (63) per channel
    ym_noise_t noise;
    ym_env_t env;
    ym_mixing_t mixing;
    int32_t level;   // output level now, 0 to 32767
    uint32_t rate;
    uint32_t clock_hz;   // the chip's master clock; 0: YM_CLOCK_DEFAULT
    uint32_t cpu_hz;     // the clock of the CPU's cycle stamps; 0: CPU_HZ
    // Tests may watch every change of the output level: CPU cycle (the first at or after the
    // change) and new level. Kept by resets.
    void (*change_hook)(int64_t cycle, int32_t level);
    ym_out_t out;
};

// The clocks in use.
inline uint32_t ym_chip_hz(const ym_t &ym) { return ym.clock_hz ? ym.clock_hz : YM_CLOCK_DEFAULT; }
inline uint32_t ym_cpu_hz(const ym_t &ym) { return ym.cpu_hz ? ym.cpu_hz : CPU_HZ; }

// The first chip cycle at or after CPU cycle c (both counted from the reset), exactly:
// whole CPU seconds first, so that nothing overflows however long the chip plays.
inline int64_t ym_chip_time(const ym_t &ym, int64_t c)
{
    const int64_t cpu = ym_cpu_hz(ym), chip = ym_chip_hz(ym);
    return c / cpu * chip + (c % cpu * chip + cpu - 1) / cpu;
}
// The last CPU cycle at or before chip cycle t.
inline int64_t ym_cpu_time(const ym_t &ym, int64_t t)
{
    const int64_t cpu = ym_cpu_hz(ym), chip = ym_chip_hz(ym);
    return t / chip * cpu + t % chip * cpu / chip;
}
// The first CPU cycle at or after chip cycle t.
inline int64_t ym_cpu_time_ceil(const ym_t &ym, int64_t t)
{
    const int64_t cpu = ym_cpu_hz(ym), chip = ym_chip_hz(ym);
    return t / chip * cpu + (t % chip * cpu + chip - 1) / chip;
}

// Hands a change of the output level at chip cycle t to the tests' watcher, if any.
inline void ym_report_change(const ym_t &ym, int64_t t, int32_t level)
{
    if (ym.change_hook)
        ym.change_hook(ym_cpu_time_ceil(ym, t), level);
}

// Output level of a channel word: half the table, 0 to 32767, so that a step of the level
// fits 16 bits. The codes a, b, c index (a x 48 + b) x 48 + c: 48 = 32 + 16. The index is a
// sum over the channels, so the part of channels that change alone can be added on.
inline uint32_t ym_volume_index(uint32_t word)
{
    constexpr uint32_t N = YM_VOLUME_CODES;
    return ((word >> 12) * N + ((word >> 6) & 63)) * N + (word & 63);
}
inline int32_t ym_volume_at(uint32_t index) { return ym_volume_table[index] >> 1; }
inline int32_t ym_volume(uint32_t word) { return ym_volume_at(ym_volume_index(word)); }

// Sets the bound machine's watcher of the output level's changes (null: none).
void ym_change_hook_set(void (*hook)(int64_t cycle, int32_t level));

// Generators. `sync` applies every change before cycle t (chips/ym_steps.h has what the
// event loop does per change).
void ym_tone_sync(ym_t &ym, int ch, int64_t t);
void ym_tone_set_period(ym_t &ym, int ch, int64_t t);
void ym_tone_update_high(ym_t &ym, int ch);   // after a change of the period or the output rate
void ym_noise_sync(ym_t &ym, int64_t t);
void ym_noise_set_period(ym_t &ym, int64_t t);
void ym_env_sync(ym_t &ym, int64_t t);
void ym_env_set_period(ym_t &ym, int64_t t);
void ym_env_restart(ym_t &ym, uint8_t shape, int64_t t);
void ym_env_advance(ym_t &ym, uint32_t steps);

// The first chip cycle of the 8-cycle grid at or after t.
inline int64_t ym_grid_ceil(int64_t t) { return (t + YM_STEP_CYCLES - 1) & ~(YM_STEP_CYCLES - 1); }

// The events of a generator, due at `next` and then every `period` chip cycles, that fall
// before chip cycle t: their number, with `next` moved past them.
inline int64_t ym_events_before(int64_t &next, uint32_t period, int64_t t)
{
    if (next >= t)
        return 0;
    const int64_t n = (t - 1 - next) / period + 1;
    next += n * period;
    return n;
}

// A new period written at chip cycle t: the counter runs on, so the next event comes one new
// period after the last one, or at the first step from t on when that has already passed.
inline void ym_retime(int64_t &next, uint32_t &period, uint32_t new_period, int64_t t)
{
    const int64_t later = next - period + new_period;
    const int64_t first = ym_grid_ceil(t);
    next = later > first ? later : first;
    period = new_period;
}

// Register side: the mixing worked out from the registers, and the output level they give.
void ym_mixing_update(ym_t &ym);
void ym_mixing_update_at(ym_t &ym, int64_t t);   // and the generators heard from t on brought there
// The level when a channel is heard as its average.
int32_t ym_level_averaged(const ym_t &ym, uint32_t noise_word);
void ym_write(ym_t &ym, uint8_t reg, uint8_t value, uint32_t cycle);

// Makes every change before chip cycle `end`.
void ym_run(ym_t &ym, int64_t end);
// The output level becomes `level` at chip cycle t; or, made by a write, at its CPU cycle
// c, which falls at or before chip cycle t.
void ym_set_level(ym_t &ym, int64_t t, int32_t level);
void ym_set_level_written(ym_t &ym, int64_t c, int64_t t, int32_t level);
// Brings every generator to chip cycle t without making the changes on the way.
void ym_sync_all(ym_t &ym, int64_t t);

// Output stage.
void ym_out_reset(ym_t &ym);
void ym_out_restart(ym_t &ym, int64_t c);   // a new sample grid from CPU cycle c on
// A step of the level at chip cycle t, and one past the room of the stage. They take the whole
// chip, which the event loop holds in a register anyway.
void ym_out_step(ym_t &ym, int64_t t, int32_t delta);
void ym_out_step_cpu(ym_t &ym, int64_t c, int32_t delta);   // at CPU cycle c
void ym_out_fold(ym_t &ym, int32_t delta);
int ym_out_emit(ym_t &ym, int64_t end, int32_t *dst);   // the samples before CPU cycle end; their count
// `count` samples' increments from acc (which are cleared) through the running sum, the
// high-pass and the gain; the first `emit` output values go to dst.
void ym_out_samples(uint32_t *acc, int count, int32_t *dst, int emit);

}   // namespace vexa
