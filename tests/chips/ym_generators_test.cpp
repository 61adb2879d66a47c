// YM-2149 generators, seen through the chip's level changes: writes at their cycle, tone
// half-periods on the 32-cycle grid, the noise shift register (five-bit period, a maximal
// 17-bit sequence), the sixteen envelope shapes on the DAC's 32 steps and their restart,
// and generators that keep time while no channel hears them.
#include <map>
#include <vector>

#include "ym_fixture.h"

namespace {

using Changes = std::vector<ym_change_t>;

// Channel A alone at level 15.
int32_t top() { return ym_level(0xF00); }

// The cycles of the changes.
std::vector<int64_t> cycles_of(const Changes &c)
{
    std::vector<int64_t> out;
    for (const ym_change_t &x : c)
        out.push_back(x.cycle);
    return out;
}

TEST_F(Ym, WriteTakesEffectAtItsCycle)
{
    for (uint32_t stamp : {0u, 31u, 32u, 100u, 127u, 5000u}) {
        reset();
        write(8, 15, stamp);   // R7 = 0x3F after reset: the channel is open, its level shows
        EXPECT_EQ(changes(6400), (Changes{{stamp, top()}})) << stamp;
    }
}

TEST_F(Ym, StampsOutOfOrderOrPastThePassMoveNoTimeBackward)
{
    write(8, 15, 320);
    write(8, 7, 100);     // before the last write: takes effect at once after it
    write(8, 15, 5000);   // beyond this pass of 640 cycles: heard at its time, in the next
    EXPECT_EQ(changes(640), (Changes{{320, ym_level(0x700)}, {5000, top()}}));
    write(8, 9, 10);   // the next pass's cycle 10 lies before what was made: at once
    EXPECT_EQ(changes(640), (Changes{{5000, ym_level(0x900)}}));
    EXPECT_EQ(read(8), 9);
}

// Tone A alone: its gate starts closed and flips every half period, on the chip's grid;
// only the low four bits of the coarse byte count. (Periods below 6 lie above the Nyquist
// frequency at 44100 Hz and are heard as their average: see the band-limit tests.)
TEST_F(Ym, ToneHalfPeriodInSteps)
{
    const struct {
        uint8_t fine, coarse;
        int half;
    } cases[] = {
        {6, 0, 6},
        {0x10, 0xF0, 16},
        {0x34, 0x12, 0x234},
        {0xFF, 0xFF, 4095},
    };
    for (const auto &c : cases) {
        reset();
        write(7, 0x3E);
        write(8, 15);
        write(0, c.fine);
        write(1, c.coarse);
        const std::vector<int64_t> t = cycles_of(changes(32 * 10000));
        ASSERT_GE(t.size(), 2u) << c.half;
        EXPECT_EQ(t[0], 32 * c.half) << "the first flip opens the gate";
        for (size_t i = 1; i < t.size(); ++i)
            ASSERT_EQ(t[i] - t[i - 1], 32 * c.half) << i;
    }
}

// The gate keeps its time across passes of any length and through period changes: a new
// period counts from the last flip, or flips at the next step when that time has passed.
TEST_F(Ym, ToneKeepsTimeAcrossPassesAndPeriodWrites)
{
    write(7, 0x3E);
    write(8, 15);
    write(0, 7);
    std::vector<int64_t> t;
    for (uint32_t cycles : {96u, 320u, 64u, 1024u, 100u, 35u}) {
        for (int64_t c : cycles_of(changes(cycles)))
            t.push_back(c);
    }
    for (size_t i = 0; i < t.size(); ++i)
        ASSERT_EQ(t[i], int64_t(224 * (i + 1))) << i;
    reset();
    write(7, 0x3E);
    write(8, 15);
    write(0, 10, 0);     // flips at 320, 640, ...
    write(0, 30, 700);   // from the flip at 640: next at 640 + 960
    write(0, 8, 1000);   // from 640: 896 has passed, so at the next step, 1024
    EXPECT_EQ(cycles_of(changes(1300)), (std::vector<int64_t>{320, 640, 1024, 1280}));
}

// A plain model of the noise on channel A: a 17-bit register from 1, feedback bit 0 XOR
// bit 3 entering at bit 16, one advance every `every` steps, the first on the last step of
// the first period; the channel opens with the write of its level at cycle 0.
Changes noise_model(int every, int steps)
{
    std::vector<ym_change_t> raw = {{0, top()}};
    uint32_t lfsr = 1;
    for (int s = 0; s < steps; ++s) {
        if ((s + 1) % every == 0) {
            lfsr = (lfsr >> 1) | (((lfsr ^ (lfsr >> 3)) & 1) << 16);
            raw.push_back({int64_t(32) * s, (lfsr & 1) ? top() : 0});
        }
    }
    return ym_merge_changes(raw, 0);
}

TEST_F(Ym, NoiseSequenceAndRate)
{
    const struct {
        uint8_t r6;
        int every;
    } cases[] = {
        {0, 1}, {1, 2}, {3, 6}, {31, 62}, {32, 1}, {0x43, 6},   // R6 has five bits
    };
    for (const auto &c : cases) {
        reset();
        write(7, 0x37);   // noise on A only, all tones off
        write(8, 15);
        write(6, c.r6);
        const int steps = 4000;
        EXPECT_EQ(changes(uint32_t(32 * steps)), noise_model(c.every, steps)) << "R6 " << int(c.r6);
    }
}

// The shift register runs through all 2^17 - 1 states: bit 0 repeats after 131071
// advances, and as 131071 is prime, after no shorter run.
TEST_F(Ym, NoiseIsAMaximalSequence)
{
    constexpr int64_t CYCLE = 131071;
    write(7, 0x37);
    write(8, 15);
    write(6, 0);   // one advance per step
    const Changes seen = changes_of_passes(int(32 * (2 * CYCLE + 100) / PASS_CYCLES_50HZ) + 1);
    std::map<int64_t, int32_t> at;
    for (const ym_change_t &c : seen)
        at[c.cycle] = c.level;
    size_t checked = 0;
    for (const ym_change_t &c : seen) {
        if (c.cycle >= 32 * CYCLE)
            break;
        const auto later = at.find(c.cycle + 32 * CYCLE);
        ASSERT_NE(later, at.end()) << c.cycle;
        ASSERT_EQ(later->second, c.level);
        ++checked;
    }
    EXPECT_GT(checked, 60000u);
    EXPECT_EQ(at.size(), seen.size());
    // The old feedback (bit 0 XOR bit 2) repeated after 114681 advances; this one does not.
    bool repeats_early = true;
    for (size_t i = 0; i < 50; ++i) {
        const auto early = at.find(seen[i].cycle + 32 * 114681);
        repeats_early = repeats_early && early != at.end() && early->second == seen[i].level;
    }
    EXPECT_FALSE(repeats_early);
}

// Envelope DAC steps (0 to 31) per envelope step from a restart, period 1: the first ramp
// then three more. Every step lasts one period, the restart's own level too.
enum Ramp { FALL, RISE, LOW, HIGH };

std::vector<int> shape_steps(Ramp first, Ramp next0, Ramp next1, Ramp next2)
{
    std::vector<int> out;
    for (Ramp r : {first, next0, next1, next2}) {
        for (int p = 0; p < 32; ++p)
            out.push_back(r == FALL ? 31 - p : r == RISE ? p : r == LOW ? 0 : 31);
    }
    return out;
}

// The changes that a sequence of DAC steps, one per 32 cycles from cycle 0, makes on
// channel A: every step sounds apart, so a ramp of 32 steps makes 32 changes.
Changes level_changes(const std::vector<int> &steps, int32_t before)
{
    Changes out;
    int32_t last = before;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int32_t v = ym_step_level(uint32_t(steps[i]));
        if (v != last)
            out.push_back({int64_t(32 * i), v});
        last = v;
    }
    return out;
}

