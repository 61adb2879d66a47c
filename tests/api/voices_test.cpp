// Muting and soloing: the voice a test tune plays on goes silent when muted or when another
// voice is soloed, and comes back when unmuted; the mutes hold across a new start.
#include "tests/api/api_fixture.h"

namespace {

using api::Api;

constexpr int64_t SECOND = 44100;

// The peak of the frames from `from` on.
int peak(const std::vector<int16_t> &s, size_t from = 0)
{
    int m = 0;
    for (size_t i = from; i < s.size(); ++i)
        m = std::max(m, std::abs(int(s[i])));
    return m;
}

struct voice_case_t {
    const char *what;
    api::tune_t (*tune)(uint32_t);
    int voice;   // the one the tune plays on
    int other;   // one it does not use
};

const voice_case_t voice_cases[] = {
    {"ym channel A", api::ym, VEXA_VOICE_YM_A, VEXA_VOICE_YM_B},
    {"dma sound", api::ste, VEXA_VOICE_DMA, VEXA_VOICE_YM_C},
    {"paula voice 0", api::paula, VEXA_VOICE_PAULA_0, VEXA_VOICE_PAULA_1},
};

TEST_F(Api, MutedVoicesGoSilentAndComeBack)
{
    for (const voice_case_t &c : voice_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(api::container({c.tune(0)})), nullptr);
        const std::vector<int16_t> heard = api::render(p, SECOND);
        ASSERT_GT(peak(heard), 1000);

        // Muting the voice while it plays silences it (after the output's settling).
        ASSERT_EQ(vexa_mute(p, c.voice, 1), 0);
        EXPECT_EQ(vexa_muted(p, c.voice), 1);
        EXPECT_LE(peak(api::render(p, SECOND), size_t(SECOND)), 1);
        // Held across a new start of the track.
        ASSERT_EQ(vexa_select_track(p, 1), 0);
        EXPECT_LE(peak(api::render(p, SECOND), size_t(SECOND)), 1);
        ASSERT_EQ(vexa_mute(p, c.voice, 0), 0);
        EXPECT_GT(peak(api::render(p, SECOND)), 1000) << "unmuted";

        // Another voice muted or soloed.
        ASSERT_EQ(vexa_mute(p, c.other, 1), 0);
        EXPECT_GT(peak(api::render(p, SECOND)), 1000) << "another voice muted";
        ASSERT_EQ(vexa_solo(p, c.other), 0);
        EXPECT_EQ(vexa_muted(p, c.voice), 1);
        EXPECT_LE(peak(api::render(p, SECOND), size_t(SECOND)), 1) << "another voice soloed";
        ASSERT_EQ(vexa_solo(p, c.voice), 0);
        EXPECT_GT(peak(api::render(p, SECOND)), 1000) << "the voice soloed";
        ASSERT_EQ(vexa_solo(p, VEXA_VOICE_ALL), 0);
        for (int v = 0; v < VEXA_VOICES; ++v)
            EXPECT_EQ(vexa_muted(p, v), 0);
    }
}

// Muting leaves the voice running: unmuted again it plays what it would have played.
TEST_F(Api, AMutedVoiceStaysInStep)
{
    for (const voice_case_t &c : voice_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(api::container({c.tune(0)})), nullptr);
        api::render(p, 2 * SECOND);
        const std::vector<int16_t> ref = api::render(p, SECOND / 2);
        ASSERT_EQ(vexa_select_track(p, 1), 0);
        ASSERT_EQ(vexa_mute(p, c.voice, 1), 0);
        api::render(p, SECOND);
        ASSERT_EQ(vexa_mute(p, c.voice, 0), 0);
        api::render(p, SECOND);
        const std::vector<int16_t> got = api::render(p, SECOND / 2);
        // The output stage's filter still settles from the unmute: compare the levels' shape.
        ASSERT_EQ(got.size(), ref.size());
        int64_t diff = 0, level = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            diff += std::abs(int(got[i]) - int(ref[i]));
            level += std::abs(int(ref[i]));
        }
        EXPECT_LT(diff, level / 50) << "within 2% of the unmuted render";
    }
}

}   // namespace
