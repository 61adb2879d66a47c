// What the player does beyond the plain design: passes that follow the chips' rate, musics
// whose pass does not fit refused, the STE sound alone mixed over silence, and replay runs
// cut short by the emulator reported once per track while playback goes on.
#include <gtest/gtest.h>

#include "chips/mixer.h"
#include "cpu/machine.h"
#include "tests/player/tunes.h"

using namespace vexa;

M68K_BLOB(bad_init_loops);
M68K_BLOB(sr_after_play);

namespace {

using pfx::PlayerTest;
using pfx::tune_t;

using Rate = PlayerTest;

// One second of frames at any rate is one second of 50 Hz passes, for every chip.
TEST_F(Rate, PassesFollowTheRateSetOnTheChips)
{
    for (uint32_t rate : {6000u, 22050u, 44100u, 50000u}) {
        ASSERT_NE(start(rate), nullptr);
        ASSERT_EQ(load({pfx::paula_tune(), pfx::ste_tune(), pfx::ym_tune()}), 0);
        for (int track = 1; track <= 3; ++track) {
            plyr_play(p, track);
            frames(1);   // applies the change
            int status = 0;
            frames(int(rate), &status);
            ASSERT_GE(status, 0);
            EXPECT_EQ(p->sampling_rate, rate);
            EXPECT_GE(p->pass_count, 50u) << rate << " Hz, track " << track;
            EXPECT_LE(p->pass_count, 51u) << rate << " Hz, track " << track;
            if (track != 3) {
                const machine_clock_t m = track == 1 ? MACHINE_AMIGA : MACHINE_STE;
                EXPECT_EQ(p->pass_frames, uint32_t(uint64_t(m.pass_50hz) * rate / m.cpu_hz));
            }
        }
        plyr_shutdown(p);
        p = nullptr;
    }
}

TEST_F(Rate, ChangeWhilePlaying)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune()}), 0);
    frames(10);
    EXPECT_EQ(p->pass_frames, 883u);
    EXPECT_EQ(plyr_sampling_rate(p, 22050), 22050u);
    EXPECT_EQ(p->pass_frames, 441u);
}

using Refusal = PlayerTest;

TEST_F(Refusal, PassesThatDoNotFit)
{
    ASSERT_NE(start(), nullptr);
    tune_t none = pfx::paula_tune();
    ASSERT_EQ(load({pfx::paula_tune(), pfx::paula_tune(4), pfx::paula_tune(60000), none}), 0);
    p->disk->musics[3].replay_hz = 0;   // a disk not made by the loader may hold anything
    frames(100);
    uint32_t pc = korva_now().pc;
    struct {
        int track;
        const char *msg;
    } cases[] = {
        {2, "track [2] refused : a 4 Hz replay gives 11024 frames per pass at 44100 Hz, more than the "
            "mix buffer holds (10002)"},
        {3, "track [3] refused : a 60000 Hz replay gives passes shorter than a frame at 44100 Hz"},
        {4, "track [4] refused : no replay rate"},
    };
    for (auto c : cases) {
        pfx::take_errors();
        plyr_play(p, c.track);
        int status = 0;
        frames(1, &status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{c.msg});
        EXPECT_EQ(p->cur_track, 1);
        EXPECT_EQ(korva_now().pc, pc) << "the machine of the music playing is untouched";
        EXPECT_EQ(trace.find(" -> Add YM hardware"), std::string::npos);
    }
    uint32_t passes = p->pass_count;
    std::vector<uint32_t> more = frames(2000);
    EXPECT_GT(p->pass_count, passes) << "the music goes on";
    EXPECT_GT(std::set<uint32_t>(more.begin(), more.end()).size(), 2u);
}

// The YM-2149 renders a pass of any length the mix buffer holds: a 10 Hz music plays with
// 4410 frames a pass, every pass of them sound.
TEST_F(Refusal, SlowYmMusicPlays)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::ym_tune(10)}), 0);
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << pfx::take_errors().size();
    EXPECT_EQ(p->pass_cycles, CPU_HZ / 10);
    EXPECT_EQ(p->pass_frames, 4409u);   // and one more when the fraction carries
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<uint32_t> f = frames(4410, &status);
        ASSERT_GE(status, 0);
        EXPECT_EQ(status & PLYR_IDLE, 0) << "pass " << pass << " took more than one pass";
        std::set<uint32_t> values(f.begin() + 2205, f.end());
        EXPECT_GT(values.size(), 10u) << "pass " << pass << " is silent in its second half";
    }
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