TEST_F(Ym, EnvelopeShapesWalkAll32Steps)
{
    const struct {
        uint8_t shape;
        Ramp r[4];
    } cases[] = {
        {0, {FALL, LOW, LOW, LOW}},     {1, {FALL, LOW, LOW, LOW}},     {2, {FALL, LOW, LOW, LOW}},
        {3, {FALL, LOW, LOW, LOW}},     {4, {RISE, LOW, LOW, LOW}},     {5, {RISE, LOW, LOW, LOW}},
        {6, {RISE, LOW, LOW, LOW}},     {7, {RISE, LOW, LOW, LOW}},     {8, {FALL, FALL, FALL, FALL}},
        {9, {FALL, LOW, LOW, LOW}},     {10, {FALL, RISE, FALL, RISE}}, {11, {FALL, HIGH, HIGH, HIGH}},
        {12, {RISE, RISE, RISE, RISE}}, {13, {RISE, HIGH, HIGH, HIGH}}, {14, {RISE, FALL, RISE, FALL}},
        {15, {RISE, LOW, LOW, LOW}},
    };
    for (const auto &c : cases) {
        reset();
        write(11, 1);
        write(13, c.shape);
        write(8, 0x10);
        const std::vector<int> steps = shape_steps(c.r[0], c.r[1], c.r[2], c.r[3]);
        const Changes seen = changes(uint32_t(32 * steps.size()));
        EXPECT_EQ(seen, level_changes(steps, 0)) << "shape " << int(c.shape);
    }
}

