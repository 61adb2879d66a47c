// Track requests and changes: the machine a track starts on (system area, placement, init
// registers), its pass length, the traces, and the requests plyr_play, plyr_stop and the end
// of a track make.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/machine.h"
#include "player/internal/sysarea.h"
#include "player/internal/sysarea_tos.h"
#include "tests/player/tunes.h"

using namespace vexa;

namespace {

using pfx::PlayerTest;
using pfx::tune_t;

tune_t paula(uint32_t hz = 50, uint32_t frames = 0) { return pfx::paula_tune(hz, frames); }

tune_t ym(uint32_t hz = 50) { return pfx::ym_tune(hz); }

// The trace lines from the first that starts with `from`.
std::vector<std::string> lines_from(const std::string &trace, const std::string &from)
{
    std::vector<std::string> out;
    size_t at = trace.find(from);
    while (at != std::string::npos && at < trace.size()) {
        // The last line may lack a newline: `end` is then npos, so the substr runs to the end of
        // the trace and the loop stops. A trace without `from` gives an empty list.
        size_t end = trace.find('\n', at);
        out.push_back(trace.substr(at, end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    return out;
}

using TrackChange = PlayerTest;

TEST_F(TrackChange, TracesAndSystemArea)
{
    ASSERT_NE(start(), nullptr);
    tune_t t = paula(50, 100);
    t.name = "first";
    ASSERT_EQ(load({t}), 0);
    trace.clear();
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE);
    char data[64];
    std::snprintf(data, sizeof data, " -> music data [008000-%06x)", 0x8000 + m68k_tune_paula_size);
    // The GEMDOS memory calls hand out blocks above the music, below the stack's 64 KB.
    char gemdos[64];
    std::snprintf(gemdos, sizeof gemdos, " -> GEMDOS memory [%06x-070000)",
                  (0x8000 + m68k_tune_paula_size + 15) & ~15u);
    std::vector<std::string> want = {
        "apply_change_track(1) : enter",
        " -> Starting track #01 - [first]:",
        " -> Add Paula hardware",
        " -> play address 008000",
        data,
        gemdos,
        " -> time ms : 2000",
        " -> frames :  100",
        " -> cycle/frame :  142102",
        " -> buffer length : 883",
        " -> Running music init code...",
        " -> OK",
    };
    EXPECT_EQ(lines_from(trace, "apply_change_track(1)"), want);

    EXPECT_EQ(mem_word(0), 0x4E73u);
    EXPECT_EQ(mem_long(0xB8), XBIOS_ENTRY);   // in front of the routine at 0x600
    EXPECT_EQ(mem_word(0x41A), 0x0010u);
    EXPECT_EQ(std::memcmp(korva_now().mem + XBIOS_ADDR, xbios_routine, XBIOS_SIZE), 0);
    EXPECT_EQ(std::memcmp(korva_now().mem + 0x8000, m68k_tune_paula, m68k_tune_paula_size), 0);
    // The init routine ran with D0 = d0, D1 = 1 (no STE), D2 = data size, A0 = the data.
    EXPECT_EQ(mem_long(0x500), 0u);
    EXPECT_EQ(mem_long(0x504), 1u);
    EXPECT_EQ(mem_long(0x508), m68k_tune_paula_size);
    EXPECT_EQ(mem_long(0x50C), 0x8000u);
    // Passes call the play entry, with the supervisor state and mask 3.
    EXPECT_EQ(korva_now().pc, 0x8008u);
    EXPECT_EQ(korva_now().sr, 0x2300u);
    EXPECT_EQ(korva_now().a[7], 0x7FFF0u);
}

// The rest of memory is cleared at every track start, whatever the track before left.
TEST_F(TrackChange, MemoryIsClearedBetweenTracks)
{
    ASSERT_NE(start(), nullptr);
    // The second music loads at 0x20000, so its own data cannot overwrite the byte marked at
    // 0x9000; only the clearing can. D0 = 7 tells its init run from the first one's.
    tune_t a = ym(), b = paula();
    b.d0 = 7;
    b.load_addr = 0x20000;
    ASSERT_EQ(load({a, b}), 0);
    frames(0);
    // Both bytes are set after the first track has started, so the change to track 2 has to clear
    // them. 0x7FFFF is the last byte of memory, above the initial stack pointer.
    korva_now().mem[0x7FFFF] = 0x55;
    korva_now().mem[0x9000] = 0x66;
    ASSERT_EQ(plyr_play(p, 2), 0);
    int status = 0;
    frames(1, &status);
    ASSERT_EQ(status, PLYR_CHANGE);
    EXPECT_EQ(korva_now().mem[0x7FFFF], 0);
    EXPECT_EQ(korva_now().mem[0x9000], 0);
    EXPECT_EQ(p->replay_addr, 0x20000u);
    EXPECT_EQ(mem_long(0x500), 7u) << "D0 of the second music";
    EXPECT_EQ(mem_long(0x50C), 0x20000u);
}

TEST_F(TrackChange, PassLength)
{
    struct {
        uint32_t hz;
        int32_t hw;
        uint32_t cycles, frames;
    } cases[] = {
        // Paula on an Amiga's 7,093,790 Hz and its 49.92 Hz frame, the YM-2149 on an STE's
        // 8,021,247 Hz and its 50.053 Hz frame.
        {50, VEXA_HW_PAULA, 142102, 883},  {60, VEXA_HW_PAULA, 118229, 734}, {200, VEXA_HW_PAULA, 35468, 220},
        {50, VEXA_HW_YM, 160256, 881},     {70, VEXA_HW_YM, 114589, 629},    {25, VEXA_HW_YM, 320849, 1763},
        {5, VEXA_HW_PAULA, 1418758, 8820},
    };
    ASSERT_NE(start(), nullptr);
    std::vector<tune_t> tunes;
    for (auto c : cases) {
        tune_t t = c.hw == VEXA_HW_YM ? ym(c.hz) : paula(c.hz);
        tunes.push_back(t);
    }
    ASSERT_EQ(load(tunes), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(plyr_play(p, int(i + 1)), 0);
        int status = 0;
        frames(1, &status);
        ASSERT_EQ(status & PLYR_CHANGE, PLYR_CHANGE) << i;
        EXPECT_EQ(p->pass_cycles, cases[i].cycles) << cases[i].hz;
        EXPECT_EQ(p->pass_frames, cases[i].frames) << cases[i].hz;
        // Without a length of its own a music plays the default 180 seconds.
        EXPECT_EQ(p->track_passes, 180 * cases[i].hz) << cases[i].hz;
    }
    EXPECT_NE(trace.find(" -> default time ms : 180000\n -> frames :  9000\n"), std::string::npos);
}

TEST_F(TrackChange, RequestsThroughPlay)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(plyr_play(p, 1), -1) << "no disk";
    EXPECT_EQ(plyr_stop(p), -1);
    EXPECT_EQ(plyr_play(nullptr, 1), -1);
    // The second argument is default_music, counted from 0. It differs from the forced track on
    // purpose: 1 must come from the configuration, and 3 only from a request for track 0.
    ASSERT_EQ(load({paula(), paula(), paula(), paula()}, 2), 0);
    EXPECT_EQ(p->next_track, 1) << "force_track 1 of the configuration";
    frames(0);
    EXPECT_EQ(p->cur_track, 1);

    EXPECT_EQ(plyr_play(p, 0), 0);
    EXPECT_EQ(p->next_track, 3) << "track 0: default_music 2 is track 3";
    EXPECT_EQ(plyr_play(p, -1), 1) << "-1 queries the current track";
    EXPECT_EQ(p->next_track, 3);
    // Earlier messages are taken out first, since the loop compares the whole error list with the
    // one message of each bad request.
    pfx::take_errors();
    struct {
        int track;
        const char *msg;
    } bad[] = {{5, "track [5] out of range [4]"}, {-2, "track [-2] out of range [4]"}};
    for (auto b : bad) {
        EXPECT_EQ(plyr_play(p, b.track), -1);
        EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{b.msg});
        EXPECT_EQ(p->next_track, 3) << "the pending request stays";
    }
    EXPECT_EQ(plyr_stop(p), 0);
    EXPECT_EQ(p->next_track, -1);
    // The count is set by hand to a value other than 0, so the reset by plyr_restart shows. The
    // restart also replaces the stop request still pending from the line above.
    p->pass_count = 40;
    plyr_restart(p);
    EXPECT_EQ(p->next_track, 1);
    EXPECT_EQ(p->pass_count, 0u);
    plyr_restart(nullptr);
}

TEST_F(TrackChange, LoadDisk)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(plyr_load_disk(p, nullptr), -1);
    // 11 is the length of the text without its closing null. This refused load leaves the player
    // empty, so the load after it must still succeed; only a disk that was accepted blocks the
    // next one.
    EXPECT_EQ(plyr_load_mem(p, "not a music", 11), -1);
    ASSERT_EQ(load({paula()}), 0);
    pfx::take_errors();
    EXPECT_EQ(load({paula()}), -1);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{"disk is already loaded"});
    EXPECT_EQ(plyr_load_disk(nullptr, nullptr), -1);
}

