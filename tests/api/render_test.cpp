// Frames, ends, repeats and seeking: vexa_render counts what it writes exactly, the track
// ends where its length says, a repeat plays on without a seam, and a seek lands on the
// very frames a render from the start gives there.
#include "tests/api/api_fixture.h"

#include <algorithm>

namespace {

using api::Api;

constexpr uint32_t PAULA_PASS = 883;   // frames of a 50 Hz Paula pass (an Amiga's frame) at 44100 Hz
constexpr uint32_t STE_PASS = 881;     // and of a DMA sound pass (an STE's frame)

struct track_case_t {
    const char *what;
    api::tune_t (*tune)(uint32_t frames);
};

const track_case_t tracks[] = {{"paula", api::paula}, {"ym", api::ym}, {"ste", api::ste}};

TEST_F(Api, TrackEndsAtItsLengthWhateverTheBlockSize)
{
    for (const track_case_t &t : tracks) {
        SCOPED_TRACE(t.what);
        const std::vector<uint8_t> bytes = api::container({t.tune(10)});
        ASSERT_NE(open(bytes), nullptr) << vexa_last_error(nullptr);
        const std::vector<int16_t> whole = api::render_all(p, 100000);
        const size_t frames = whole.size() / 2;
        // Ten passes of 160256 cycles of 8,021,247 Hz make 8810.7 frames at 44100 Hz; the
        // YM-2149 carries the fraction on, the other chips drop it every pass.
        if (t.tune == api::ym)
            EXPECT_NEAR(double(frames), 8811.0, 1.0);
        else
            EXPECT_EQ(frames, 10 * (t.tune == api::paula ? PAULA_PASS : STE_PASS));
        EXPECT_FALSE(api::silent(whole));
        int16_t frame[2];
        EXPECT_EQ(vexa_render(p, frame, 1), 0) << "nothing after the end";
        EXPECT_EQ(vexa_render(p, frame, 1), 0);
        EXPECT_EQ(vexa_position(p), frames);

        // Any block size gives the same frames; only the call that reaches the end is short.
        for (int64_t block : {1, 7, 883, 884, 4096}) {
            SCOPED_TRACE(block);
            ASSERT_EQ(vexa_select_track(p, 1), 0);
            std::vector<int16_t> got, buf(size_t(2 * block));
            int64_t n, shorts = 0;
            while ((n = vexa_render(p, buf.data(), block)) > 0) {
                shorts += n < block;
                got.insert(got.end(), buf.begin(), buf.begin() + 2 * n);
            }
            EXPECT_LE(shorts, 1);
            EXPECT_EQ(got, whole);
        }
    }
}

// A track of 10 passes repeated r times plays as a track of 10 (r + 1) passes: the tune goes
// on as the machine plays it, without a seam.
TEST_F(Api, RepeatCountsPlayOnWithoutASeam)
{
    struct repeat_case_t {
        int repeats;
        uint32_t passes;   // of the same tune played once
    } cases[] = {{0, 10}, {1, 20}, {3, 40}};
    for (const track_case_t &t : tracks) {
        for (const repeat_case_t &c : cases) {
            SCOPED_TRACE(std::string(t.what) + " repeats " + std::to_string(c.repeats));
            ASSERT_NE(open(api::container({t.tune(c.passes)})), nullptr);
            const std::vector<int16_t> once = api::render_all(p);
            ASSERT_NE(open(api::container({t.tune(10)})), nullptr);
            ASSERT_EQ(vexa_set_repeat(p, c.repeats), 0);
            EXPECT_EQ(api::render_all(p, 1000), once);
            // Starting the track again counts the repeats anew.
            ASSERT_EQ(vexa_select_track(p, 1), 0);
            EXPECT_EQ(api::render_all(p, 333), once);
        }
    }
}

TEST_F(Api, RepeatForeverNeverEnds)
{
    ASSERT_NE(open(api::container({api::ym(0)})), nullptr);   // the default 3 minutes
    const std::vector<int16_t> long_track = api::render(p, 50 * PAULA_PASS);
    ASSERT_NE(open(api::container({api::ym(2)})), nullptr);
    ASSERT_EQ(vexa_set_repeat(p, VEXA_REPEAT_FOREVER), 0);
    std::vector<int16_t> got;
    for (int i = 0; i < 50; ++i) {
        std::vector<int16_t> block = api::render(p, PAULA_PASS);
        ASSERT_EQ(block.size(), 2 * PAULA_PASS) << "block " << i;
        got.insert(got.end(), block.begin(), block.end());
    }
    EXPECT_EQ(got, long_track);
    // Set back to 0 while playing: the next end stops it, within one play of 2 passes.
    ASSERT_EQ(vexa_set_repeat(p, 0), 0);
    EXPECT_LE(api::render_all(p).size(), 2 * 2 * size_t(PAULA_PASS + 1));
}

// Seeking forward, backward and to the same place: the frames that follow are those of a
// render from the start at that time.
void expect_seeks_exact(vexa_player *p, uint32_t rate)
{
    const int64_t total = 3 * int64_t(rate);
    ASSERT_EQ(vexa_select_track(p, 1), 0);
    const std::vector<int16_t> ref = api::render(p, total);
    ASSERT_EQ(ref.size(), size_t(2 * total));
    const uint64_t seeks_ms[] = {1000, 250, 2500, 2500, 0, 1999, 2999};
    for (uint64_t ms : seeks_ms) {
        SCOPED_TRACE(ms);
        ASSERT_EQ(vexa_seek(p, ms), 0) << vexa_last_error(p);
        const uint64_t at = (ms * rate + 999) / 1000;
        EXPECT_EQ(vexa_position(p), at);
        EXPECT_EQ(vexa_position_ms(p), ms);
        const int64_t n = std::min<int64_t>(int64_t(rate / 4), total - int64_t(at));
        std::vector<int16_t> got = api::render(p, n);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), ref.begin() + ptrdiff_t(2 * at))) << "frames after the seek";
    }
}

