// The YM-2149 on its own master clock: tone periods count the chip's cycles whatever the
// CPU's clock, the CPU's stamps are converted exactly however long the chip plays, and
// the clock is a setting that resets keep.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chips/ym2149.h"
#include "ym_fixture.h"

using namespace vexa;

namespace {

__extension__ typedef unsigned __int128 u128;

// Ceiling of a x b / c, exactly.
int64_t mul_div_ceil(int64_t a, int64_t b, int64_t c)
{
    return int64_t((u128(a) * uint64_t(b) + uint64_t(c) - 1) / uint64_t(c));
}

class YmClock : public Ym {
protected:
    // Channel A's tone at `period`, full level, from the chip's reset.
    static void tone(uint16_t period)
    {
        reset();
        write(7, 0x3E);
        write(0, uint8_t(period));
        write(1, uint8_t(period >> 8));
        write(8, 15);
        ym_changes_seen.clear();
    }
    // The CPU cycles of the changes of `passes` passes of `cycles`.
    static std::vector<int64_t> flips(uint32_t cycles, int passes = 1)
    {
        ym_changes_seen.clear();
        for (int i = 0; i < passes; ++i)
            mix(cycles);
        std::vector<int64_t> out;
        for (const ym_change_t &c : ym_changes_seen)
            out.push_back(c.cycle);
        return out;
    }
};

const uint32_t clocks[] = {YM_CLOCK_MIN, 1773400, 2000000, 2002653, YM_CLOCK_MAX};

// A tone of period p flips its gate every 8 p chip cycles from the write of its period (here
// at the reset's cycle): so it sounds at clock / (16 p) Hz on any CPU clock.
TEST_F(YmClock, TonePeriodCountsTheChipsCycles)
{
    for (uint32_t cpu : {8000000u, CPU_HZ}) {
        for (uint32_t hz : clocks) {
            ym_now().cpu_hz = cpu;
            ASSERT_EQ(ym_clock(hz), hz);
            tone(284);
            const std::vector<int64_t> seen = flips(cpu / 50, 50);   // about a second
            const int64_t half = 8 * 284, total = 50 * (cpu / 50);
            ASSERT_GT(seen.size(), 2u);
            for (size_t k = 0; k < seen.size(); ++k)
                ASSERT_EQ(seen[k], mul_div_ceil(int64_t(k + 1) * half, cpu, hz)) << hz << " Hz, flip " << k;
            // Two flips a period: clock / (16 x 284) periods a second.
            EXPECT_EQ(int64_t(seen.size()), (total * int64_t(hz) - 1) / (half * int64_t(cpu))) << hz << " Hz";
        }
    }
}

// Hours into a track the chip's time is still the CPU's converted exactly: a tone set after
// two and then a hundred hours flips where the exact arithmetic puts it, to the CPU cycle.
TEST_F(YmClock, NoDriftOverHours)
{
    machine_clocks();
    for (int64_t hours : {2, 100}) {
        tone(100);
        const int64_t total = hours * 3600 * int64_t(CPU_HZ);
        for (int64_t left = total; left > 0; left -= 1 << 30)
            ym_io.adjust_cycle(uint32_t(left < (1 << 30) ? left : 1 << 30));
        const std::vector<int64_t> seen = flips(PASS_CYCLES_50HZ);
        ASSERT_FALSE(seen.empty());
        const int64_t half = 8 * 100;
        const int64_t at = mul_div_ceil(total, YM_CLOCK_DEFAULT, CPU_HZ);   // the chip's cycle then
        const int64_t first = (at + half - 1) / half * half;                // its next flip
        for (size_t k = 0; k < seen.size(); ++k)
            ASSERT_EQ(seen[k], mul_div_ceil(first + int64_t(k) * half, CPU_HZ, YM_CLOCK_DEFAULT)) << hours << " h";
    }
}

// Two hours of passes make exactly the samples two hours hold at the output rate, however
// the passes cut them (at 6000 Hz, passes of 13,000,000 cycles fill the mix buffer).
TEST_F(YmClock, TwoHoursOfPassesMakeTheirExactSampleCount)
{
    machine_clocks();
    ym_sampling_rate(6000);
    reset();
    const int64_t total = 2 * 3600 * int64_t(CPU_HZ);
    int64_t made = 0;
    for (int64_t left = total; left > 0;) {
        const uint32_t pass = uint32_t(left < 13000000 ? left : 13000000 - (left & 7));
        made += ym_mix(pass);
        ym_io.adjust_cycle(pass);
        left -= pass;
    }
    EXPECT_EQ(made, mul_div_ceil(total, 6000, CPU_HZ));
}

// The setting: clamped to the chip's range, kept by a reset; 0 queries.
TEST_F(YmClock, ClampedAndKeptByResets)
{
    const struct {
        uint32_t set, want;
    } cases[] = {{1, YM_CLOCK_MIN}, {999999, YM_CLOCK_MIN}, {1773400, 1773400}, {4000000, YM_CLOCK_MAX}};
    for (const auto &c : cases) {
        EXPECT_EQ(ym_clock(c.set), c.want) << c.set;
        ym_reset();
        EXPECT_EQ(ym_clock(0), c.want) << c.set;
    }
}

// A new clock while a tone plays goes on from the present: the level makes no step at the
// change, and the flips then follow the new clock.
TEST_F(YmClock, ChangeWhilePlayingGoesOnFromThePresent)
{
    tone(200);
    mix(PASS_CYCLES_50HZ);
    const int64_t base = PASS_CYCLES_50HZ;
    ym_changes_seen.clear();
    ym_clock(1000000);
    EXPECT_TRUE(ym_changes_seen.empty());
    const std::vector<int64_t> seen = flips(PASS_CYCLES_50HZ);
    ASSERT_GT(seen.size(), 3u);
    for (size_t k = 1; k < seen.size(); ++k)
        EXPECT_NEAR(double(seen[k] - seen[k - 1]), 8.0 * 200 * 8, 1.0) << k;   // 8 CPU cycles per chip cycle
    EXPECT_GE(seen[0], base);
}

}   // namespace
