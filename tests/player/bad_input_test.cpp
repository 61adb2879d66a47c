// Bad music end to end through the player: code that never returns (init, play, interrupt
// handler), code that writes over its own stack and the system area, absurd load addresses
// and rates, and replay names that try to leave the resource folder. Each gives a clear
// message, never a crash, and the player keeps producing frames.
#include "m68k_blob.h"
#include "player_fixture.h"

#include <string>

using namespace vexa;

M68K_BLOB(bad_init_loops);
M68K_BLOB(bad_play_loops);
M68K_BLOB(bad_handler_loops);
M68K_BLOB(bad_clobbers);
M68K_BLOB(bad_play_too_long);

namespace {

using pfx::tune_t;

// A replay that plays: init returns, play writes YM-2149 channel A's level and returns.
const uint8_t good_replay[] = {
    0x4E, 0x75, 0x4E, 0x71, 0x4E, 0x71, 0x4E, 0x71,   // init: rts
    0x11, 0xFC, 0x00, 0x08, 0x88, 0x00,               // play: move.b #8,$ffff8800.w
    0x11, 0xFC, 0x00, 0x0F, 0x88, 0x02,               //       move.b #15,$ffff8802.w
    0x4E, 0x75,                                       //       rts
};

tune_t good_tune()
{
    tune_t t{good_replay, sizeof good_replay};
    t.hwflags = VEXA_HW_YM;
    t.name = "good";
    return t;
}

tune_t blob_tune(const uint8_t *code, uint32_t size)
{
    tune_t t{code, size};
    t.hwflags = VEXA_HW_YM;
    t.name = "bad";
    return t;
}

struct BadMusic : pfx::PlayerTest {
    // Asks for `passes` passes of frames one pass at a time; false when a call fails or
    // hands out fewer frames than asked.
    bool keeps_playing(int passes)
    {
        for (int i = 0; i < passes; ++i) {
            int n = int(p->pass_frames);
            int status = 0;
            std::vector<uint32_t> out = frames(n, &status);
            if (status < 0 || (status & PLYR_CHANGE) || out.back() == 0xDEADBEEF)
                return false;
        }
        return true;
    }

    // The exception vectors and the system routines from 0x600 on (not the system counters
    // between them, which move on with every pass).
    static std::vector<uint8_t> vectors_and_xbios()
    {
        std::vector<uint8_t> v;
        for (uint32_t a = 0; a < 0x400; ++a)
            v.push_back(korva_now().mem[a]);
        for (uint32_t a = 0x600; a < 0x780; ++a)   // the XBIOS routine and the cookie jar
            v.push_back(korva_now().mem[a]);
        return v;
    }

    // Whether a message on the library's error stack holds the text; the stack is emptied.
    bool any_error_has(const std::string &text)
    {
        for (const std::string &m : pfx::take_errors())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Code that never gives control back, or only long after its pass is over, is cut short by
// the run bound with the emulator's message (once per track): an init routine after 16M
// instructions, a play routine or handler of an Atari music (on the timed 68000) when its
// call has run 1 s of emulated time without returning (each pass ends on time, the
// routine going on in the next), so a broken pass costs well under a millisecond. The
// track goes on and the next one starts as usual.
TEST_F(BadMusic, CodeThatNeverReturns)
{
    // A play routine's call is cut after 1 s, 51 PAL frames; a timer handler after the
    // routine may run for 10 s (replays that live in their handler), 501 frames.
    struct {
        const char *what;
        tune_t tune;
        const char *message;
        int passes;   // played until the cut is made
    } cases[] = {
        {"init never returns", blob_tune(m68k_bad_init_loops, m68k_bad_init_loops_size),
         "the tune's init routine did not return within 16777216 instructions", 4},
        {"play never returns", blob_tune(m68k_bad_play_loops, m68k_bad_play_loops_size),
         "KORVA_run_frame : no return within 1 s of emulated time", 51},
        {"interrupt handler never returns", blob_tune(m68k_bad_handler_loops, m68k_bad_handler_loops_size),
         "KORVA_run_frame : no return within 10 s of emulated time", 501},
        {"play takes 2M instructions a pass", blob_tune(m68k_bad_play_too_long, m68k_bad_play_too_long_size),
         "KORVA_run_frame : no return within 1 s of emulated time", 51},
    };
    for (const auto &c : cases) {
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({c.tune, good_tune()}), 0) << c.what;
        int status = 0;
        frames(1, &status);
        EXPECT_EQ(status & PLYR_CHANGE, PLYR_CHANGE) << c.what;
        EXPECT_TRUE(keeps_playing(c.passes)) << c.what;   // into the pass after: the cut is made
        EXPECT_TRUE(any_error_has(c.message)) << c.what;
        ASSERT_EQ(plyr_play(p, 2), 0);
        frames(1, &status);
        EXPECT_EQ(p->cur_track, 2) << c.what;
        EXPECT_TRUE(keeps_playing(2)) << c.what;
        EXPECT_TRUE(pfx::take_errors().empty()) << c.what << ": the next track plays cleanly";
        plyr_shutdown(p);
        p = nullptr;
    }
}

// A play routine that wrecks the vectors, the RTE at 0, the XBIOS routine and its own stack:
// the player goes on making frames, and the next track finds the machine rebuilt.
TEST_F(BadMusic, CodeThatWritesOverItsStackAndTheSystemArea)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({blob_tune(m68k_bad_clobbers, m68k_bad_clobbers_size), good_tune()}), 0);
    int status = 0;
    frames(0, &status);   // the change alone, before any pass
    EXPECT_EQ(status, PLYR_CHANGE);
    const std::vector<uint8_t> system_area = vectors_and_xbios();
    EXPECT_TRUE(keeps_playing(51));   // a call is cut after 1 s of emulated time
    EXPECT_NE(vectors_and_xbios(), system_area) << "the system area is wrecked";
    // Its exceptions, taken through the wrecked vectors, end up running for ever.
    EXPECT_TRUE(any_error_has("no return within"));
    ASSERT_EQ(plyr_play(p, 2), 0);
    frames(1, &status);
    EXPECT_EQ(status, PLYR_CHANGE);
    EXPECT_EQ(vectors_and_xbios(), system_area) << "the track change writes the system area again";
    EXPECT_TRUE(keeps_playing(2));
    pfx::take_errors();
    pfx::drain_cpu_errors();
}

