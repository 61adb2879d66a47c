// YM-2149 generators: write timing on the 32-cycle grid, tone half-periods, the noise shift
// register and its rate, the sixteen envelope shapes and their restart.
#include <string>
#include <vector>

#include "ym_fixture.h"

namespace {

using Steps = std::vector<int32_t>;

// Lengths of the runs of equal values in a step sequence.
std::vector<int> runs(const Steps &v) {
    std::vector<int> out;
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j < v.size() && v[j] == v[i]) ++j;
        out.push_back(int(j - i));
        i = j;
    }
    return out;
}

TEST_F(YmTest, WriteTakesEffectFromTheStepItsStampFallsIn) {
    const struct { uint32_t stamp; size_t first; } cases[] = {
        {0, 0}, {31, 0}, {32, 1}, {100, 3}, {127, 3}, {128, 4}, {319, 9},
    };
    for (const auto &c : cases) {
        ym_reset();
        write(8, 15, c.stamp);   // R7 = 0x3F after reset: the channel is open, its level shows
        const Steps s = steps(320);
        ASSERT_EQ(s.size(), 10u);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i], i < c.first ? -14931 : 14931) << "stamp " << c.stamp << " step " << i;
        }
    }
}

TEST_F(YmTest, StampsOutOfOrderOrPastThePassMoveNoTimeBackward) {
    write(8, 15, 320);
    write(8, 0, 100);   // decreasing: takes effect at once, right after the write before it
    Steps s = steps(640);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], -14931) << i;
    write(8, 15, 5000);   // beyond this pass: heard from the start of the next one
    s = steps(320);
    for (int32_t v : s) EXPECT_EQ(v, -14931);
    EXPECT_EQ(ym_read_register(8), 15);
    s = steps(320);
    for (int32_t v : s) EXPECT_EQ(v, 14931);
}

TEST_F(YmTest, ToneHalfPeriodInSteps) {
    const struct { uint8_t fine, coarse; int half; } cases[] = {
        {0, 0, 1}, {1, 0, 1}, {5, 0, 5}, {0x34, 0x12, 0x234}, {0xFF, 0xFF, 4095},
    };
    for (const auto &c : cases) {
        ym_reset();
        write(7, 0x3E);   // tone A only
        write(8, 15);
        write(0, c.fine);
        write(1, c.coarse);
        const Steps s = steps(32 * 10000);
        const std::vector<int> r = runs(s);
        ASSERT_GE(r.size(), 3u) << c.half;
        EXPECT_EQ(s[0], -14931) << "gates start closed";
        for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i], c.half) << "run " << i;
    }
}

TEST_F(YmTest, ToneCountersCarryAcrossPasses) {
    write(7, 0x3E);
    write(8, 15);
    write(0, 7);
    Steps all;
    for (uint32_t cycles : {96u, 320u, 64u, 1024u}) {
        const Steps s = steps(cycles);
        all.insert(all.end(), s.begin(), s.end());
    }
    const std::vector<int> r = runs(all);
    for (size_t i = 0; i + 1 < r.size(); ++i) EXPECT_EQ(r[i], 7) << "run " << i;
}

// Bit 0 of the shift register from its start value 1, before and after each advance.
const std::string LFSR_BITS = "10000000000000000100000000000000101000000000000100010000000000101";

TEST_F(YmTest, NoiseSequenceAndRate) {
    const struct { uint8_t r6; int every; } cases[] = {
        {0, 1}, {1, 2}, {3, 6}, {0x43, 6}, {31, 62},
    };
    for (const auto &c : cases) {
        ym_reset();
        write(7, 0x37);   // noise on A only, all tones off
        write(8, 15);
        write(6, c.r6);
        const size_t n = size_t(c.every) * (LFSR_BITS.size() - 1);
        const Steps s = steps(uint32_t(32 * n));
        ASSERT_EQ(s.size(), n);
        for (size_t i = 0; i < n; ++i) {
            const bool open = LFSR_BITS[(i + 1) / size_t(c.every)] == '1';
            ASSERT_EQ(s[i], open ? 14931 : -14931) << "R6 " << int(c.r6) << " step " << i;
        }
    }
}

