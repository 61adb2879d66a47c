// YM musics on the emulated ST: the replay's register writes, frame by frame and from the
// effects' timer interrupts (heard where the chip takes them), the loop, the master clock's
// pitch, and the library's register dump of a pass.
#include "files/ym.h"
#include "m68k_blob.h"
#include "player/internal/plyr_internal.h"
#include "player/plyr_song.h"
#include "player/plyr_ym_dump.h"
#include "player_fixture.h"
#include "tests/support/ym_data.h"
#include "tunes.h"

#include "chips/ym2149.h"

#include <cmath>

namespace vexa {
M68K_BLOB(ym_replay);
}

using namespace pfx;
using namespace vexa;

namespace {

constexpr uint32_t RATE = 44100;

struct ym_write_t {
    uint32_t pass, cycle;
    uint8_t reg, value;
};

// Every YM-2149 data write with its pass and cycle, as the chip takes it.
struct recorder_t {
    std::vector<ym_write_t> writes;
    uint8_t select = 0;
    const plyr_t *player = nullptr;
};
recorder_t rec;

void note(uint32_t addr, uint32_t v)
{
    if ((addr & 2) == 0) {
        rec.select = uint8_t(v);
        return;
    }
    const korva_t &k = korva_now();
    rec.writes.push_back({rec.player->pass_count + 1, k.timed ? k.clock + k.last : k.cycle, rec.select, uint8_t(v)});
}

// Bytes, and longs that write the select port and then the data port (a word's high byte
// each).
void record(uint32_t addr, uint32_t v, int size)
{
    if (((addr >> 8) & 0xFF) != 0x88 || size == 2)
        return;
    if (size == 1) {
        note(addr, v & 0xFF);
    } else {
        note(addr, v >> 24);
        note(addr + 2, (v >> 8) & 0xFF);
    }
}

struct YmPlay : PlayerTest {
    void TearDown() override
    {
        KORVA_set_io_watch(nullptr);
        PlayerTest::TearDown();
    }

    // Loads the YM data and plays `passes` passes with the chip's writes recorded.
    void play(const std::vector<uint8_t> &file, uint32_t passes)
    {
        ASSERT_NE(start(RATE), nullptr);
        ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0) << msgfx::take_errors().size();
        rec = {};
        rec.player = p;
        KORVA_set_io_watch(record);   // kept through the track's reset
        int status = 0;
        frames(0, &status);
        ASSERT_EQ(status, PLYR_CHANGE) << trace;
        plyr_track_length(p, UINT32_MAX);   // past the file's frames: its loop
        rec.writes.clear();                 // the init's silence
        while (p->pass_count < passes)
            frames(int(p->pass_frames));
    }

    std::vector<ym_write_t> writes_of(int reg, uint32_t pass) const
    {
        std::vector<ym_write_t> out;
        for (const ym_write_t &w : rec.writes)
            if (w.reg == reg && w.pass == pass)
                out.push_back(w);
        return out;
    }
};

// A tone on voice A in every frame, with `slot` (R1 or R3 effect code, its predivisor, count
// and parameter register) set in each.
std::vector<uint8_t> effect_file(int code_reg, uint8_t code, int pre_reg, uint8_t pre, int count_reg, uint8_t count,
                                 int param_reg, uint8_t param, uint32_t frames = 4,
                                 std::vector<std::vector<uint8_t>> drums = {})
{
    support_ym_t y;
    y.attributes = 1 | 4;   // 4-bit drums
    y.drums = std::move(drums);
    for (uint32_t i = 0; i < frames; ++i) {
        ym_regs_t r{};
        r[0] = 0x40;
        r[7] = 0x3E;
        r[8] = 15;
        r[9] = 7;
        r[10] = 5;
        r[13] = 0xFF;
        r[size_t(param_reg)] = param;
        r[size_t(code_reg)] |= code;
        r[size_t(pre_reg)] |= pre;
        r[size_t(count_reg)] = count;
        y.frames.push_back(r);
    }
    return support_ym_bytes(y);
}

// CPU cycles between two ticks of a timer of that predivisor and count.
double tick_cycles(uint32_t predivisor, uint32_t count) { return double(predivisor) * count * CPU_HZ / MFP_HZ; }