TEST_F(Api, SeekEqualsRenderAndDiscard)
{
    for (const track_case_t &t : tracks) {
        SCOPED_TRACE(t.what);
        ASSERT_NE(open(api::container({t.tune(0)})), nullptr);
        expect_seeks_exact(p, 44100);
    }
    ASSERT_NE(open(api::container({api::ym(0)}), 22050), nullptr);
    expect_seeks_exact(p, 22050);
}

TEST_F(Api, SeekEqualsRenderAndDiscardOnRealTunes)
{
    for (const char *name : {"Lap_27.sndh", "Forever_Ardcore.sndh"}) {
        SCOPED_TRACE(name);
        API_NEED_FIXTURE(name);
        ASSERT_NE(open_file(api::fixture(name)), nullptr) << vexa_last_error(nullptr);
        expect_seeks_exact(p, 44100);
    }
}

TEST_F(Api, SeekPastTheEndStopsThereAndSeekingBackPlaysAgain)
{
    ASSERT_NE(open(api::container({api::paula(10)})), nullptr);
    const std::vector<int16_t> whole = api::render_all(p);
    EXPECT_EQ(vexa_seek(p, 201), -1) << "10 passes at 50 Hz last 200 ms";
    EXPECT_EQ(vexa_position(p), 10u * PAULA_PASS);
    EXPECT_TRUE(api::render(p, 10).empty());
    ASSERT_EQ(vexa_seek(p, 0), 0);
    EXPECT_EQ(api::render_all(p), whole);
    // With a repeat the end lies further on.
    ASSERT_EQ(vexa_set_repeat(p, 1), 0);
    EXPECT_EQ(vexa_seek(p, 300), 0) << vexa_last_error(p);
    EXPECT_EQ(vexa_position(p), 13230u);
}

}   // namespace