TEST_F(YmTest, NoiseCarriesAcrossPasses) {
    write(7, 0x37);
    write(8, 15);
    write(6, 3);
    Steps all;
    for (uint32_t cycles : {32u * 5, 32u * 1, 32u * 13, 32u * 365}) {
        const Steps s = steps(cycles);
        all.insert(all.end(), s.begin(), s.end());
    }
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i], LFSR_BITS[(i + 1) / 6] == '1' ? 14931 : -14931) << "step " << i;
    }
}

TEST_F(YmTest, NoiseCounterPastAShorterPeriodAdvancesOnTheNextStep) {
    write(7, 0x37);
    write(8, 15);
    write(6, 31);
    steps(32 * 10);   // counter 10, no advance yet at period 62
    write(6, 1);
    const Steps s = steps(32 * 64);
    for (size_t i = 0; i < s.size(); ++i) {
        ASSERT_EQ(s[i], LFSR_BITS[1 + i / 2] == '1' ? 14931 : -14931) << "step " << i;
    }
}

// Envelope levels per step, period 1, from a restart: the first ramp then three more.
enum Ramp { FALL, RISE, LOW, HIGH };

std::vector<int> shape_levels(Ramp first, Ramp next0, Ramp next1, Ramp next2) {
    std::vector<int> out;
    auto ramp = [&](Ramp r, int from) {
        for (int p = from; p < 32; ++p) {
            out.push_back(r == FALL ? (31 - p) >> 1 : r == RISE ? p >> 1 : r == LOW ? 0 : 15);
        }
    };
    ramp(first, 1);   // the first envelope step is spent by the restart's immediate tick
    for (Ramp r : {next0, next1, next2}) ramp(r, 0);
    return out;
}

TEST_F(YmTest, EnvelopeShapes) {
    const struct { uint8_t shape; Ramp r[4]; } cases[] = {
        {0, {FALL, LOW, LOW, LOW}},    {1, {FALL, LOW, LOW, LOW}},
        {2, {FALL, LOW, LOW, LOW}},    {3, {FALL, LOW, LOW, LOW}},
        {4, {RISE, LOW, LOW, LOW}},    {5, {RISE, LOW, LOW, LOW}},
        {6, {RISE, LOW, LOW, LOW}},    {7, {RISE, LOW, LOW, LOW}},
        {8, {FALL, FALL, FALL, FALL}}, {9, {FALL, LOW, LOW, LOW}},
        {10, {FALL, RISE, FALL, RISE}}, {11, {FALL, HIGH, HIGH, HIGH}},
        {12, {RISE, RISE, RISE, RISE}}, {13, {RISE, HIGH, HIGH, HIGH}},
        {14, {RISE, FALL, RISE, FALL}}, {15, {RISE, LOW, LOW, LOW}},
    };
    for (const auto &c : cases) {
        ym_reset();
        write(11, 1);
        write(13, c.shape);
        const std::vector<int> want = shape_levels(c.r[0], c.r[1], c.r[2], c.r[3]);
        steps(uint32_t(32 * want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(ym.env_buf[i], uint32_t(want[i] * 0x111)) << "shape " << int(c.shape)
                                                               << " step " << i;
        }
    }
}

TEST_F(YmTest, EnvelopeRestartsOnEveryShapeWrite) {
    write(11, 3);   // three steps per envelope step: the first level lasts 3, later ones 6
    write(13, 13);
    write(13, 13, 32 * 20);
    steps(32 * 40);
    const int want[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
                        0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(ym.env_buf[i], uint32_t(want[i] * 0x111)) << i;
    }
}

// Bit 4 of a level register selects the envelope; otherwise only bits 0-3 count.
TEST_F(YmTest, LevelRegisterForms) {
    const int32_t v7 = ym.volume[0x700], c7 = (v7 + 1) >> 1;
    const struct { uint8_t r8; int32_t at_start, held; } cases[] = {
        {0x10, -14931, 14931},   // envelope: 0 at its start, then held at 15 (shape 13)
        {0x1F, -14931, 14931},
        {0x2F, 14931, 14931},
        {0xE7, v7 - c7, v7 - c7},
    };
    for (const auto &c : cases) {
        ym_reset();
        write(11, 1);
        write(13, 13);
        write(8, c.r8);
        const std::vector<int32_t> s = steps(32 * 40);
        EXPECT_EQ(s[0], c.at_start) << int(c.r8);
        EXPECT_EQ(s[39], c.held) << int(c.r8);
    }
}

}  // namespace