// Load addresses and rates that cannot work: the change is refused with a message. As the
// first track nothing plays; as the second, the first one's frames go on.
TEST_F(BadMusic, AbsurdLoadAddressesAndRates)
{
    struct {
        const char *what;
        int32_t load_addr;
        uint32_t replay_hz;
        const char *message;
    } cases[] = {
        {"load at the last byte", 0x7FFFF, 50, "68K memory overflow"},
        {"load just past memory", 0x80000, 50, "68K memory overflow"},
        {"load at -1", -1, 50, "68K memory overflow"},
        {"load at 2^31", INT32_MIN, 50, "68K memory overflow"},
        {"1 Hz", 0, 1, "refused"},
        {"100 kHz", 0, 100000, "refused"},
        {"4 GHz", 0, 0xFFFFFFFFu, "refused"},
    };
    for (const auto &c : cases) {
        tune_t bad = good_tune();
        bad.load_addr = c.load_addr;
        bad.replay_hz = c.replay_hz;
        for (int first : {1, 2}) {
            ASSERT_NE(start(), nullptr);
            std::vector<tune_t> tunes = first == 1 ? std::vector<tune_t>{bad} : std::vector<tune_t>{good_tune(), bad};
            ASSERT_EQ(load(tunes), 0) << c.what;
            int status = 0;
            frames(1, &status);
            if (first == 2) {
                ASSERT_EQ(status, PLYR_CHANGE) << c.what;
                pfx::take_errors();
                ASSERT_EQ(plyr_play(p, 2), 0);
                frames(1, &status);
            }
            EXPECT_EQ(status, -1) << c.what;
            EXPECT_TRUE(any_error_has(c.message)) << c.what << " as track " << first;
            if (first == 2) {
                EXPECT_EQ(p->cur_track, 1) << c.what;
                EXPECT_TRUE(keeps_playing(2)) << c.what;
            }
            plyr_shutdown(p);
            p = nullptr;
        }
    }
}

// Replay names are single names inside the Replay folder: a file that a path would reach
// outside it is never read.
TEST_F(BadMusic, ReplayNamesThatTryToLeaveTheResourceFolder)
{
    std::ofstream(user + "/evil.bin", std::ios::binary) << std::string(64, '\x4E');
    pfx::fs::create_directories(user + "/Replay/sub");
    std::ofstream(user + "/Replay/sub/x.bin", std::ios::binary) << "\x4E\x75";
    const char *names[] = {
        "../evil", "../../user/evil",      "/etc/passwd", "Replay/../../evil", "..", "sub/x", "a\\b",
        "",        "sndh_ice/../sndh_ice", "evil\nname",
    };
    for (const char *name : names) {
        ASSERT_NE(start(), nullptr);
        tune_t t = good_tune();
        t.replay = name;
        ASSERT_EQ(load({good_tune(), t}), 0) << name;
        int status = 0;
        frames(1, &status);
        pfx::take_errors();
        ASSERT_EQ(plyr_play(p, 2), 0);
        frames(1, &status);
        EXPECT_EQ(status, -1) << name;
        EXPECT_TRUE(any_error_has("invalid resource name")) << name;
        EXPECT_TRUE(keeps_playing(1)) << name;
        plyr_shutdown(p);
        p = nullptr;
    }
}

}   // namespace
