// Sample generation: frames handed out of a pass in any portions, passes run when a pass is
// used up, the status bits, and the end of a track and of the disk.
#include <gtest/gtest.h>

#include "player/plyr_song.h"
#include "tests/player/tunes.h"

namespace {

using pfx::PlayerTest;

using Process = PlayerTest;

TEST_F(Process, CountZeroAppliesOnlyTheFirstChange)
{
    ASSERT_NE(start(), nullptr);
    uint32_t frame = 0;
    EXPECT_EQ(plyr_process(p, &frame, 1), -1) << "no disk";
    ASSERT_EQ(load({pfx::paula_tune(), pfx::paula_tune()}), 0);
    EXPECT_EQ(plyr_process(p, nullptr, 0), PLYR_CHANGE) << "no music current yet";
    EXPECT_EQ(p->cur_track, 1);
    EXPECT_EQ(p->pass_count, 0u) << "no pass ran";
    plyr_play(p, 2);
    EXPECT_EQ(plyr_process(p, nullptr, 0), PLYR_IDLE);
    EXPECT_EQ(p->next_track, 2) << "the request waits for a call that wants frames";
    EXPECT_EQ(plyr_process(p, nullptr, 1), -1) << "no buffer";
    EXPECT_EQ(plyr_process(p, &frame, -1), -1);
    EXPECT_EQ(plyr_process(nullptr, &frame, 1), -1);
}

TEST_F(Process, FramesComeOutOfPasses)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune()}), 0);
    frames(0);
    int status = 0;
    std::vector<uint32_t> first = frames(1000, &status);
    EXPECT_EQ(status, 0) << "two passes ran: 883 + 117 frames";
    EXPECT_EQ(p->pass_count, 2u);
    EXPECT_EQ(p->mix_left, 766);
    std::vector<uint32_t> rest = frames(766, &status);
    EXPECT_EQ(status, PLYR_IDLE);
    EXPECT_EQ(p->pass_count, 2u);
    EXPECT_EQ(p->mix_left, 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), 0xDEADBEEF), 0);
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 2u) << "no sound";
}

// The same music asked for frame by frame and in one call gives the same frames.
TEST_F(Process, PortionsDoNotChangeTheSound)
{
    for (auto t : {pfx::paula_tune(), pfx::ym_tune()}) {
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({t}), 0);
        std::vector<uint32_t> whole = frames(3000);
        plyr_shutdown(p);
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({t}), 0);
        std::vector<uint32_t> single;
        for (int i = 0; i < 3000; ++i) {
            uint32_t f = 0;
            ASSERT_GE(plyr_process(p, &f, 1), 0);
            single.push_back(f);
        }
        EXPECT_EQ(single, whole) << t.hwflags;
        plyr_shutdown(p);
        p = nullptr;
    }
}

// A length tagged in passes ends with its last pass, as the tune was timed on its machine:
// 2 Paula passes of 883 frames at 44100 Hz. (A length in time is cut within its pass.)
constexpr int TWO_PASSES = 2 * 883;

// Count 1, a disk of two musics of two passes each: the end bit with the track's last frame,
// the change to track 2 in a call of its own, the stop after the last track and then failure.
TEST_F(Process, EndOfTrackAndOfDisk)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2), pfx::paula_tune(50, 2)}), 0);
    std::vector<std::pair<int, int>> statuses;   // (call, status) of every call not idle
    std::vector<int> written;
    uint32_t f;
    for (int i = 0; i < 5 * 883 && (statuses.empty() || statuses.back().second != -1); ++i) {
        int s = plyr_process(p, &f, 1);
        written.push_back(p->frames_written);
        if (s != PLYR_IDLE)
            statuses.push_back({i, s});
    }
    // Track 1 starts and its first pass runs in the same call; its second pass runs 883
    // calls later, and the call that hands out its last frame ends it (no pass ran there);
    // the next call changes to track 2, without a frame, and so on.
    const int second = TWO_PASSES + 1;
    std::vector<std::pair<int, int>> want = {{0, PLYR_CHANGE},
                                             {883, 0},
                                             {TWO_PASSES - 1, PLYR_IDLE | PLYR_END},
                                             {TWO_PASSES, PLYR_CHANGE},
                                             {second, 0},
                                             {second + 883, 0},
                                             {second + TWO_PASSES - 1, PLYR_IDLE | PLYR_END},
                                             {second + TWO_PASSES, 36},
                                             {second + TWO_PASSES + 1, -1}};
    EXPECT_EQ(statuses, want);
    EXPECT_EQ(std::count(written.begin(), written.end(), 1), 2 * TWO_PASSES) << "frames_written counts them";
    EXPECT_EQ(p->cur_music, nullptr);
    EXPECT_EQ(p->cur_track, 0);
    EXPECT_NE(trace.find("apply_change_track() : stop\n"), std::string::npos);
}