// A saw at period 1000: a change every 32,000 cycles, 32 distinct levels, and the cycle
// repeating every 1,024,000 cycles: 2,000,000 / (256 x 1000) Hz.
TEST_F(Ym, SlowSawHasAStepPerPeriod)
{
    write(11, 1000 & 0xFF);
    write(12, 1000 >> 8);
    write(13, 8);
    write(8, 0x10);
    const Changes seen = changes_of_passes(14);
    ASSERT_GE(seen.size(), 64u);
    std::map<int32_t, int> levels;
    for (size_t i = 0; i < 32; ++i) {
        ++levels[seen[i].level];
        if (i > 0) {
            EXPECT_EQ(seen[i].cycle - seen[i - 1].cycle, 32000) << i;
        }
    }
    EXPECT_EQ(levels.size(), 32u) << "every step of the ramp a level of its own";
    for (size_t i = 0; i + 32 < seen.size(); ++i) {
        EXPECT_EQ(seen[i + 32].cycle - seen[i].cycle, 1024000) << i;
        EXPECT_EQ(seen[i + 32].level, seen[i].level) << i;
    }
}

// The fixed levels keep their own measurements, which meet the envelope's at its ends:
// level 0 is silent like step 0, level 15 is step 31, alone and beside another channel;
// in between each fixed level lies below the envelope's step 2n + 2.
TEST_F(Ym, FixedLevelsMeetTheEnvelopeAtItsEnds)
{
    for (uint8_t other : {0, 9}) {
        // The envelope rising at one step per 32 cycles, channel B at `other`.
        reset();
        write(11, 1);
        write(13, 13);
        write(8, 0x10);
        write(9, other);
        write(7, 0x3F);
        std::map<int64_t, int32_t> env;
        for (const ym_change_t &x : changes(32 * 40))
            env[x.cycle] = x.level;
        auto at_step = [&](int s) {
            int32_t level = 0;
            for (const auto &[cycle, l] : env) {
                if (cycle <= 32 * s)
                    level = l;
            }
            return level;
        };
        for (uint8_t n = 0; n < 16; ++n) {
            reset();
            write(9, other);
            write(8, n);
            const Changes seen = changes(640);
            const int32_t fixed = seen.empty() ? 0 : seen.back().level;
            if (n == 0 || n == 15) {
                EXPECT_EQ(fixed, at_step(n == 0 ? 0 : 31)) << "level " << int(n) << " beside " << int(other);
            } else {
                EXPECT_LT(fixed, at_step(2 * n + 2)) << "level " << int(n) << " beside " << int(other);
            }
        }
    }
}

