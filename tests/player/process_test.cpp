// Sample generation: frames handed out of a pass in any portions, passes run when a pass is
// used up, the status bits, and the end of a track and of the disk.
#include <gtest/gtest.h>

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

// Count 1, a disk of two musics of two passes each: the end bit, the change to track 2,
// the stop after the last track and then failure.
TEST_F(Process, EndOfTrackAndOfDisk)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2), pfx::paula_tune(50, 2)}), 0);
    std::vector<std::pair<int, int>> statuses;   // (call, status) of every call not idle
    uint32_t f;
    for (int i = 0; i < 5 * 883 && (statuses.empty() || statuses.back().second != -1); ++i) {
        int s = plyr_process(p, &f, 1);
        if (s != PLYR_IDLE)
            statuses.push_back({i, s});
    }
    // Track 1 starts and its first pass runs in the same call; its second pass ends it; the
    // 882 calls after that hand out the rest of that pass, and only then does a call of its
    // own change to track 2, whose passes run in the two calls after that.
    std::vector<std::pair<int, int>> want = {{0, PLYR_CHANGE},       {883, PLYR_END},   {1766, PLYR_CHANGE}, {1767, 0},
                                             {1767 + 883, PLYR_END}, {1767 + 1766, 36}, {1767 + 1767, -1}};
    EXPECT_EQ(statuses, want);
    EXPECT_EQ(p->cur_music, nullptr);
    EXPECT_EQ(p->cur_track, 0);
    EXPECT_NE(trace.find("apply_change_track() : stop\n"), std::string::npos);
}

// A change inside a call returns at once: the frames before it stay, the rest is untouched;
// the end bit of the track that ended in the same call stays in the status.
TEST_F(Process, ChangeInsideACallEndsIt)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 1), pfx::paula_tune()}), 0);
    int status = 0;
    std::vector<uint32_t> out = frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE | PLYR_END);
    EXPECT_EQ(p->cur_track, 2);
    EXPECT_EQ(std::count(out.begin(), out.begin() + 883, 0xDEADBEEF), 0);
    EXPECT_EQ(std::count(out.begin() + 883, out.end(), 0xDEADBEEF), 2000 - 883);

    plyr_shutdown(p);
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
    out = frames(2000, &status);
    EXPECT_EQ(status, PLYR_CHANGE | PLYR_STOP | PLYR_END) << "52: the stop after the end";
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xDEADBEEF), 2000 - 2 * 883);
}

// A track's last pass comes out whole in portions of any size, also when the host asks for
// a track as soon as the end bit comes, as a host that loops does; then the track starts
// again from its first frame.
TEST_F(Process, TheLastPassIsHandedOutWhole)
{
    constexpr int TRACK = 2 * 883, WANT = TRACK + 300;
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
    const std::vector<uint32_t> track = frames(TRACK);
    for (int portion : {1, 7, 883, 1000}) {
        plyr_shutdown(p);
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(load({pfx::paula_tune(50, 2)}), 0);
        std::vector<uint32_t> got;
        while (got.size() < size_t(WANT)) {
            int status = 0;
            std::vector<uint32_t> out = frames(portion, &status);
            ASSERT_GE(status, 0) << portion;
            if (status & PLYR_END)
                plyr_play(p, 1);
            // A change ends the call: the frames written are those before the untouched ones.
            got.insert(got.end(), out.begin(), std::find(out.begin(), out.end(), 0xDEADBEEF));
        }
        EXPECT_TRUE(std::equal(track.begin(), track.end(), got.begin())) << portion << ": the first loop";
        EXPECT_TRUE(std::equal(got.begin() + TRACK, got.begin() + WANT, track.begin()))
            << portion << ": the second loop from its first frame";
    }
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
