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
        {"bytes of no music", [&] { return vexa_open_memory(noise.data(), noise.size(), 0); }, "memory: "},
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
        EXPECT_NE(std::string(vexa_last_error(nullptr)).find(c.error), std::string::npos) << vexa_last_error(nullptr);
    }
    // None of them left the library taken: a good open works.
    EXPECT_NE(open(good), nullptr) << vexa_last_error(nullptr);
}

TEST_F(Api, OnePlayerAtATimeWithAClearMessage)
{
    const std::vector<uint8_t> bytes = api::container({api::paula(10)});
    ASSERT_NE(open(bytes), nullptr);
    EXPECT_EQ(vexa_open_memory(bytes.data(), bytes.size(), 0), nullptr);
    EXPECT_NE(std::string(vexa_last_error(nullptr)).find("one at a time"), std::string::npos);
    EXPECT_EQ(api::render(p, 50).size(), 100u) << "the open player is untouched";
    vexa_close(p);
    p = nullptr;
    EXPECT_NE(open(bytes), nullptr) << "a second player once the first is closed";
}

// A host that drives the plyr_ interface holds the one machine: the open says so.
TEST_F(Api, OpenWhilePlyrIsInUseSaysSo)
{
    plyr_init_t init = {};
    init.alloc_hook = api::take;
    init.free_hook = api::give;
    plyr_t *other = plyr_init(&init);
    ASSERT_NE(other, nullptr);
    const std::vector<uint8_t> bytes = api::container({api::paula(10)});
    EXPECT_EQ(open(bytes), nullptr);
    EXPECT_NE(std::string(vexa_last_error(nullptr)).find("already in use"), std::string::npos)
        << vexa_last_error(nullptr);
    plyr_shutdown(other);
    EXPECT_NE(open(bytes), nullptr) << vexa_last_error(nullptr);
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
    vexa_close(nullptr);
}

}   // namespace