// At 22050 Hz the same 4 Hz Paula music fits.
TEST_F(Refusal, FitDependsOnTheRate)
{
    ASSERT_NE(start(22050), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(4)}), 0);
    int status = 0;
    frames(0, &status);
    EXPECT_EQ(status, PLYR_CHANGE);
    EXPECT_EQ(p->pass_frames, 5512u);
}

using SteAlone = PlayerTest;

// Without the YM-2149 the DMA sound is mixed over silence, not over the mix buffer's
// leftovers.
TEST_F(SteAlone, MixesOverSilence)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::ste_tune()}), 0);
    frames(0);
    std::fill_n(mix_buffer_get(), MIX_BUFFER_FRAMES, 0x12341234u);
    std::vector<uint32_t> out = frames(883);
    std::set<uint32_t> values(out.begin(), out.end());
    // The two sample values at the mixer's DMA gain (64 x 65536 >> 10), on both sides.
    EXPECT_EQ(values, (std::set<uint32_t>{0x10001000u, 0xF000F000u}));
}

TEST_F(SteAlone, SilentWithoutDma)
{
    ASSERT_NE(start(), nullptr);
    tune_t t = pfx::paula_tune();   // its Paula writes reach no chip on this machine
    t.hwflags = VEXA_HW_STE;
    ASSERT_EQ(load({t}), 0);
    frames(0);
    std::fill_n(mix_buffer_get(), MIX_BUFFER_FRAMES, 0x12341234u);
    std::vector<uint32_t> out = frames(883);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0u), 883);
}

using RunBound = PlayerTest;

tune_t blob(const uint8_t *code, uint32_t size) { return tune_t{code, size, VEXA_HW_PAULA}; }

// A play routine that never returns: each pass ends at the run bound of a 50 Hz pass (as
// many instructions as it has cycles), the message reaches the library's stack once for the
// track, and frames keep coming.
TEST_F(RunBound, ReportedOncePerTrack)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::stuck_tune()}), 0);
    frames(0);
    pfx::take_errors();
    int status = 0;
    frames(884, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p->pass_count, 2u);
    EXPECT_EQ(p->run_faults, 2u);
    std::vector<std::string> errors = pfx::take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("KORVA_run_frame : no return within 142102 instructions (pc:", 0), 0u) << errors[0];
    EXPECT_EQ(KORVA_error_get(), nullptr) << "the emulator's stack holds no repeats";
}

// An init routine that never returns: one message for the track, in words that name the
// routine, and the cut passes that may follow are not reported again.
TEST_F(RunBound, CutInitReportedOnce)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({blob(m68k_bad_init_loops, m68k_bad_init_loops_size)}), 0);
    frames(0);
    EXPECT_EQ(p->init_cut, 1);
    frames(2000);
    std::vector<std::string> errors = pfx::take_errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("the tune's init routine did not return within 16777216 instructions (pc:", 0), 0u)
        << errors[0];
    pfx::drain_cpu_errors();
}

// A play routine that ends at level 7 and a timer handler that the run bound cuts once: the
// passes after them still get their timer interrupts, at the caller's level 3.
TEST_F(RunBound, CallersLevelComesBackAfterThePlayRoutine)
{
    ASSERT_NE(start(), nullptr);
    tune_t t = blob(m68k_sr_after_play, m68k_sr_after_play_size);
    t.hwflags = VEXA_HW_YM;
    ASSERT_EQ(load({t}), 0);
    frames(0);
    // The stuck handler holds the machine for the 10 s it may run (500 passes, their play
    // calls with it: a timer handler is not interrupted by the frame's call); one second
    // after its cut: some 100 timer A runs.
    frames(int(p->pass_frames) * 550);
    EXPECT_GE(mem_long(0x1000), 45u) << "passes";
    EXPECT_LE(mem_long(0x1000), 55u) << "passes";
    EXPECT_GT(mem_long(0x1004), 90u) << "timer A runs";
    EXPECT_EQ(korva_now().sr & 0x0700, 0x0300u);
    EXPECT_EQ(p->run_faults, 1u) << "the handler cut once";
    pfx::take_errors();
    pfx::drain_cpu_errors();
}

}   // namespace
