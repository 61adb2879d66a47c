// The contract at the top of vexa.h: each failing call returns its failure value and says
// why, and leaves the player usable as the header promises.
#include "tests/api/api_fixture.h"

#include <functional>

#include "player/plyr.h"

using namespace vexa;

namespace {

using api::Api;

// A call on an open player of one Paula track of 10 passes, with what it must return and
// the words its error must hold ("" for a call that must leave no new error).
struct contract_case_t {
    const char *what;
    std::function<int64_t(vexa_player *)> call;
    int64_t result;
    const char *error;
};

int64_t render_some(vexa_player *p, int64_t frames)
{
    std::vector<int16_t> buf(size_t(2 * (frames > 0 ? frames : 1)));
    return vexa_render(p, buf.data(), frames);
}

int64_t play_out(vexa_player *p)
{
    api::render_all(p);
    return render_some(p, 100);
}

const contract_case_t contract_cases[] = {
    {"track above the count", [](vexa_player *p) { return vexa_select_track(p, 2); }, -1, "track 2: out of range 1..1"},
    {"track below 0", [](vexa_player *p) { return vexa_select_track(p, -1); }, -1, "out of range"},
    {"track info of track 0",
     [](vexa_player *p) {
         vexa_track_info i;
         return vexa_get_track_info(p, 0, &i);
     },
     -1, "track 0: out of range"},
    {"render after the end", play_out, 0, ""},
    {"seek past the end", [](vexa_player *p) { return vexa_seek(p, 60000); }, -1, "past the end"},
    {"mute voice 8", [](vexa_player *p) { return vexa_mute(p, VEXA_VOICES, 1); }, -1, "voice 8: out of range 0..7"},
    {"mute voice -1", [](vexa_player *p) { return vexa_mute(p, -1, 1); }, -1, "out of range"},
    {"solo voice 9", [](vexa_player *p) { return vexa_solo(p, 9); }, -1, "voice 9"},
    {"render a negative count", [](vexa_player *p) { return vexa_render(p, nullptr, -1); }, -1, "negative"},
    {"render into no buffer", [](vexa_player *p) { return vexa_render(p, nullptr, 10); }, -1, "no buffer"},
    {"repeat count -2", [](vexa_player *p) { return vexa_set_repeat(p, -2); }, -1, "repeat count -2"},
    {"info into NULL", [](vexa_player *p) { return vexa_get_info(p, nullptr); }, -1, "vexa_get_info: no record"},
    {"track info into NULL", [](vexa_player *p) { return vexa_get_track_info(p, 1, nullptr); }, -1,
     "vexa_get_track_info: no record"},
    {"find length into NULL", [](vexa_player *p) { return vexa_find_length(p, 1, nullptr); }, -1,
     "vexa_find_length: no record"},
    {"health into NULL", [](vexa_player *p) { return vexa_track_health(p, nullptr); }, -1,
     "vexa_track_health: no record"},
    {"muted voice 8", [](vexa_player *p) { return vexa_muted(p, 8); }, -1, "voice 8: out of range 0..7"},
    // Times whose frame count wrapped in 64 bits, with and without repeats.
    {"seek 2^63 ms", [](vexa_player *p) { return vexa_seek(p, uint64_t(1) << 63); }, -1, "past the end"},
    {"seek 2^64-1 ms", [](vexa_player *p) { return vexa_seek(p, UINT64_MAX); }, -1, "past the end"},
    {"seek 2^64/44100 ms", [](vexa_player *p) { return vexa_seek(p, UINT64_MAX / 44100 + 1); }, -1, "past the end"},
    {"seek 2^63 ms repeated 3 times",
     [](vexa_player *p) {
         vexa_set_repeat(p, 3);
         return vexa_seek(p, uint64_t(1) << 63);
     },
     -1, "past the end of the track (800 ms)"},
    {"seek 2^64-1 ms repeated for ever",
     [](vexa_player *p) {
         vexa_set_repeat(p, VEXA_REPEAT_FOREVER);
         return vexa_seek(p, UINT64_MAX);
     },
     -1, "24 hours"},
};

TEST_F(Api, FailingCallsSayWhyAndLeaveThePlayerUsable)
{
    for (const contract_case_t &c : contract_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(open(api::container({api::paula(10)})), nullptr) << vexa_last_error(nullptr);
        EXPECT_STREQ(vexa_last_error(p), "");
        EXPECT_EQ(c.call(p), c.result);
        if (*c.error)
            EXPECT_NE(std::string(vexa_last_error(p)).find(c.error), std::string::npos) << vexa_last_error(p);
        else
            EXPECT_STREQ(vexa_last_error(p), "");
        // Usable afterwards: the track starts again and plays.
        if (c.result < 0) {
            EXPECT_EQ(vexa_position(p), 0u) << "a refused call leaves the player where it was";
        }
        ASSERT_EQ(vexa_select_track(p, 1), 0) << vexa_last_error(p);
        EXPECT_EQ(render_some(p, 100), 100);
    }
}

// Opens that fail: NULL, and vexa_last_error(NULL) says why.
TEST_F(Api, FailedOpensSayWhy)
{
    std::string folder = dir.string(), empty = (dir / "empty").string(), junk = (dir / "junk").string();
    std::ofstream(empty).close();
    std::ofstream(junk) << "this is no music file at all, only some words";
    const std::vector<uint8_t> good = api::container({api::paula(10)});
    const std::vector<uint8_t> noise(300, 0x5A);
    struct open_case_t {
        const char *what;
        std::function<vexa_player *()> open;
        const char *error;
    } cases[] = {
        {"missing file", [&] { return vexa_open_file((folder + "/none.sndh").c_str(), 0); }, "No such file"},
        {"a folder", [&] { return vexa_open_file(folder.c_str(), 0); }, "is a directory"},
        {"an empty file", [&] { return vexa_open_file(empty.c_str(), 0); }, "empty file"},
        {"no music file", [&] { return vexa_open_file(junk.c_str(), 0); }, junk.c_str()},
        {"no path", [&] { return vexa_open_file(nullptr, 0); }, "no file name"},
        {"bytes of no music", [&] { return vexa_open_memory(noise.data(), noise.size(), 0); },
         "memory: not a music file (no SNDH, YM or container header)"},
        {"no bytes", [&] { return vexa_open_memory(nullptr, 10, 0); }, "no data"},
        {"rate too low", [&] { return vexa_open_memory(good.data(), good.size(), 5999); },
         "rate 5999 Hz: out of range"},
        {"rate too high", [&] { return vexa_open_memory(good.data(), good.size(), 50001); },
         "out of range 6000..50000"},
    };
    for (const open_case_t &c : cases) {
        SCOPED_TRACE(c.what);
        vexa_player *q = c.open();
        EXPECT_EQ(q, nullptr);
        vexa_close(q);
        const std::string error = vexa_last_error(nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find("0x"), std::string::npos) << "no address in a message: " << error;
        EXPECT_EQ(error.find("VEXA"), std::string::npos) << "no function of the library: " << error;
    }
    // None of them left the library taken: a good open works.
    EXPECT_NE(open(good), nullptr) << vexa_last_error(nullptr);
}

// A second player opens while one plays, and closing it leaves the first playing on as it
// plays alone (a close resets only its own machine's chips: the mute of the first stays).
TEST_F(Api, ASecondPlayerAndItsCloseLeaveTheFirstAlone)
{
    const std::vector<uint8_t> bytes = api::container({api::ym(20)});
    ASSERT_NE(open(bytes), nullptr);
    ASSERT_EQ(vexa_mute(p, VEXA_VOICE_YM_A, 1), 0);
    const std::vector<int16_t> reference = api::render_all(p);
    ASSERT_FALSE(reference.empty());
    ASSERT_NE(open(bytes), nullptr);   // a fresh machine: a track started again plays on from the chips' phases
    ASSERT_EQ(vexa_mute(p, VEXA_VOICE_YM_A, 1), 0);
    std::vector<int16_t> got = api::render(p, 300);
    vexa_player *second = vexa_open_memory(bytes.data(), bytes.size(), 0);
    ASSERT_NE(second, nullptr) << vexa_last_error(nullptr);
    EXPECT_FALSE(api::render(second, 500).empty());
    vexa_close(second);
    const std::vector<int16_t> rest = api::render_all(p);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_TRUE(got == reference) << "the first player was disturbed";
}

// A host that drives the plyr_ interface does so on the default machine; a player open
// beside it, both taking frames in turn, leaves each playing as it plays alone.
TEST_F(Api, PlyrHostAndPlayerPlaySideBySide)
{
    const std::vector<uint8_t> host_tune = api::container({api::ste(20)});
    const std::vector<uint8_t> player_tune = api::container({api::ym(20)});
    std::vector<int16_t> beside;   // the player's frames taken in turn with the host's
    auto host_frames = [&](bool beside_a_player) {
        plyr_init_t init = {};
        init.alloc_hook = api::take;
        init.free_hook = api::give;
        plyr_t *h = plyr_init(&init);
        std::vector<uint32_t> frames(4 * 882);
        if (!h || plyr_load_mem(h, host_tune.data(), int32_t(host_tune.size())) < 0 || plyr_play(h, 1) < 0) {
            plyr_shutdown(h);
            return std::vector<uint32_t>{};
        }
        if (beside_a_player) {
            EXPECT_NE(open(player_tune), nullptr) << vexa_last_error(nullptr);
        }
        for (size_t at = 0; at < frames.size(); at += 882) {
            EXPECT_GE(plyr_process(h, frames.data() + at, 882), 0);
            if (beside_a_player) {
                std::vector<int16_t> b = api::render(p, 600);
                beside.insert(beside.end(), b.begin(), b.end());
            }
        }
        plyr_shutdown(h);
        return frames;
    };
    const std::vector<uint32_t> host_alone = host_frames(false);
    ASSERT_FALSE(host_alone.empty()) << "the plyr_ host cannot play";
    EXPECT_TRUE(host_frames(true) == host_alone) << "the player disturbed the plyr_ host";
    ASSERT_EQ(beside.size(), 4 * 1200u);
    const std::vector<int16_t> rest = api::render_all(p);
    beside.insert(beside.end(), rest.begin(), rest.end());
    ASSERT_NE(open(player_tune), nullptr);
    EXPECT_TRUE(api::render_all(p) == beside) << "the plyr_ host disturbed the player";
}

// Every call refuses a NULL player without a crash.
TEST_F(Api, NullPlayerIsRefused)
{
    int16_t frame[2];
    vexa_info info;
    vexa_track_info track;
    EXPECT_EQ(vexa_render(nullptr, frame, 1), -1);
    EXPECT_EQ(vexa_select_track(nullptr, 1), -1);
    EXPECT_EQ(vexa_current_track(nullptr), -1);
    EXPECT_EQ(vexa_get_info(nullptr, &info), -1);
    EXPECT_EQ(vexa_get_track_info(nullptr, 1, &track), -1);
    EXPECT_EQ(vexa_set_repeat(nullptr, 0), -1);
    EXPECT_EQ(vexa_seek(nullptr, 0), -1);
    EXPECT_EQ(vexa_mute(nullptr, 0, 1), -1);
    EXPECT_EQ(vexa_solo(nullptr, 0), -1);
    EXPECT_EQ(vexa_muted(nullptr, 0), -1);
    EXPECT_EQ(vexa_position(nullptr), 0u);
    EXPECT_EQ(vexa_frames_left(nullptr), -1);
    vexa_health health;
    EXPECT_EQ(vexa_track_health(nullptr, &health), -1);
    vexa_close(nullptr);
}

#ifndef NDEBUG
// A debug build catches a call on a closed player (the host's fault) instead of reading
// freed memory on.
TEST_F(Api, ADebugBuildCatchesUseAfterClose)
{
    const std::vector<uint8_t> bytes = api::container({api::paula(10)});
    EXPECT_DEATH(
        {
            vexa_player *q = vexa_open_memory(bytes.data(), bytes.size(), 44100);
            vexa_close(q);
            vexa_close(q);
        },
        "vexa_close: the player is not open");
}
#endif

}   // namespace
