// YM-2149 writes of levels, periods and the mixer move only their part of the mixing, without
// the whole mixing update: a level that keeps its channel's kind (a fixed level, the envelope)
// its fixed code and whether it is heard, a period whether its tone lies above half the rate,
// R7 the mixer's bits. The mixing it leaves
// must be the one the whole update works out, for every pair of values written in a row, muted or not, over mixers that
// hear the tone, the noise, both or neither, and a tone heard as its average.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "chips/voice_mute.h"
#include "tests/chips/ym_fixture.h"

using namespace vexa;

namespace {

class YmLevelWrite : public Ym {};

void expect_same_mixing(const ym_mixing_t &a, const ym_mixing_t &b)
{
    EXPECT_EQ(a.tone_off, b.tone_off);
    EXPECT_EQ(a.noise_off, b.noise_off);
    EXPECT_EQ(a.env_sel, b.env_sel);
    EXPECT_EQ(a.fixed, b.fixed);
    EXPECT_EQ(a.averaged, b.averaged);
    EXPECT_EQ(a.averaged_ch, b.averaged_ch);
    EXPECT_EQ(a.tone_heard, b.tone_heard);
    EXPECT_EQ(a.noise_heard, b.noise_heard);
    EXPECT_EQ(a.env_heard, b.env_heard);
    EXPECT_EQ(a.tones, b.tones);
    EXPECT_EQ(a.noises, b.noises);
    EXPECT_EQ(a.high, b.high);
    EXPECT_EQ(a.audible, b.audible);
}

TEST_F(YmLevelWrite, SameMixingAsTheWholeUpdate)
{
    // Silent, heard, the envelope, and values with the bits above the envelope's set.
    const uint8_t values[] = {0x00, 0x01, 0x07, 0x0F, 0x10, 0x1F, 0x20, 0x2F, 0x30, 0xE0, 0xFF};
    const uint8_t mixers[] = {0x3F, 0x3E, 0x37, 0x36, 0x00};
    const uint8_t periods[] = {0x00, 0x40};   // a period of 1 lies above half the output rate
    for (const uint32_t mute : {0u, 1u, 2u})
        for (const uint8_t r7 : mixers)
            for (const uint8_t period : periods)
                for (const uint8_t before : values)
                    for (const uint8_t after : values) {
                        reset();
                        ym_mute_set(mute);
                        write(0, period == 0 ? 1 : period);
                        write(7, r7);
                        write(9, 0x0C);
                        write(8, before, 100);
                        write(8, after, 200);
                        ym_t &ym = ym_now();
                        const ym_mixing_t kept = ym.mixing;
                        ym_mixing_update(ym);
                        SCOPED_TRACE(testing::Message()
                                     << "mute " << mute << ", R7 0x" << std::hex << int(r7) << ", period 0x"
                                     << int(period) << ", 0x" << int(before) << " then 0x" << int(after));
                        expect_same_mixing(kept, ym.mixing);
                    }
    ym_mute_set(0);
}

// Random writes of every register, with mutes set now and then, at a low output rate, so that
// short periods are heard as their average: after each, the mixing is the whole update's.
TEST_F(YmLevelWrite, AnyWriteLeavesTheWholeUpdatesMixing)
{
    ym_sampling_rate(8000);
    std::mt19937 rng(11);
    for (int i = 0; i < 20000; ++i) {
        if (i % 997 == 0)
            ym_mute_set(rng() & 7);
        const uint8_t reg = uint8_t(rng() % 14);
        const uint8_t value = (reg <= 5 && rng() % 2) ? uint8_t(rng() % 4) : uint8_t(rng());
        write(reg, value, uint32_t(i) * 4);
        ym_t &ym = ym_now();
        const ym_mixing_t kept = ym.mixing;
        ym_mixing_update(ym);
        SCOPED_TRACE(testing::Message() << "write " << i << ": R" << int(reg) << " = 0x" << std::hex << int(value));
        expect_same_mixing(kept, ym.mixing);
        if (HasFailure())
            break;
    }
    ym_mute_set(0);
    ym_sampling_rate(44100);
}

}   // namespace