TEST_F(Ym, EnvelopeRestartsOnEveryShapeWrite)
{
    write(11, 3);   // three chip steps per envelope step
    write(13, 13);
    write(8, 0x10);
    write(13, 13, 32 * 20);
    auto s = [](uint32_t step) { return ym_step_level(step); };
    EXPECT_EQ(changes(32 * 40), (Changes{{32 * 3, s(1)},
                                         {32 * 6, s(2)},
                                         {32 * 9, s(3)},
                                         {32 * 12, s(4)},
                                         {32 * 15, s(5)},
                                         {32 * 18, s(6)},
                                         {32 * 20, 0},
                                         {32 * 23, s(1)},
                                         {32 * 26, s(2)},
                                         {32 * 29, s(3)},
                                         {32 * 32, s(4)},
                                         {32 * 35, s(5)},
                                         {32 * 38, s(6)}}));
}

// A period written after the restart counts from the restart: the first step comes one
// new period after it, or at once when that has passed.
TEST_F(Ym, EnvelopePeriodWrittenAfterTheRestart)
{
    const struct {
        uint32_t at;
        uint8_t period;
        int64_t first_step, second_step;
    } cases[] = {
        {0, 4, 32 * 4, 32 * 8},   // step 1 at 4, step 2 at 8
        {32 * 2, 4, 32 * 4, 32 * 8},
        {32 * 2, 1, 32 * 2, 32 * 3},   // step 1 due at 1 has passed: at the write's step 2, step 2 at 3
    };
    for (const auto &c : cases) {
        reset();
        write(11, 10);
        write(13, 13);
        write(8, 0x10);
        write(11, c.period, c.at);
        const Changes seen = changes(32 * 40);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen[0], (ym_change_t{c.first_step, ym_step_level(1)})) << c.at << " " << int(c.period);
        EXPECT_EQ(seen[1], (ym_change_t{c.second_step, ym_step_level(2)})) << c.at << " " << int(c.period);
    }
}

// Bit 4 of a level register selects the envelope; otherwise only bits 0-3 count.
TEST_F(Ym, LevelRegisterForms)
{
    const struct {
        uint8_t r8;
        int32_t at_start, held;
    } cases[] = {
        {0x10, 0, top()},   // envelope: 0 at its start, then held at its top (shape 13)
        {0x1F, 0, top()},
        {0x2F, top(), top()},
        {0xE7, ym_level(0x700), ym_level(0x700)},
    };
    for (const auto &c : cases) {
        reset();
        write(11, 1);
        write(13, 13);
        write(8, c.r8);
        const Changes seen = changes(32 * 40);
        int32_t first = 0, last = 0;
        for (const ym_change_t &x : seen) {
            if (x.cycle == 0)
                first = x.level;
            last = x.level;
        }
        EXPECT_EQ(first, c.at_start) << int(c.r8);
        EXPECT_EQ(last, c.held) << int(c.r8);
    }
}

// A generator that no channel hears does no work but keeps its time: once heard again its
// changes fall where they would have fallen had it been heard all along.
TEST_F(Ym, UnheardGeneratorsKeepTheirTime)
{
    const struct {
        const char *what;
        uint8_t mixer, period_reg, period;
    } cases[] = {
        {"tone", 0x3E, 0, 75},
        {"noise", 0x37, 6, 5},
        {"envelope", 0x3F, 11, 3},
    };
    for (const auto &c : cases) {
        Changes heard, returned;
        for (bool silent_spell : {false, true}) {
            reset();
            write(7, c.mixer);
            write(c.period_reg, c.period);
            write(13, 14);   // a repeating envelope, heard in envelope mode only
            const uint8_t level = c.period_reg == 11 ? 0x10 : 15;
            write(8, level);
            if (silent_spell) {
                write(8, 0, 1000);
                write(8, level, 300000);
            }
            (silent_spell ? returned : heard) = changes(400000);
        }
        Changes heard_late;
        for (const ym_change_t &x : heard) {
            if (x.cycle > 300000)
                heard_late.push_back(x);
        }
        Changes returned_late;
        for (const ym_change_t &x : returned) {
            if (x.cycle > 300000)
                returned_late.push_back(x);
        }
        ASSERT_GT(heard_late.size(), 10u) << c.what;
        EXPECT_EQ(returned_late, heard_late) << c.what;
    }
}

}   // namespace
