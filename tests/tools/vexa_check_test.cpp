// Tunes that cannot play say so: a warning per track whose init routine the library cut
// short, exit status 1 for an output silent from start to end (the file still written), and
// `info --check` marking such tracks.
#include "vexa_run.h"

#include <csignal>

namespace {

using vx::read_sound;
using vx::run_result;
using vx::spill;

class VexaCheck : public vx::VexaTest {
protected:
    // A plain SNDH file cut short after its first bytes: two tracks, whose init routine waits,
    // for track 1, for a flag set by code that is no longer in the file (it reads past the
    // end, where there are only zeros); for track 2 it returns at once and plays nothing.
    void spill_truncated(const std::string &name) const
    {
        const char head[] = "\x60\x00\x00\x00\x4e\x75\x4e\x71\x4e\x75\x4e\x71"
                            "SNDHTITLCut short\0##02TC50\0HDNS";
        std::string f(head, sizeof head - 1);
        if (f.size() % 2)
            f += '\0';
        const uint16_t init = uint16_t(f.size());
        f[2] = char((init - 2) >> 8);
        f[3] = char(init - 2);
        const char code[] = "\x0c\x40\x00\x01"   // cmpi.w #1,d0
                            "\x66\x08"           // bne.s done
                            "\x41\xfa\x01\x00"   // lea 0x100(pc),a0: past the end of the file
                            "\x4a\x10"           // wait: tst.b (a0)
                            "\x67\xfc"           // beq.s wait
                            "\x4e\x75";          // done: rts
        f.append(code, sizeof code - 1);
        spill(path(name), f);
    }

    // An SNDH file whose init routine returns and whose play routine never does.
    void spill_play_cut(const std::string &name) const
    {
        const char file[] = "\x4e\x75\x4e\x71\x4e\x75\x4e\x71\x60\xfe\x4e\x71"
                            "SNDHTITLStuck\0##01\0TC50\0HDNS\0\0\0";
        spill(path(name), std::string(file, sizeof file) + std::string(64, '\0'));
    }
};

// A play routine that never returns is cut once its call has run a second of emulated
// time, and the warning names that bound.
TEST_F(VexaCheck, APlayRoutineCutIsNamedByItsBound)
{
    const char head[] = "\x60\x00\x00\x00\x4e\x75\x4e\x71\x60\xfe\x4e\x71"   // play: bra.s play
                        "SNDHTITLLoops\0##01TC50\0HDNS";
    std::string f(head, sizeof head - 1);
    if (f.size() % 2)
        f += '\0';
    f[2] = char((f.size() - 2) >> 8);
    f[3] = char(f.size() - 2);
    f += "\x4e\x75";      // init: rts
    f.append(32, '\0');   // a file shorter than the header the loader reads is not taken for SNDH
    spill(path("loops.sndh"), f);
    run_result r = run("render loops.sndh --length 2 -o loops.wav");
    EXPECT_NE(r.err.find("vexa: loops.sndh: track 1: the tune's play routine did not return within 1 s of emulated "
                         "time\n"),
              std::string::npos)
        << r.err;
}

const char *const CUT_WARNING =
    "vexa: cut.sndh: track 1: the tune's init routine did not return within 16777216 instructions\n";

TEST_F(VexaCheck, RenderOfATruncatedFileWarnsAndExitsOne)
{
    spill_truncated("cut.sndh");
    run_result r = run("render cut.sndh --length 2 -o cut.wav");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(CUT_WARNING), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vexa: cut.sndh: track 1: the output is silent from start to end (cut.wav written)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_sound(path("cut.wav")).frames(), size_t(2 * 44100)) << "the file is written all the same";

    // Track 2 returns from its init: no warning, but silent all the same.
    r = run("render cut.sndh --track 2 --length 1 -o two.wav");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("init routine"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("track 2: the output is silent from start to end"), std::string::npos) << r.err;
}

// A cut play routine is told whatever the length asked for, also one longer than the
// track (which then starts it again).
TEST_F(VexaCheck, RenderWarnsOfACutPlayRoutineWhateverTheLength)
{
    spill_play_cut("stuck.sndh");
    const char *const warning =
        "vexa: stuck.sndh: track 1: the tune's play routine did not return within 1 s of emulated time\n";
    for (const char *length : {"", " --length 5", " --length 0:01", " --length 4:00"}) {
        SCOPED_TRACE(length);
        run_result r = run(std::string("render stuck.sndh -o stuck.wav") + length);
        EXPECT_EQ(r.status, 1) << "silent";
        const size_t at = r.err.find(warning);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos) << "once: " << r.err;
    }
}

// Played, the track says so once, then plays on (in silence) until it is stopped.
TEST_F(VexaCheck, PlayOfATruncatedFileWarnsOnce)
{
    spill_truncated("cut.sndh");
    const std::string raw = path("played.raw");
    pid_t pid = start("play cut.sndh </dev/null",
                      "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + vx::q(raw) + " SDL_DISKAUDIODELAY=1");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(vx::wait_for([&] { return vx::slurp(raw).size() >= 44100 * 4; }));
    kill(pid, SIGINT);
    run_result r = finish(pid);
    const size_t at = r.err.find(CUT_WARNING);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(CUT_WARNING, at + 1), std::string::npos) << "once: " << r.err;
}

TEST_F(VexaCheck, InfoCheckMarksCutAndSilentTracks)
{
    spill_truncated("cut.sndh");
    run_result r = run("info --check cut.sndh");
    EXPECT_EQ(r.status, 1) << "a cut or silent track fails the check";
    EXPECT_NE(r.out.find("    check:    init cut: track 1: the tune's init routine did not return within 16777216 "
                         "instructions\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("    check:    silent: no sound in its first 5 seconds\n"), std::string::npos) << r.out;
    r = run("info --check --json cut.sndh");
    EXPECT_NE(r.out.find("\"length_ms\":180000,\"length_source\":\"default\",\"check\":\"init cut\"}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"length_ms\":180000,\"length_source\":\"default\",\"check\":\"silent\"}"), std::string::npos)
        << r.out;
    r = run("info cut.sndh");
    EXPECT_EQ(r.out.find("check:"), std::string::npos) << "only when asked";
}

TEST_F(VexaCheck, InfoCheckOfATuneThatPlays)
{
    const std::string lap = vx::fixture("Lap_27.sndh");
    if (!vx::exists(lap))
        GTEST_SKIP() << "no fixtures";
    run_result r = run("info --check " + vx::q(lap));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("    check:    plays\n"), std::string::npos) << r.out;
}

}   // namespace
