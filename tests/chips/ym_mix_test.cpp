// YM-2149 pass rendering: the pass's centre, the reduction to the output rate, what carries
// from one pass to the next, the bound of the step buffers, and the sampling rate.
#include <vector>

#include "ym_fixture.h"

namespace {

TEST_F(YmTest, OneFixedChannelSitsAtTheCentreEverywhere) {
    write(8, 15);   // R7 = 0x3F: everything gated open
    for (int32_t v : steps(160256)) ASSERT_EQ(v, 14931);
    for (int32_t v : mix(160256)) ASSERT_EQ(v, 14931);
}

TEST_F(YmTest, CentreIsHalfTheHighestLevelThePassReaches) {
    const struct {
        const char *what;
        std::vector<ym_write_t> writes;
        int32_t centre;
    } cases[] = {
        {"silent", {}, 0},
        {"A at 15", {{0, 8, 15}}, 14931},
        {"envelope mode counts as 15", {{0, 8, 0x10}}, 14931},
        {"a later louder group", {{0, 8, 3}, {3200, 8, 15}}, 14931},
        {"louder then quieter", {{0, 8, 15}, {32, 8, 0}}, 14931},
        {"three in envelope mode", {{0, 8, 0x10}, {0, 9, 0x10}, {0, 10, 0x10}}, 26624},
        {"one group's writes count together",
         {{64, 8, 15}, {64, 9, 15}, {64, 10, 15}, {64, 8, 0}},
         (int32_t(ym.volume[0x0FF]) + 1) >> 1},
    };
    for (const auto &c : cases) {
        ym_reset();
        for (const ym_write_t &w : c.writes) write(w.reg, w.value, uint32_t(w.cycle));
        steps(32 * 200);
        EXPECT_EQ(ym.centre, c.centre) << c.what;
    }
}

TEST_F(YmTest, OutputCountPerPass) {
    const struct { uint32_t rate, cycles; int count; } cases[] = {
        {44100, 160256, 884}, {50000, 160256, 1002}, {6000, 160256, 121},
        {44100, 128, 1},      {44100, 96, 0},
    };
    for (const auto &c : cases) {
        ym_reset();
        ym_sampling_rate(c.rate);
        EXPECT_EQ(mix(c.cycles).size(), size_t(c.count)) << c.rate << " Hz, " << c.cycles;
    }
}

// Tone A with a half-period of 3 steps: closed, closed, closed, open, open, open, ...
// Groups of four average to -7466, 0, 7465, then repeat.
TEST_F(YmTest, StepValuesCarryIntoTheNextPassGroup) {
    write(7, 0x3E);
    write(8, 15);
    write(0, 3);
    ym_sampling_rate(50000);   // 1.25 groups per output: groups 0 and 1 of each pass are kept
    const struct { uint32_t cycles; std::vector<int32_t> out; } passes[] = {
        {32 * 14, {-7466, 0, 7465}},   // three groups, two values carried
        {32 * 1, {}},                  // too short to complete the group: it keeps gathering
        {32 * 5, {-7466, 0}},          // the carried group completes, then one whole group
        {32 * 12, {7465, -7466, 0}},
    };
    for (const auto &p : passes) {
        EXPECT_EQ(mix(p.cycles), p.out) << p.cycles << " cycles";
    }
}

TEST_F(YmTest, CycleRemaindersCarryIntoTheNextPass) {
    int total = 0;
    for (int i = 0; i < 8; ++i) total += int(steps(100).size());
    EXPECT_EQ(total, 25);   // 800 cycles: no cycle is lost or made twice
}

// After a pass of 100 cycles (3 steps, 4 cycles left over) the next pass's step k covers
// cycles 32k - 4 to 32k + 27 of that pass.
TEST_F(YmTest, StampsAfterARemainderKeepTheirPlace) {
    const struct { uint32_t stamp; size_t first; } cases[] = {{27, 0}, {28, 1}, {60, 2}};
    for (const auto &c : cases) {
        ym_reset();
        steps(100);
        write(8, 15, c.stamp);
        const std::vector<int32_t> s = steps(100);
        ASSERT_EQ(s.size(), 3u);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i], i < c.first ? -14931 : 14931) << c.stamp << " step " << i;
        }
    }
}

// Longer passes render their first 320064 cycles; passes of 2^31 cycles or more render none.
// Either way every queued write is applied and the next pass is whole again.
TEST_F(YmTest, LongPassIsBoundedToTheStepBuffers) {
    write(8, 15);
    write(8, 0, 400000);   // past the bound: applied after the last step made
    EXPECT_EQ(steps(500000).size(), size_t(YM_STEP_MAX));
    EXPECT_EQ(ym_read_register(8), 0);
    ym_sampling_rate(50000);
    EXPECT_EQ(mix(0x7FFFFFE0).size(), 2000u);
    write(8, 15);
    EXPECT_EQ(steps(0xFFFFFFFF).size(), 0u);
    EXPECT_EQ(ym.reg[8], 15);
    EXPECT_EQ(steps(320).size(), 10u);
}

TEST_F(YmTest, SamplingRateIsClamped) {
    const struct { uint32_t ask, get; } cases[] = {
        {1, 6000},      {5999, 6000},   {6000, 6000},     {44100, 44100},
        {50000, 50000}, {50001, 50000}, {100000, 50000},  {0, 50000},
    };
    for (const auto &c : cases) EXPECT_EQ(ym_sampling_rate(c.ask), c.get) << c.ask;
}

TEST_F(YmTest, ResetKeepsRateAndRestoresPowerOn) {
    ym_sampling_rate(22050);
    write(0, 0x55);
    write(13, 4);
    ym_io.w_byte(YM_SELECT, 9, 0);
    steps(64);
    ym_reset();
    EXPECT_EQ(ym_sampling_rate(0), 22050u);
    EXPECT_EQ(ym.select, 0);
    const uint8_t want[16] = {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 10, 0, 0};
    for (int r = 0; r < 16; ++r) EXPECT_EQ(ym.reg[r], want[r]) << "R" << r;
    EXPECT_EQ(ym.noise.lfsr, 1u);
    EXPECT_EQ(ym.env.counter, 0x10000u);
}

}  // namespace
