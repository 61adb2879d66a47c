// Stems: each voice alone, made in the same run as the mix, equals a render with only that
// voice heard (the existing mutes), frame for frame; the stems a track uses are those of
// its chips that sound; the player is left as it was by the scan of a track's stems.
#include "tests/api/api_fixture.h"
#include "tests/support/files.h"

namespace {

using api::Api;

constexpr int64_t SECOND = 44100;

struct stems_out_t {
    std::vector<int16_t> mix;
    std::vector<std::vector<int16_t>> stem;
};

// `frames` frames with every stem, asked for in uneven blocks.
stems_out_t render_stems(vexa_player *p, int64_t frames)
{
    stems_out_t out{std::vector<int16_t>(size_t(2 * frames)),
                    std::vector<std::vector<int16_t>>(VEXA_STEMS, std::vector<int16_t>(size_t(frames)))};
    int64_t done = 0;
    for (int64_t block = 1; done < frames; block = block * 3 + 7) {
        int16_t *stems[VEXA_STEMS];
        for (int s = 0; s < VEXA_STEMS; ++s)
            stems[s] = out.stem[size_t(s)].data() + done;
        const int64_t n = vexa_render_stems(p, out.mix.data() + 2 * done, stems, std::min(block, frames - done));
        if (n <= 0)
            break;
        done += n;
    }
    out.mix.resize(size_t(2 * done));
    for (auto &s : out.stem)
        s.resize(size_t(done));
    return out;
}

// The stem a solo render gives: the mean of its sides, or one side.
std::vector<int16_t> solo_stem(vexa_player *q, int voice, int side, int64_t frames)
{
    EXPECT_EQ(vexa_solo(q, voice), 0);
    EXPECT_EQ(vexa_select_track(q, vexa_current_track(q)), 0);
    const std::vector<int16_t> mix = api::render(q, frames);
    std::vector<int16_t> out(mix.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int l = mix[2 * i], r = mix[2 * i + 1];
        out[i] = int16_t(side < 0 ? (l + r) >> 1 : side == 0 ? l : r);
    }
    return out;
}

struct solo_case_t {
    int stem, voice, side;   // side: -1 the mean, 0 left, 1 right
};

const solo_case_t solo_cases[] = {
    {VEXA_STEM_YM_A, VEXA_VOICE_YM_A, -1},      {VEXA_STEM_YM_B, VEXA_VOICE_YM_B, -1},
    {VEXA_STEM_YM_C, VEXA_VOICE_YM_C, -1},      {VEXA_STEM_DMA_LEFT, VEXA_VOICE_DMA, 0},
    {VEXA_STEM_DMA_RIGHT, VEXA_VOICE_DMA, 1},   {VEXA_STEM_PAULA_0, VEXA_VOICE_PAULA_0, 0},
    {VEXA_STEM_PAULA_1, VEXA_VOICE_PAULA_1, 1}, {VEXA_STEM_PAULA_2, VEXA_VOICE_PAULA_2, 1},
    {VEXA_STEM_PAULA_3, VEXA_VOICE_PAULA_3, 0},
};

// Every stem of the tune against the solo render of its voice; the mix against a plain render.
void expect_stems_are_solos(vexa_player *p, vexa_player *q, int64_t frames, uint32_t present)
{
    const stems_out_t got = render_stems(p, frames);
    ASSERT_EQ(int64_t(got.mix.size()), 2 * frames);
    const int heard = vexa_stems_heard(p);
    EXPECT_NE(heard & int(present), 0) << "some voice heard";
    EXPECT_EQ(heard & ~int(present), 0) << "only voices of the tune's chips";
    EXPECT_EQ(vexa_solo(q, VEXA_VOICE_ALL), 0);
    ASSERT_EQ(vexa_select_track(q, vexa_current_track(p)), 0);
    EXPECT_EQ(api::render(q, frames), got.mix) << "the mix";
    for (const solo_case_t &c : solo_cases) {
        if (!(present >> c.stem & 1))
            continue;
        SCOPED_TRACE(vexa_stem_name(c.stem));
        const std::vector<int16_t> solo = solo_stem(q, c.voice, c.side, frames);
        const std::vector<int16_t> &stem = got.stem[size_t(c.stem)];
        ASSERT_EQ(solo.size(), stem.size());
        size_t first = 0;
        while (first < stem.size() && stem[first] == solo[first])
            ++first;
        EXPECT_EQ(first, stem.size()) << "first differing frame";
    }
}

struct fixture_case_t {
    const char *file;
    int track;
    uint32_t present;   // the stems its chips give
};

constexpr uint32_t YM_STEMS = 7u << VEXA_STEM_YM_A, DMA_STEMS = 3u << VEXA_STEM_DMA_LEFT;

TEST_F(Api, StemsEqualSoloRendersFrameForFrame)
{
    const fixture_case_t cases[] = {
        {"sndh/Lap_27.sndh", 1, YM_STEMS},
        {"sndh-archive/505__DMA__Saboteaser.sndh", 1, YM_STEMS | DMA_STEMS},
        {"ym/cpc-1mhz-Super_Sprint_Intro.ym", 1, YM_STEMS},   // the voices on the file's own clock
    };
    for (const fixture_case_t &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = support_fixture(c.file);
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "no fixture " << c.file;
        ASSERT_NE(open_file(path), nullptr);
        vexa_player *q = vexa_open_file(path.c_str(), 44100);
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(vexa_select_track(p, c.track), 0);
        expect_stems_are_solos(p, q, 4 * SECOND, c.present);
        vexa_close(q);
    }
}

TEST_F(Api, StemsOfTestTunesEqualSoloRenders)
{
    const api::tune_t tunes[] = {api::ym(), api::ste(), api::paula()};
    const uint32_t present[] = {YM_STEMS, YM_STEMS | DMA_STEMS, 0xFu << VEXA_STEM_PAULA_0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<uint8_t> bytes = api::container({tunes[i]});
        ASSERT_NE(open(bytes), nullptr);
        vexa_player *q = vexa_open_memory(bytes.data(), bytes.size(), 44100);
        ASSERT_NE(q, nullptr);
        expect_stems_are_solos(p, q, SECOND, present[i]);
        vexa_close(q);
    }
}

// The scan of a track's voices leaves the player where it was: the frames after it are those
// that came next without it.
TEST_F(Api, TrackStemsLeaveThePlayerWhereItWas)
{
    const std::vector<uint8_t> bytes = api::container({api::ym(), api::paula()});
    ASSERT_NE(open(bytes), nullptr);
    vexa_player *q = vexa_open_memory(bytes.data(), bytes.size(), 44100);
    ASSERT_NE(q, nullptr);
    api::render(q, SECOND);
    const std::vector<int16_t> next = api::render(q, SECOND);
    vexa_close(q);

    api::render(p, SECOND);
    EXPECT_EQ(vexa_track_stems(p, 1, 0), 1 << VEXA_STEM_YM_A);
    EXPECT_EQ(vexa_track_stems(p, 2, 2000), 1 << VEXA_STEM_PAULA_0);
    EXPECT_EQ(vexa_current_track(p), 1);
    EXPECT_EQ(vexa_position(p), uint64_t(SECOND));
    EXPECT_EQ(vexa_stems_heard(p), 0) << "stems stay off";
    EXPECT_EQ(api::render(p, SECOND), next);
    EXPECT_EQ(vexa_track_stems(p, 3, 0), -1);
}

// Asked for in the middle of a track, the stems are those a render with stems from the start
// gives there, and the mix goes on unchanged.
TEST_F(Api, StemsTurnedOnMidTrackAreExact)
{
    const std::vector<uint8_t> bytes = api::container({api::ste()});
    ASSERT_NE(open(bytes), nullptr);
    vexa_player *q = vexa_open_memory(bytes.data(), bytes.size(), 44100);
    ASSERT_NE(q, nullptr);
    render_stems(q, SECOND);
    const stems_out_t want = render_stems(q, SECOND);
    vexa_close(q);

    api::render(p, SECOND);
    const stems_out_t got = render_stems(p, SECOND);
    EXPECT_EQ(got.mix, want.mix);
    for (int s = 0; s < VEXA_STEMS; ++s)
        EXPECT_EQ(got.stem[size_t(s)], want.stem[size_t(s)]) << vexa_stem_name(s);
}

}   // namespace
