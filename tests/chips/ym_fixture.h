// Shared set-up for the YM-2149 tests: a freshly reset chip at 44100 Hz, register writes
// through the plug-in's ports with a cycle stamp, passes rendered to output values, and the
// chip's level changes as (cycle, level) pairs, which tell the generators' timing exactly.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "chips/internal/chip_set.h"
#include "chips/mixer.h"
#include "chips/ym2149.h"
#include "chips/ym2149/ym_state.h"
#include "cpu/machine.h"

constexpr uint32_t YM_SELECT = 0xFFFF8800, YM_DATA = 0xFFFF8802;
constexpr int32_t YM_STEP = 32;   // cycles per chip step

struct ym_change_t {
    int64_t cycle;
    int32_t level;
    bool operator==(const ym_change_t &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const ym_change_t &c)
{
    return os << "{" << c.cycle << ", " << c.level << "}";
}

inline std::vector<ym_change_t> ym_changes_seen;

// Of changes at one cycle (writes made together) only the level they end at counts, and
// only when it differs from the level before.
inline std::vector<ym_change_t> ym_merge_changes(const std::vector<ym_change_t> &raw, int32_t before)
{
    std::vector<ym_change_t> out;
    for (const ym_change_t &c : raw) {
        if (!out.empty() && out.back().cycle == c.cycle)
            out.pop_back();
        if (c.level != (out.empty() ? before : out.back().level))
            out.push_back(c);
    }
    return out;
}

class Ym : public ::testing::Test {
protected:
    void SetUp() override
    {
        vexa::ym_init();
        pin_clocks();
        vexa::ym_sampling_rate(44100);
        reset();
        vexa::ym_change_hook_set([](int64_t cycle, int32_t level) { ym_changes_seen.push_back({cycle, level}); });
    }
    void TearDown() override
    {
        vexa::ym_change_hook_set(nullptr);
        machine_clocks();
    }

    // The generator tests count in the timing of a machine whose CPU runs at exactly four
    // times the chip's clock (8 MHz and 2 MHz), so that a chip step is YM_STEP CPU cycles.
    static void pin_clocks()
    {
        vexa::ym_now().cpu_hz = 8000000;
        vexa::ym_clock(2000000);
    }
    // The machine's own clocks.
    static void machine_clocks()
    {
        vexa::ym_now().cpu_hz = 0;
        vexa::ym_clock(vexa::YM_CLOCK_DEFAULT);
    }

    // The chip back to power-on, and nothing seen yet.
    static void reset()
    {
        vexa::ym_reset();
        ym_changes_seen.clear();
        changes_level = 0;
    }
    static void write(uint8_t reg, uint8_t value, uint32_t cycle = 0)
    {
        vexa::ym_io.w_byte(YM_SELECT, reg, cycle);
        vexa::ym_io.w_byte(YM_DATA, value, cycle);
    }
    static uint8_t read(uint8_t reg)
    {
        vexa::ym_io.w_byte(YM_SELECT, reg, 0);
        return uint8_t(vexa::ym_io.r_byte(YM_SELECT, 0));
    }

    // Output values of one pass, then the rebase that the CPU makes before the next pass.
    static std::vector<int32_t> mix(uint32_t cycles)
    {
        const int n = vexa::ym_mix(cycles);
        vexa::ym_io.adjust_cycle(cycles);
        const int32_t *p = reinterpret_cast<const int32_t *>(vexa::mix_buffer_get());
        return {p, p + n};
    }
    // Output values of `passes` passes in a row.
    static std::vector<int32_t> mix_passes(int passes, uint32_t cycles = PASS_CYCLES_50HZ)
    {
        std::vector<int32_t> all;
        for (int i = 0; i < passes; ++i) {
            const std::vector<int32_t> v = mix(cycles);
            all.insert(all.end(), v.begin(), v.end());
        }
        return all;
    }
    // The level changes made since the last call, up to the end of a pass of that length
    // (the output is not kept), merged as the output hears them.
    static std::vector<ym_change_t> changes(uint32_t cycles)
    {
        mix(cycles);
        const std::vector<ym_change_t> seen = ym_merge_changes(ym_changes_seen, changes_level);
        if (!ym_changes_seen.empty())
            changes_level = ym_changes_seen.back().level;
        ym_changes_seen.clear();
        return seen;
    }
    // The changes of `passes` 50 Hz passes.
    static std::vector<ym_change_t> changes_of_passes(int passes)
    {
        std::vector<ym_change_t> all;
        for (int i = 0; i < passes; ++i) {
            const std::vector<ym_change_t> c = changes(PASS_CYCLES_50HZ);
            all.insert(all.end(), c.begin(), c.end());
        }
        return all;
    }

private:
    static inline int32_t changes_level = 0;   // the level after the last change seen
};

// Output level of a channel word of three fixed 4-bit levels (A in bits 8-11, B in 4-7, C
// in 0-3; 0 also stands for a closed gate), each on its DAC step 2n + 1.
inline int32_t ym_level(uint32_t word)
{
    uint32_t steps = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t level = word >> (8 - 4 * ch) & 0x0F;
        steps |= (level ? vexa::ym_fixed_code(level) : 0) << (vexa::YM_CHAN_BITS * (2 - ch));
    }
    return vexa::ym_volume(steps);
}
// Output level of channel A alone on DAC step s (0 to 31), as the envelope makes it.
inline int32_t ym_step_level(uint32_t s) { return vexa::ym_volume(s << (2 * vexa::YM_CHAN_BITS)); }

// Amplitude of the sine at `hz` in v[from..], by a Hann-windowed DFT at that frequency.
inline double ym_amplitude(const std::vector<int32_t> &v, size_t from, double hz, double rate)
{
    double re = 0, im = 0, weight = 0;
    const size_t n = v.size() - from;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        const double phase = 2 * M_PI * hz * double(i) / rate;
        re += w * v[from + i] * std::cos(phase);
        im += w * v[from + i] * std::sin(phase);
        weight += w;
    }
    return 2 * std::sqrt(re * re + im * im) / weight;
}

// Root mean square of v[from..] about its mean.
inline double ym_ac_rms(const std::vector<int32_t> &v, size_t from)
{
    double mean = 0, sq = 0;
    for (size_t i = from; i < v.size(); ++i)
        mean += v[i];
    mean /= double(v.size() - from);
    for (size_t i = from; i < v.size(); ++i)
        sq += (v[i] - mean) * (v[i] - mean);
    return std::sqrt(sq / double(v.size() - from));
}