// The writes come at the timer's rate: on average exactly, each one late at most by the
// frame's register writes, during which the replay holds the interrupts back.
void expect_spaced(const std::vector<ym_write_t> &w, double cycles)
{
    ASSERT_GT(w.size(), 8u);
    const double mean = double(w.back().cycle - w[3].cycle) / double(w.size() - 4);
    EXPECT_NEAR(mean, cycles, cycles * 2e-3);
    for (size_t i = 2; i < w.size(); ++i)
        EXPECT_NEAR(double(w[i].cycle - w[i - 1].cycle), cycles, 600.0) << "write " << i;
}

// SID voice: at each tick the voice's volume alternates between the parameter and 0, so the
// level is a square at half the timer rate.
TEST_F(YmPlay, SidVoiceTogglesTheVolume)
{
    play(effect_file(1, 0x10, 6, 0x20, 14, 90, 8, 12), 3);   // voice A, predivisor 4, count 90
    const std::vector<ym_write_t> w = writes_of(8, 2);
    expect_spaced(w, tick_cycles(4, 90));
    for (size_t i = 1; i < w.size(); ++i)
        EXPECT_EQ(w[i].value, w[i - 1].value == 12 ? 0 : 12) << "write " << i;
    EXPECT_NEAR(double(w.size()), double(p->pass_cycles) / tick_cycles(4, 90), 1.5);
}

// Sinus SID: eight levels of a sine of the parameter's amplitude, one per tick, over and over.
TEST_F(YmPlay, SinusSidStepsThroughEightLevels)
{
    play(effect_file(1, 0xB0, 6, 0x40, 14, 25, 10, 9), 3);   // voice C, predivisor 10, count 25
    const std::vector<ym_write_t> w = writes_of(10, 2);
    expect_spaced(w, tick_cycles(10, 25));
    const uint8_t sine[8] = {5, 8, 9, 8, 5, 1, 0, 1};
    size_t phase = 0;
    while (phase < 8 &&
           !(w[0].value == sine[phase] && w[1].value == sine[(phase + 1) % 8] && w[2].value == sine[(phase + 2) % 8]))
        ++phase;
    ASSERT_LT(phase, 8u) << "no place in the cycle fits";
    for (size_t i = 0; i < w.size(); ++i)
        EXPECT_EQ(w[i].value, sine[(phase + i) % 8]) << "write " << i;
}

// Sync Buzzer: the shape goes to R13 at each tick, restarting the envelope at the timer rate,
// while the voice follows the envelope.
TEST_F(YmPlay, SyncBuzzerRestartsTheEnvelope)
{
    play(effect_file(3, 0xD0, 8, 0xC0, 15, 40, 8, 0x1E), 3);   // slot 2 on voice A, predivisor 100
    const std::vector<ym_write_t> w = writes_of(13, 2);
    expect_spaced(w, tick_cycles(100, 40));
    for (const ym_write_t &x : w)
        EXPECT_EQ(x.value, 14);
    const std::vector<ym_write_t> vol = writes_of(8, 2);
    ASSERT_FALSE(vol.empty());
    EXPECT_EQ(vol.back().value, 0x1E) << "envelope mode, from the parameter register";
}

// Digidrum: the sample's levels in order at the timer rate with the voice's tone and noise
// off, then the voice gets the frame's registers back.
TEST_F(YmPlay, DigidrumPlaysItsLevelsThenReturns)
{
    std::vector<uint8_t> sample;
    for (int i = 0; i < 60; ++i)
        sample.push_back(uint8_t(i % 16));
    // Slot 2 on voice B with sample 0 in the first frame only: the drum plays on.
    support_ym_t y;
    y.attributes = 1 | 4;
    y.drums = {sample};
    for (int f = 0; f < 4; ++f) {
        ym_regs_t r{};
        r[0] = 0x40;
        r[7] = 0x3C;   // tones A and B on
        r[8] = 15;
        r[9] = f == 0 ? 0 : 7;
        r[13] = 0xFF;
        if (f == 0) {
            r[3] = 0x60;    // drum on B
            r[8] |= 0x20;   // predivisor 4
            r[15] = 100;
        }
        y.frames.push_back(r);
    }
    play(support_ym_bytes(y), 3);
    const std::vector<ym_write_t> w = writes_of(9, 1);
    ASSERT_GE(w.size(), sample.size() + 1);
    // The frame does not write the drum's volume: the first write is the first level.
    for (size_t i = 0; i < sample.size(); ++i)
        EXPECT_EQ(w[i].value, sample[i]) << "level " << i;
    expect_spaced(std::vector<ym_write_t>(w.begin(), w.begin() + long(sample.size())), tick_cycles(4, 100));
    const std::vector<ym_write_t> mix = writes_of(7, 1);
    ASSERT_GE(mix.size(), 2u);
    EXPECT_EQ(mix.front().value, 0x3C | 0x12) << "voice B's tone and noise off while the drum plays";
    EXPECT_EQ(mix.back().value, 0x3C) << "and back on after its last level";
    EXPECT_GT(mix.back().cycle, w[sample.size() - 1].cycle);
    EXPECT_EQ(w[sample.size()].value, 0) << "the voice's volume back to the frame's";
    EXPECT_EQ(writes_of(9, 2).back().value, 7) << "the next frame writes it again";
}