// A call ends with the track's last frame and says how many it wrote; the change it requests
// comes with the next call, which it ends at once, and the stop after the last track alike.
TEST_F(Process, ACallEndsWithTheTrack)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 1), pfx::paula_tune()}), 0);
    int status = 0;
    std::vector<uint32_t> out = frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE | PLYR_END) << "started, played and ended in one call";
    EXPECT_EQ(p->frames_written, 883) << "one pass";
    EXPECT_EQ(std::count(out.begin(), out.begin() + 883, 0xDEADBEEF), 0);
    EXPECT_EQ(std::count(out.begin() + 883, out.end(), 0xDEADBEEF), 2000 - 883);
    out = frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE);
    EXPECT_EQ(p->frames_written, 0);
    EXPECT_EQ(p->cur_track, 2);

    plyr_shutdown(p);
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
    frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE | PLYR_END);
    EXPECT_EQ(p->frames_written, TWO_PASSES);
    frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE | PLYR_STOP) << "36: the stop after the end";
    EXPECT_EQ(p->frames_written, 0);
}

// A track's frames come out whole, to its length, in portions of any size, also when the
// host asks for the track again as soon as the end bit comes, as a host that loops does;
// then the track starts again from its first frame.
TEST_F(Process, ATrackEndsAtItsLengthInAnyPortions)
{
    constexpr int WANT = TWO_PASSES + 300;
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
    const std::vector<uint32_t> track = frames(TWO_PASSES);
    for (int portion : {1, 7, 883, 1000, 4000}) {
        plyr_shutdown(p);
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
        std::vector<uint32_t> got;
        int ends = 0;
        while (got.size() < size_t(WANT)) {
            int status = 0;
            std::vector<uint32_t> out = frames(portion, &status);
            ASSERT_GE(status, 0) << portion;
            if (status & PLYR_END) {
                EXPECT_EQ(got.size() + size_t(p->frames_written), size_t(TWO_PASSES) * size_t(++ends)) << portion;
                plyr_play(p, 1);
            }
            got.insert(got.end(), out.begin(), out.begin() + p->frames_written);
        }
        EXPECT_TRUE(std::equal(track.begin(), track.end(), got.begin())) << portion << ": the first loop";
        EXPECT_TRUE(std::equal(got.begin() + TWO_PASSES, got.begin() + WANT, track.begin()))
            << portion << ": the second loop from its first frame";
    }
}

// Repeats play on with the pass under way, without a seam: a track of 2 passes repeated
// twice sounds as the same tune tagged 6 passes, and ends at 3 times its length. A count
// raised at the end lets it play on from there.
TEST_F(Process, RepeatsPlayOnWithoutASeam)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 6)}), 0);
    const std::vector<uint32_t> six = frames(6000);
    ASSERT_EQ(p->frames_written, 3 * TWO_PASSES);
    plyr_shutdown(p);
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(plyr_set_repeat(p, 2), 0);
    EXPECT_EQ(plyr_set_repeat(p, -2), -1);
    ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
    int status = 0;
    std::vector<uint32_t> got = frames(6000, &status);
    EXPECT_EQ(status & PLYR_END, PLYR_END);
    ASSERT_EQ(p->frames_written, 3 * TWO_PASSES);
    EXPECT_EQ(p->repeats_done, 2u);
    EXPECT_TRUE(std::equal(six.begin(), six.begin() + 3 * TWO_PASSES, got.begin()));

    // At the end, the request taken back and the count raised: the track plays on.
    p->next_track = 0;
    ASSERT_EQ(plyr_set_repeat(p, 3), 0);
    got = frames(100, &status);
    EXPECT_EQ(status & (PLYR_END | PLYR_CHANGE), 0);
    EXPECT_EQ(p->frames_written, 100);
    EXPECT_EQ(p->position, uint64_t(3 * TWO_PASSES + 100));
}

// A length of no frames ends the track at once, repeated or not: no call runs for ever.
TEST_F(Process, ALengthOfNothingEndsAtOnce)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(plyr_set_repeat(p, PLYR_REPEAT_FOREVER), 0);
    ASSERT_EQ(load({pfx::paula_tune()}), 0);
    frames(0);
    ASSERT_EQ(plyr_track_length(p, 0), 0);
    EXPECT_EQ(plyr_track_end(p), 0u) << "repeated for ever, it still ends at once";
    int status = 0;
    frames(100, &status);
    EXPECT_EQ(status & PLYR_END, PLYR_END);
    EXPECT_EQ(p->frames_written, 0);
    p->next_track = 0;
    EXPECT_EQ(plyr_seek(p, 10), -1) << "nothing to seek in";
    pfx::take_errors();
}

// A change that fails inside a call keeps the frames not handed out yet for the next call.
TEST_F(Process, FailedChangeKeepsThePass)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune()}), 0);
    std::vector<uint32_t> a = frames(1000);
    p->next_track = 5;
    int status = 0;
    frames(1, &status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(p->mix_left, 766);
    pfx::take_errors();
}

}   // namespace
