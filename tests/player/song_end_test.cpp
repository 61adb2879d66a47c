// The song-end search (an exact loop, a repeat of the chip writes, silence, a steady sound)
// on tunes whose ends are known, and the exact seek against frames taken and dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "player/plyr_song.h"
#include "tests/player/tunes.h"

using namespace vexa;

M68K_BLOB(song_end);

namespace {

using pfx::PlayerTest;
using pfx::tune_t;

using SongEnd = PlayerTest;

tune_t song_end_tune(int32_t mode)
{
    tune_t t{m68k_song_end, m68k_song_end_size, VEXA_HW_YM, 50};
    t.d0 = mode;
    return t;
}

TEST_F(SongEnd, KnownEnds)
{
    struct end_case {
        const char *what;
        int32_t mode;
        int32_t method;
        uint32_t length_ms, loop_start_ms, loop_ms;
        uint32_t slack_ms;   // silence starts once the output has decayed
    };
    const end_case cases[] = {
        {"exact loop", 1, PLYR_SONG_END_LOOP, 22000, 2000, 20000, 0},
        {"writes repeat, state never", 2, PLYR_SONG_END_REPEAT, 30000, 0, 30000, 0},
        {"silence after 3 s", 3, PLYR_SONG_END_SILENCE, 3000, 0, 0, 200},
    };
    ASSERT_NE(start(), nullptr);
    std::vector<tune_t> tunes;
    for (const end_case &c : cases)
        tunes.push_back(song_end_tune(c.mode));
    tunes.push_back(pfx::ym_tune());   // its writes repeat every 2.56 s: too short for a song
    tunes.push_back(song_end_tune(4));
    ASSERT_EQ(load(tunes), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const end_case &c = cases[i];
        plyr_song_end_t e;
        ASSERT_EQ(plyr_song_end(p, int(i + 1), 0, &e), 0) << c.what;
        EXPECT_EQ(e.method, c.method) << c.what;
        EXPECT_NEAR(double(e.length_ms), double(c.length_ms), double(c.slack_ms)) << c.what;
        EXPECT_EQ(e.loop_start_ms, c.loop_start_ms) << c.what;
        EXPECT_EQ(e.loop_ms, c.loop_ms) << c.what;
        // The player is left at the start of the track, as a host would start it.
        EXPECT_EQ(p->cur_track, int(i + 1)) << c.what;
        EXPECT_EQ(p->pass_count, 0u) << c.what;
    }
    plyr_song_end_t e;
    ASSERT_EQ(plyr_song_end(p, 4, 60000, &e), 0);
    EXPECT_EQ(e.method, PLYR_SONG_END_NONE);
    EXPECT_EQ(e.passes, 60u * 50 + 250) << "the whole time searched (after the memory probe)";
    // A steady tone comes back to its state at once: no end, and the search stops there.
    ASSERT_EQ(plyr_song_end(p, 5, 0, &e), 0);
    EXPECT_EQ(e.method, PLYR_SONG_END_NONE);
    EXPECT_LT(e.passes, 300u + 250);
}

// Frames [from, from + n) of track 1 taken straight from its start, as a host takes them.
std::vector<uint32_t> straight(plyr_t *p, size_t from, size_t n)
{
    EXPECT_EQ(plyr_play(p, 1), 0);
    EXPECT_EQ(apply_change_track(p), PLYR_CHANGE);
    std::vector<uint32_t> all(from + n);
    for (size_t at = 0; at < all.size();) {
        int k = int(std::min<size_t>(1000, all.size() - at));
        EXPECT_GE(plyr_process(p, all.data() + at, k), 0);
        at += size_t(k);
    }
    return std::vector<uint32_t>(all.begin() + long(from), all.end());
}

std::vector<uint32_t> take(plyr_t *p, size_t n)
{
    std::vector<uint32_t> out(n);
    EXPECT_GE(plyr_process(p, out.data(), int(n)), 0);
    return out;
}

// A seek lands where taking and dropping the frames leads, to the frame and the bit: forward
// from where the host is, and back (from the track's start again).
TEST_F(SongEnd, SeekIsExact)
{
    std::vector<uint8_t> lap = pfx::sndh_fixture("Lap_27.sndh");
    struct seek_case {
        const char *what;
        std::vector<tune_t> tunes;
        bool sndh;
    };
    const seek_case cases[] = {
        {"YM-2149", {pfx::ym_tune()}, false},
        {"Paula", {pfx::paula_tune(50, 3000)}, false},
        {"STE DMA", {pfx::ste_tune()}, false},
        {"SNDH fixture", {}, true},
    };
    for (const seek_case &c : cases) {
        if (c.sndh && lap.empty())
            continue;   // no fixtures here
        ASSERT_NE(start(), nullptr) << c.what;
        if (c.sndh)
            ASSERT_EQ(plyr_load_mem(p, lap.data(), int32_t(lap.size())), 0);
        else
            ASSERT_EQ(load(c.tunes), 0) << c.what;
        const size_t far = 123457, near = 20011, n = 5000;
        std::vector<uint32_t> at_far = straight(p, far, n), at_near = straight(p, near, n);

        ASSERT_EQ(plyr_play(p, 1), 0);
        ASSERT_EQ(apply_change_track(p), PLYR_CHANGE);
        uint64_t at = 0;
        take(p, 333);
        at = 333;
        ASSERT_EQ(plyr_seek(p, &at, far), 0) << c.what;
        EXPECT_EQ(at, far);
        EXPECT_EQ(take(p, n), at_far) << c.what << ": forward";
        at += n;
        ASSERT_EQ(plyr_seek(p, &at, near), 0) << c.what;
        EXPECT_EQ(at, near);
        EXPECT_EQ(take(p, n), at_near) << c.what << ": back";
        plyr_shutdown(p);
        p = nullptr;
    }
}

int peak(const std::vector<uint32_t> &frames)
{
    int m = 0;
    for (uint32_t f : frames)
        m = std::max({m, std::abs(int(int16_t(f & 0xFFFF))), std::abs(int(int16_t(f >> 16)))});
    return m;
}

// A muted voice is silent and its chip plays on; unmuted, it sounds again.
TEST_F(SongEnd, VoiceMask)
{
    struct mask_case {
        const char *what;
        tune_t tune;
        int32_t mute;
    };
    const mask_case cases[] = {
        {"YM-2149 channel A", pfx::ym_tune(), 0xFF & ~0x01},
        {"YM-2149, no writes after init", song_end_tune(4), 0xFF & ~0x01},
        {"Paula voices", pfx::paula_tune(50, 3000), 0x0F},
    };
    for (const mask_case &c : cases) {
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({c.tune}), 0);
        ASSERT_EQ(apply_change_track(p), PLYR_CHANGE);
        EXPECT_GT(peak(take(p, 20000)), 1000) << c.what;
        EXPECT_EQ(plyr_voice_mask(c.mute), c.mute);
        take(p, 44100);   // the output's filter settles
        EXPECT_LT(peak(take(p, 20000)), 16) << c.what << ": muted";
        EXPECT_EQ(plyr_voice_mask(0xFF), 0xFF);
        take(p, 1000);   // the mask reaches the next pass; a steady level's step decays from there
        EXPECT_GT(peak(take(p, 20000)), 1000) << c.what << ": heard again";
        EXPECT_EQ(plyr_voice_mask(-1), 0xFF);
        plyr_shutdown(p);
        p = nullptr;
    }
}

}   // namespace