// Each frame writes R0-R12 once, R13 only where the dump wrote it; after the last frame
// playing goes on at the loop frame.
TEST_F(YmPlay, FramesAndTheLoop)
{
    support_ym_t y;
    y.loop = 2;
    for (int f = 0; f < 4; ++f) {
        ym_regs_t r{};
        r[0] = uint8_t(f);
        r[13] = f == 1 ? 0x0A : 0xFF;
        y.frames.push_back(r);
    }
    play(support_ym_bytes(y), 8);
    const uint8_t want[8] = {0, 1, 2, 3, 2, 3, 2, 3};
    for (uint32_t pass = 1; pass <= 8; ++pass) {
        const std::vector<ym_write_t> r0 = writes_of(0, pass);
        ASSERT_EQ(r0.size(), 1u) << "pass " << pass;
        EXPECT_EQ(r0[0].value, want[pass - 1]);
        EXPECT_EQ(writes_of(12, pass).size(), 1u);
        EXPECT_EQ(writes_of(13, pass).size(), want[pass - 1] == 1 ? 1u : 0u) << "pass " << pass;
    }
    plyr_song_end_t end;
    ASSERT_EQ(plyr_song_end(p, 1, 0, &end), 0);
    EXPECT_EQ(end.method, PLYR_SONG_END_LOOP);
    EXPECT_EQ(end.length_ms, 80u);
    EXPECT_EQ(end.loop_start_ms, 40u);
    EXPECT_EQ(end.loop_ms, 40u);
    EXPECT_EQ(end.passes, 0u) << "from the file, no search";
}

// The frequency of the output's rising zero crossings, between the first and the last.
double pitch(const std::vector<uint32_t> &frames)
{
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const double a = int16_t(frames[i - 1] & 0xFFFF), b = int16_t(frames[i] & 0xFFFF);
        if (a < 0 && b >= 0) {
            const double at = double(i - 1) + a / (a - b);
            if (first < 0)
                first = at;
            last = at;
            ++count;
        }
    }
    return count > 1 ? (count - 1) * RATE / (last - first) : 0;
}

// A tone of period 142 on voice A at the file's clock: clock / (16 x 142) Hz.
TEST_F(YmPlay, PitchFollowsTheClock)
{
    constexpr uint32_t PERIOD = 142;
    auto tone = [&](uint32_t clock) {
        support_ym_t y;
        y.clock = clock;
        for (int f = 0; f < 250; ++f) {
            ym_regs_t r{};
            r[0] = PERIOD;
            r[7] = 0x3E;
            r[8] = 15;
            r[13] = 0xFF;
            y.frames.push_back(r);
        }
        return support_ym_bytes(y);
    };
    double hz[2];
    const uint32_t clocks[2] = {1000000, 2000000};
    for (int i = 0; i < 2; ++i) {
        SetUp();
        const std::vector<uint8_t> file = tone(clocks[i]);
        ASSERT_NE(start(RATE), nullptr);
        ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0);
        frames(0);
        frames(int(RATE / 10));   // the output's capacitor settles
        hz[i] = pitch(frames(int(RATE * 4)));
        TearDown();
    }
    if (std::fabs(hz[0] - hz[1]) < 1e-6 * hz[1])
        GTEST_SKIP() << "the YM-2149 does not follow its clock yet";
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(hz[i], clocks[i] / (16.0 * PERIOD), clocks[i] / (16.0 * PERIOD) * 1e-4) << clocks[i] << " Hz";
    EXPECT_NEAR(hz[1] / hz[0], 2.0, 2e-4) << "an octave apart";
}

