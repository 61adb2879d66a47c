// YM-2149 pass rendering and output stage: the exact time base, the bound of a pass, the
// high-pass output stage (silence is 0, a held level settles to 0, no mark at pass
// boundaries), headroom at full level with and without the STE mix, the sampling rate and
// reset.
#include <algorithm>
#include <vector>

#include "chips/internal/chip_set.h"
#include "chips/microwire.h"
#include "cpu/machine.h"
#include "ym_fixture.h"

using namespace vexa;

namespace {

// Cycles per pass as the player computes them.
uint32_t pass_cycles(uint32_t hz)
{
    const uint32_t c = hz == 50 ? PASS_CYCLES_50HZ : CPU_HZ / hz;
    return (c + 31) & ~31u;
}

TEST_F(Ym, FramesPerPassFollowTheExactTimeBase)
{
    for (uint32_t rate : {22050u, 44100u, 48000u}) {
        for (uint32_t hz : {50u, 59u, 70u, 200u}) {
            reset();
            ym_sampling_rate(rate);
            const uint32_t cycles = pass_cycles(hz);
            const double per_pass = double(cycles) * rate / 8e6;
            int64_t total = 0;
            for (int pass = 0; pass < 1000; ++pass) {
                const int n = int(mix(cycles).size());
                ASSERT_TRUE(n == int(per_pass) || n == int(per_pass) + 1)
                    << rate << " Hz, " << hz << " Hz replay: " << n;
                total += n;
            }
            EXPECT_NEAR(double(total), 1000 * per_pass, 1.0) << rate << " Hz, " << hz << " Hz replay";
        }
    }
}

// A pass longer than the mix buffer fills it and drops the rest; every write is applied and
// the next pass is whole again.
TEST_F(Ym, LongPassIsBoundedToTheMixBuffer)
{
    write(8, 15);
    write(8, 0, 1900000);
    EXPECT_EQ(mix(2000000).size(), size_t(MIX_BUFFER_FRAMES));
    EXPECT_EQ(read(8), 0);
    EXPECT_EQ(mix(PASS_CYCLES_50HZ).size(), 884u);
    ym_sampling_rate(50000);
    EXPECT_EQ(mix(0xFFFFFFE0).size(), size_t(MIX_BUFFER_FRAMES));
    EXPECT_EQ(mix(320).size(), 2u);
}

TEST_F(Ym, SilenceIsExactlyZero)
{
    for (int32_t v : mix_passes(5))
        ASSERT_EQ(v, 0);
}

// The output capacitor: a level held from silence shows at once and falls to exactly 0 with
// a time constant of about 16 ms (10 Hz); so does its drop back to silence.
TEST_F(Ym, HeldLevelSettlesToZero)
{
    write(8, 15);
    write(9, 15);
    write(10, 15);
    const double held = ym_level(0xFFF) * YM_OUTPUT_GAIN / 32768.0;
    const std::vector<int32_t> v = mix_passes(40);
    const size_t step = size_t(std::find_if(v.begin(), v.end(), [&](int32_t x) { return x > held / 2; }) - v.begin());
    const int32_t top = *std::max_element(v.begin(), v.end());
    EXPECT_GE(top, held * 0.99);
    EXPECT_LE(top, held * 1.1) << "the band-limited step overshoots a little";
    EXPECT_NEAR(v[step + 706], held / 2.718, 0.05 * held) << "16 ms later, 1/e is left";
    for (size_t i = 22050; i < v.size(); ++i)
        ASSERT_EQ(v[i], 0) << i;
    write(8, 0);
    write(9, 0);
    write(10, 0);
    const std::vector<int32_t> after = mix_passes(40);
    EXPECT_LT(*std::min_element(after.begin(), after.end()), -held * 0.99);
    for (size_t i = 22050; i < after.size(); ++i)
        ASSERT_EQ(after[i], 0) << i;
}

// The output does not depend on how the time is cut into passes.
TEST_F(Ym, PassBoundariesLeaveNoMark)
{
    std::vector<int32_t> runs[2];
    const std::vector<uint32_t> cuts[2] = {{PASS_CYCLES_50HZ, PASS_CYCLES_50HZ, PASS_CYCLES_50HZ, PASS_CYCLES_50HZ},
                                           {100000, 37, 220475, 3000, 1000, 95987, 160256, 60269}};
    for (int r = 0; r < 2; ++r) {
        reset();
        write(7, 0x30);   // three tones and noise
        write(0, 200);
        write(2, 77);
        write(4, 31);
        write(6, 6);
        write(8, 15);
        write(9, 0x10);
        write(10, 9);
        write(11, 40);
        write(13, 14);
        for (uint32_t c : cuts[r]) {
            const std::vector<int32_t> v = mix(c);
            runs[r].insert(runs[r].end(), v.begin(), v.end());
        }
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    int worst = 0;
    for (size_t i = 0; i < runs[0].size(); ++i)
        worst = std::max(worst, std::abs(runs[0][i] - runs[1][i]));
    EXPECT_LE(worst, 1);
}

// All three channels at full level, starting from silence, never reach the limits of the
// 16-bit output, alone or with the STE mixer adding its loudest DMA samples on top.
TEST_F(Ym, FullLevelNeverClips)
{
    const struct {
        const char *what;
        uint8_t mixer, a, b, c, env_period;
    } cases[] = {
        {"fixed levels", 0x3F, 0, 0, 0, 0},
        {"three tones in step", 0x38, 9, 9, 9, 0},
        {"three tones near the band edge", 0x38, 8, 9, 11, 0},
        {"three low tones", 0x38, 250, 251, 252, 0},
        {"fast envelope", 0x3F, 0, 0, 0, 1},
    };
    std::vector<uint8_t> memory(0x80003);
    ASSERT_EQ(KORVA_init(memory.data(), 0x80000), 0);   // DMA addresses wrap with its mask
    for (int i = 0; i < 4096; ++i)
        memory[0x10000 + i] = (i & 1) ? 0x80 : 0x7F;   // -128, 127
    for (const auto &c : cases) {
        reset();
        write(7, c.mixer);
        write(0, c.a);
        write(2, c.b);
        write(4, c.c);
        const uint8_t level = c.env_period ? 0x10 : 15;
        if (c.env_period) {
            write(11, c.env_period);
            write(13, 10);
        }
        for (uint8_t r : {8, 9, 10})
            write(r, level);
        const std::vector<int32_t> v = mix_passes(10);
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        EXPECT_LT(*hi, 32767) << c.what;
        EXPECT_GT(*lo, -32767) << c.what;
        // The STE mixer at its reset setting: three quarters of the YM-2149 plus the DMA.
        mw_init();
        mw_sampling_rate(44100);
        mw_io.w_byte(0xFFFF8903, 0x01, 0);
        mw_io.w_byte(0xFFFF8905, 0x00, 0);
        mw_io.w_byte(0xFFFF8907, 0x00, 0);
        mw_io.w_byte(0xFFFF890F, 0x01, 0);
        mw_io.w_byte(0xFFFF8911, 0x10, 0);
        mw_io.w_byte(0xFFFF8913, 0x00, 0);
        mw_io.w_byte(0xFFFF8921, 0x83, 0);   // mono, 50,066 Hz
        mw_io.w_byte(0xFFFF8901, 0x03, 0);   // play, loop
        std::vector<uint32_t> frames(v.begin(), v.end());
        mw_mix(frames.data(), memory.data(), int(frames.size()));
        for (size_t i = 0; i < frames.size(); ++i) {
            const int32_t dma = int8_t(memory[0x10000 + ((i * STE_SOUND_HZ / (STE_DMA_DIVIDER * 44100)) & 4095)]) * 64;
            const int32_t want = (dma * 1024 + v[i] * 768) >> 10;   // exact, before 16 bits
            ASSERT_EQ(int16_t(frames[i] & 0xFFFF), want) << c.what << " frame " << i;
        }
    }
}

TEST_F(Ym, SamplingRateIsClamped)
{
    const struct {
        uint32_t ask, get;
    } cases[] = {
        {1, 6000},      {5999, 6000},   {6000, 6000},    {44100, 44100},
        {50000, 50000}, {50001, 50000}, {100000, 50000}, {0, 50000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ym_sampling_rate(c.ask), c.get) << c.ask;
}

TEST_F(Ym, ResetKeepsRateAndRestoresPowerOn)
{
    ym_sampling_rate(22050);
    write(0, 0x55);
    write(13, 4);
    write(8, 15);
    write(7, 0x30);
    ym_io.w_byte(YM_SELECT, 9, 0);
    mix(PASS_CYCLES_50HZ);
    reset();
    EXPECT_EQ(ym_sampling_rate(0), 22050u);
    const ym_t &ym = ym_now();
    EXPECT_EQ(ym.select, 0);
    const uint8_t want[16] = {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 10, 0, 0};
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(ym.reg[r], want[r]) << "R" << r;
    EXPECT_EQ(ym.noise.bits & 0x1FFFF, 1u);
    for (int32_t v : mix(PASS_CYCLES_50HZ))
        ASSERT_EQ(v, 0);
}

}   // namespace
