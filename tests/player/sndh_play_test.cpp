// End to end through the library: each real SNDH tune loads, starts with the built-in
// replay, plays 20 seconds with sound in every second and sound that changes, and ends
// after the length its tags give.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/player/player_fixture.h"

namespace {

using pfx::PlayerTest;

struct sndh_case_t {
    const char *file;
    uint32_t replay_hz;
    uint32_t seconds;   // length from the tags, or the default 180 s
};

const sndh_case_t sndh_cases[] = {
    {"Lap_27.sndh", 50, 180}, {"Bla.sndh", 50, 180}, {"Forever_Ardcore.sndh", 70, 184},   // TIME 0x00B8
};

struct SndhPlay : PlayerTest, ::testing::WithParamInterface<sndh_case_t> {};

TEST_P(SndhPlay, PlaysTwentySecondsWithSoundThatChanges)
{
    const sndh_case_t &c = GetParam();
    std::vector<uint8_t> file = pfx::sndh_fixture(c.file);
    if (file.empty())
        GTEST_SKIP() << "no fixture " << c.file;
    ASSERT_NE(start(), nullptr);
    ASSERT_EQ(plyr_load_mem(p, file.data(), int32_t(file.size())), 0);
    int status = 0;
    frames(0, &status);
    ASSERT_EQ(status, PLYR_CHANGE) << trace;
    EXPECT_NE(trace.find(" -> external replay 'sndh_ice' : built-in copy\n"), std::string::npos);
    EXPECT_EQ(p->cur_music->replay_hz, c.replay_hz);
    EXPECT_EQ(p->track_frames, uint64_t(c.seconds) * p->sampling_rate);

    std::set<std::vector<uint32_t>> seconds;
    for (int s = 0; s < 20; ++s) {
        std::vector<uint32_t> second = frames(44100, &status);
        ASSERT_GE(status, 0) << "second " << s;
        ASSERT_EQ(status & PLYR_END, 0) << "second " << s;
        int lo = INT32_MAX, hi = INT32_MIN;
        for (uint32_t f : second) {
            lo = std::min(lo, int(int16_t(f & 0xFFFF)));
            hi = std::max(hi, int(int16_t(f & 0xFFFF)));
        }
        EXPECT_GT(hi - lo, 1000) << "second " << s << " is silent";
        seconds.insert(second);
    }
    EXPECT_EQ(seconds.size(), 20u) << "the sound repeats itself";
    EXPECT_EQ(pfx::take_errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SndhPlay, ::testing::ValuesIn(sndh_cases),
                         [](const ::testing::TestParamInfo<sndh_case_t> &c) {
                             std::string s = c.param.file;
                             return s.substr(0, s.find('.'));
                         });

}   // namespace