TEST_F(TrackChange, ForceTrackBeyondTheDiskStartsTheDefault)
{
    // The configuration is written before start() creates the player. Track 5 does not exist on a
    // disk of two, so default_music 1 decides, which is track 2.
    std::ofstream(user + "/config.txt") << "force_track = 5\n";
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({paula(), paula()}, 1), 0);
    EXPECT_EQ(p->next_track, 2);
}

// A pending change outside the disk fails and leaves the music playing.
TEST_F(TrackChange, PendingOutOfRange)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({paula()}), 0);
    frames(0);
    // The field is set directly because plyr_play would refuse 9 and never leave it pending. This
    // reaches the range check made when the change is applied.
    p->next_track = 9;
    pfx::take_errors();
    int status = 0;
    frames(10, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{"track [9] out of range [1]"});
    EXPECT_EQ(p->cur_track, 1);
    EXPECT_EQ(p->next_track, 0) << "a failed change is not retried";
    // The failed request was reset to 0, so this call finds no change to make. If it had stayed at
    // 9, the status would be -1 again.
    frames(10, &status);
    EXPECT_EQ(status, 0) << "the next call runs a pass of the music";
}

// An external replay is read from the Replay folder at the load address; the music data
// follows at the next even address.
TEST_F(TrackChange, ExternalReplayPlacesTheData)
{
    std::vector<uint8_t> replay(m68k_tune_replay, m68k_tune_replay + m68k_tune_replay_size);
    // An odd size forces the alignment step: 0x8000 + 301 is 0x812D, so the data must start at
    // 0x812E. With an even size the test could not tell whether the address is rounded.
    replay.resize(301, 0x4E);
    std::ofstream(user + "/Replay/tester.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(replay.data()), std::streamsize(replay.size()));
    ASSERT_NE(start(), nullptr);
    tune_t t = paula();
    // The music's name has a capital letter while the file is tester.bin: the lookup uses the name
    // in lower case, and the trace keeps it as written.
    t.replay = "Tester";
    ASSERT_EQ(load({t}), 0);
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << trace;
    EXPECT_NE(trace.find(" -> external replay 'Tester'\n"), std::string::npos);
    EXPECT_NE(trace.find(" -> external replay [008000-00812d]\n"), std::string::npos);
    // The replay stores the address of the music data here, so this checks what it was told, and
    // the memcmp below checks what was placed there.
    EXPECT_EQ(mem_long(0x520), 0x812Eu);
    EXPECT_EQ(std::memcmp(korva_now().mem + 0x812E, m68k_tune_paula, m68k_tune_paula_size), 0);
}

TEST_F(TrackChange, MissingOrUnfittingReplayOrDataFailsTheChange)
{
    ASSERT_NE(start(), nullptr);
    // Memory ends at 0x80000. `late` has 16 bytes left for its data, and `huge` has 32 for a
    // replay that needs more, so the one fails on the data and the other while the replay is read.
    tune_t missing = paula(), late = paula(), huge = paula();
    missing.replay = "nowhere";
    late.load_addr = 0x7FFF0;
    huge.load_addr = 0x7FFE0;
    huge.replay = "sndh_ice";
    ASSERT_EQ(load({paula(), missing, late, huge}), 0);
    frames(0);
    struct {
        int track;
        const char *msg;
    } cases[] = {
        {2, "VEXArsc_open(0,nowhere,1) : not found"},
        {3, "68K memory overflow :($7FFF0-$"},
        {4, "68Kread_stream() : 68K memory overflow :($7FFE0-$"},
    };
    // Each change fails from the state the last one left, with track 1 still current throughout.
    for (auto c : cases) {
        pfx::take_errors();
        plyr_play(p, c.track);
        int status = 0;
        frames(1, &status);
        EXPECT_EQ(status, -1) << c.track;
        std::vector<std::string> errors = pfx::take_errors();
        // back() on an empty vector is undefined, so the test stops here if no error came. The
        // rfind at position 0 is a "starts with" check: the end address that follows depends on
        // the sizes of the blobs.
        ASSERT_FALSE(errors.empty()) << c.track;
        EXPECT_EQ(errors.back().rfind(c.msg, 0), 0u) << errors.back();
        EXPECT_EQ(p->cur_track, 1) << "the previous music stays current";
    }
    EXPECT_NE(trace.find(" -> Failed music data [07fff0-"), std::string::npos);
}

}   // namespace