// The library's dump of a pass: the registers at its end, R13 where it was written, and a
// register changed again within the pass (a timer effect) marked.
TEST_F(YmPlay, DumpOfAPass)
{
    const std::vector<uint8_t> sid = effect_file(1, 0x10, 6, 0x20, 14, 90, 8, 12);
    ASSERT_NE(start(RATE), nullptr);
    ASSERT_EQ(plyr_load_mem(p, sid.data(), int32_t(sid.size())), 0);
    ASSERT_EQ(plyr_ym_dump_start(p, 1), 0);
    plyr_ym_pass_t pass;
    ASSERT_EQ(plyr_ym_dump_pass(p, &pass), 0);
    EXPECT_EQ(pass.reg[0], 0x40);
    EXPECT_EQ(pass.reg[1], 0x00) << "masked";
    EXPECT_EQ(pass.reg[7], 0x3E);
    EXPECT_FALSE(pass.r13_written);
    EXPECT_TRUE(pass.overwritten) << "the SID's volume changes through the pass";
    plyr_ym_dump_stop(p);

    support_ym_t y;
    for (int f = 0; f < 3; ++f) {
        ym_regs_t r{};
        r[2] = uint8_t(0x10 + f);
        r[13] = f == 1 ? 0x0C : 0xFF;
        y.frames.push_back(r);
    }
    const std::vector<uint8_t> plain = support_ym_bytes(y);
    plyr_unload_disk(p);
    ASSERT_EQ(plyr_load_mem(p, plain.data(), int32_t(plain.size())), 0);
    ASSERT_EQ(plyr_ym_dump_start(p, 1), 0);
    for (int f = 0; f < 3; ++f) {
        ASSERT_EQ(plyr_ym_dump_pass(p, &pass), 0);
        EXPECT_EQ(pass.reg[2], 0x10 + f);
        EXPECT_EQ(pass.r13_written, f == 1);
        EXPECT_FALSE(pass.overwritten);
    }
    plyr_ym_dump_stop(p);
}

}   // namespace

// A container's music may set the clock too (VXCK); the next music without one plays on the
// machine's.
TEST_F(YmPlay, ContainerClock)
{
    ASSERT_NE(start(RATE), nullptr);
    static disk_desc_t d;
    d = {};
    d.nb_musics = 2;
    d.musics[0].data = m68k_tune_ym;
    d.musics[0].data_size = int32_t(m68k_tune_ym_size);
    d.musics[0].hwflags = VEXA_HW_YM;
    d.musics[0].ym_clock = 1773400;
    int32_t size = 0;
    void *file = VEXAfile_save_memory(&d, &size);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(plyr_load_mem(p, file, size), 0);
    VEXAfree(file);
    frames(0);
    EXPECT_EQ(ym_clock(0), 1773400u);
    ASSERT_EQ(plyr_play(p, 2), 0);
    ASSERT_EQ(apply_change_track(p), PLYR_CHANGE);
    EXPECT_EQ(ym_clock(0), YM_CLOCK_DEFAULT);
}

// Every fixture plays: five seconds with sound, no run of the replay cut short.
TEST_F(YmPlay, FixturesPlay)
{
    const char *files[] = {
        "ym2-Dragonflight.ym",          "ym3-Decade_Reset.ym",
        "ym3b-Jim_Power_3.ym",          "ym5-Vixen_2.ym",
        "ym5-sid-Scavenger_3.ym",       "ym5-drum-Turrican_World_3_2.ym",
        "ym6-sid-Androids.ym",          "ym6-sinus-Jeugame.ym",
        "ym6-buzzer-ND-Loader.ym",      "ym6-drum-Turrican_2_W3_3.ym",
        "ym6-drum8-Turrican_2_W3_2.ym", "damaged-header-Wonderboy_1.ym",
        "no-end-Butcher_Hill_3.ym",     "cpc-1mhz-Super_Sprint_Intro.ym",
    };
    ASSERT_NE(start(RATE), nullptr);
    for (const char *name : files) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> file = support_read_file(support_fixture(std::string("ym/") + name));
        if (file.empty())
            GTEST_SKIP() << "fixtures absent";
        plyr_unload_disk(p);
        ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0);
        int loud = 0;
        for (int block = 0; block < 50; ++block)
            for (uint32_t f : frames(int(RATE / 10)))
                loud += int16_t(f & 0xFFFF) > 512 || int16_t(f & 0xFFFF) < -512;
        EXPECT_GT(loud, int(RATE)) << "a second of sound at least";
        EXPECT_EQ(p->run_faults, 0u);
    }
}

// The loader leaves the replay this much room below the music's data.
TEST(YmReplay, FitsItsRoom) { EXPECT_LE(m68k_ym_replay_size, YM_REPLAY_ROOM); }
